// The decisions behind the printer's dialogs and a batch's routines, apart from the screen:
// what must be ready before an output opens, the port and file fields of the destination
// dialog, the month-range window's lines and what the virtual printer does with a file.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "print/print_destination.h"

namespace vormel::shell {

struct MonthChoice;
struct VirtualPrinterOptions;

// --- readiness ---
// What is asked before an output opens: a parallel port's device, a queue of the print
// service; a file or a serial port is not asked.
enum class ReadinessCheck { None, ParallelPort, Queue };
ReadinessCheck readiness_check(const print::Destination& to);

// The three answers of the not-ready alert, by its buttons.
enum class NotReadyChoice { Abandon, Retry, Ignore };
// Asks `ready` until it says yes (true), the user abandons (false) or ignores it (true).
bool wait_until_ready(const std::function<bool()>& ready, const std::function<NotReadyChoice()>& ask);

// --- the port and destination dialog ---
// "no Local" or "na Rede " for the location letter.
std::string location_word(const std::string& LOCIMPR);
// The message of a location that is neither "L" nor "R" ("" when it is one of them).
std::string location_fault(const std::string& LOCIMPR);
// The message of a serial port above 4 ("" when it is one of 0..4).
std::string serial_port_fault(int NROCOM);
// A port typed in: a parallel one clears the serial one and the reverse.
void set_parallel_port(print::PrinterSettings& settings, int port);
void set_serial_port(print::PrinterSettings& settings, int port);
// The file name is asked only when the output goes to no port.
bool file_name_asked(const print::PrinterSettings& settings);

// --- the month range ---
// The six lines of the month-range window, frame included (CP850).
std::vector<std::string> month_window_lines(const MonthChoice& months);

// --- the virtual printer's file handed over ---
struct HandOver {
  std::string cpf_copy;       // the copy of one client's file ("" when none is made)
  bool show = false;          // MOSTEL: the printout shown first
  bool choose_queue = false;  // MOSIMP: the queues offered; otherwise the default queue
};
// `n` 1 after a batch, 2 for a reprint; `client_cpf` only when the batch was for one client.
HandOver plan_hand_over(int n, const VirtualPrinterOptions& options, const std::string& work_folder,
                        const std::string& client_cpf);

// The viewer configured for the printout (VORMEL_VIEWER) as an argument vector with the
// file: its words split at blanks, the file last. Empty when none is configured.
std::vector<std::string> viewer_command(const char* configured, const std::string& file);

}  // namespace vormel::shell
