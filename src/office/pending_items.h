// The body of an e-mail of a client's pending items: the notes the office wrote in the
// consistency check's table (IMP11 rows with code 0).
#pragma once
#include <optional>
#include <string>

#include "storage/database.h"

namespace vormel::office {

// The texts of the client's code-0 rows of IMP11 (open in area 11), trailing blanks
// removed, each followed by CR LF, in CP850 as stored; nullopt when the table is not open
// or holds no row of the client at all.
std::optional<std::string> pending_items(storage::Database& db, const std::string& cpf);

}  // namespace vormel::office
