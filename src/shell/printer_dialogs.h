// The terminal's printer chosen from the menu: the profile from the list of printers
// (`ESC_IMP`) and the port, file or queue the printouts go to (`MUDA_PORTA`). Both keep
// the change in the terminal's record; when its lock is refused the change lasts for the run.
#pragma once
#include <string>

#include "print/printer_profiles.h"

namespace vormel::screen {
struct Ui;
}
namespace vormel::storage {
class Database;
class WorkArea;
}

namespace vormel::shell {

// The list of printers (PRINTS), editable; the row under the cursor when the user leaves
// becomes the terminal's profile and the active one of the list. False when no row was
// under the cursor (nothing changed).
bool ESC_IMP(screen::Ui& ui, storage::Database& db, const std::string& terminal, print::TerminalPrinter& printer);

// "Seleção da porta da impressora": local or network, the parallel or serial port, the
// file of the work folder when there is no port, and for a network printer the queue.
void MUDA_PORTA(screen::Ui& ui, storage::Database& db, const std::string& terminal, print::TerminalPrinter& printer);

// Takes the profile of the PRINTS row the area is on into the printer (name, control
// strings converted). False on a row without a name.
bool take_profile(const storage::WorkArea& row, print::TerminalPrinter& printer);

}  // namespace vormel::shell
