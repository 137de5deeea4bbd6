// vormel envia [--pasta DIR] [--cpf CPF ...] [--receita DIR] [--sem-hash]: writes each
// saved declaration of a work folder, computed afresh, as the official program's XML
// document into DIR/CPF/CPF.xml, runs the hash tool on it and prints one line per client.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "core/date.h"

namespace vormel::shell {

// `args` are the words after "envia"; `now` stamps the documents. Gives the exit status:
// 0 when every document was delivered with its hash made (or not asked for), 1 when one
// failed, 2 for a wrong command line.
int envia_command(const std::vector<std::string>& args, const std::string& program_folder, const core::DateTime& now,
                  std::ostream& out, std::ostream& err);

}  // namespace vormel::shell
