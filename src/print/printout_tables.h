// The rows the office printouts read besides a declaration, taken from tables the caller
// has open: the usage log's sessions of a client (area 73), a client's notes (IMP11) and the
// client table's rows (area 9) for the fees list.
#pragma once
#include <string>
#include <vector>

#include "core/record.h"
#include "print/activity_report.h"

namespace vormel::storage {
class WorkArea;
}

namespace vormel::print {

// The client's sessions, in the order the log was written.
std::vector<UsageSession> usage_sessions(storage::WorkArea& usolog, const std::string& cpf);
// The client's notes (OBSERV) in the order of their codes (CODERR).
std::vector<std::string> client_notes(storage::WorkArea& notes, const std::string& cpf);
// The description of a status (the STATUS table, on its code order); "" when it has none.
std::string status_name(storage::WorkArea& names, int status);
// The client table's rows in its current order; `marked_only` keeps the rows marked in a
// selection list or a group (IMPRE "S").
std::vector<core::Record> client_rows(storage::WorkArea& clients, bool marked_only);

}  // namespace vormel::print
