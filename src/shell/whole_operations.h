// What the menu's operations on whole declarations share: where they run, the shell's
// tables let go around each run, the client shown while it runs and the refusals told.
#pragma once
#include <string>
#include <vector>

#include "screen/ui.h"
#include "shell/globals.h"
#include "storage/database.h"
#include "upkeep/whole_declarations.h"

namespace vormel::shell {

upkeep::Place operations_place(const Globals& g);

// The operations take every lock themselves and refuse a table this terminal holds: the
// folder's tables (and another folder's list in area 29) are let go before `run`, and the
// list of declarations is opened again afterwards, on the state the run left.
template <typename Run>
auto with_tables_released(storage::Database& db, Run&& run) {
  for (int n = 1; n <= 20; ++n) db.close_area(n);
  db.close_area(29);
  auto result = run();
  db.ABERTURA(9);
  return result;
}

// The live declarations of the list in area `area` marked "S" in IMPRE, in CPF order.
std::vector<std::string> marked_clients(storage::Database& db, int area);
// Every live declaration's mark taken away, row by row (no table lock: other terminals
// go on saving while the operator chooses). Gives how many rows have the rural annex.
int clear_marks(storage::Database& db, int area);

// The box that shows the client being worked on, with the text of the stage on the
// status line; closed by `done_with_client`.
void show_client(screen::Ui& ui, const std::string& cpf, const std::string& name, const std::string& stage);
void done_with_client(screen::Ui& ui);

// One box with the declarations refused and why; nothing when none was.
void tell_refused(screen::Ui& ui, const std::vector<upkeep::DeclarationResult>& results);

std::string punctuated(const std::string& cpf);

}  // namespace vormel::shell
