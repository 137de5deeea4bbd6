// What the office's printouts read from the tables: the rows of the client table, the
// statuses' descriptions and a client's imported income statements, as plain records.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/record.h"
#include "print/client_register.h"

namespace vormel::storage {
class Database;
}

namespace vormel::print {

// Every live row of the client table open in area 9, in its current order (the order the
// batch asked for, which the media labels follow; the register orders them itself). A row
// that is nobody's (no CPF) or cannot be read is told and left out. The area stays on its row.
std::vector<core::Record> client_table_rows(storage::Database& db);
// One client's row (area 9 open); nullopt when the table has no such CPF.
std::optional<core::Record> client_row(storage::Database& db, const std::string& cpf);

// The status table's descriptions by code (empty when it cannot be opened).
StatusNames status_names(storage::Database& db);

// The client's rows of the income statements (FOLHAPG of the program folder), in the
// table's order; nullopt when the program folder has no such table yet. A table another
// terminal holds is told by the open and gives no rows.
std::optional<std::vector<core::Record>> income_statements_of(storage::Database& db, const std::string& cpf);

}  // namespace vormel::print
