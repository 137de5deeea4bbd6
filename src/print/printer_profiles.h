// The terminal's printer: its record in CONFIMP (made on first use with the virtual printer
// and the print service's default queue) and the control strings of its profile (`CRIA_SEQ`).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "print/control_strings.h"
#include "print/print_destination.h"

namespace vormel::storage {
class Database;
}

namespace vormel::print {

struct TerminalPrinter {
  PrinterSettings settings;
  std::string SEQ0 = "<018>", SEQ1 = "<015>", SEQ2 = "<027>A", SEQ3 = "<014>//<020>";
  ProfileStrings strings;  // STRING0..STRING4 and TEM_LASER, from the SEQs
};

// How the default queue is asked for (the print service; a test may answer for it).
using DefaultQueue = std::function<std::optional<std::string>()>;

// Reads the terminal's record, making it first when the terminal has none; the strings
// converted. False (and the defaults) when CONFIMP cannot be opened.
bool CRIA_SEQ(storage::Database& db, const std::string& terminal, TerminalPrinter& printer,
              const DefaultQueue& default_queue);

// Writes the printer back into the terminal's record, whole, under its lock; false when the
// record cannot be locked (the change stays in memory).
bool write_terminal_printer(storage::Database& db, const std::string& terminal, const TerminalPrinter& printer);

}  // namespace vormel::print
