// What makes a file given to an import, or the CPF it names, unusable before any of its
// records is trusted: a path that is no ordinary file (a folder, a device, a pipe, which
// must not even be opened: a pipe would wait for a writer), and a declarant's CPF the
// client chooser would refuse.
#pragma once
#include <string>
#include <string_view>

namespace vormel::interchange {

// "" for an ordinary file (or one that is not there, which the reading then says);
// otherwise what it is, in CP850: "é uma pasta, não um arquivo", "não é um arquivo comum,
// é um dispositivo", ...
std::string not_a_plain_file(const std::string& path);

// "" for a CPF a client may have; otherwise why not, in CP850: no CPF, the chooser's
// notice for an incomplete one or for wrong check digits, or all eleven digits the same
// (00000000000 and the like, which no one is given).
std::string cpf_refusal(std::string_view cpf);

}  // namespace vormel::interchange
