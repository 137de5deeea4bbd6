// The commands that run without a screen ("vormel calcula …", "vormel importa …"): one
// table of them, each with the table of its options, one way to read the command line,
// to name the program folder and the day, to tell storage messages, and one exit-status
// rule: 0 when every client went well, 1 when one did not (or the folders could not be
// used), 2 for a wrong command line.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "shell/command_line.h"
#include "storage/reporter.h"

namespace vormel::shell {

// Where and when a batch command runs, as its own command line and environment say.
struct BatchContext {
  std::string program_folder;  // DVORMEL, else the current folder
  std::string terminal;        // TERMINAL, else "00"
  core::Clock clock;           // the system's, or the day of --hoje
  std::ostream& out;
  std::ostream& err;
};

// The storage layer's messages of a batch command, on standard error in UTF-8 after
// "vormel NAME: ".
class BatchReporter : public storage::QuietReporter {
 public:
  BatchReporter(std::ostream& err, std::string_view command) : err_(err), command_(command) {}
  void message(const std::string& cp850) override;

 private:
  std::ostream& err_;
  std::string command_;
};

// A CP850 text as a result line carries it: in UTF-8 between double quotes, a quote or a
// backslash inside it after a backslash. (Named apart from std::quoted, which a call on a
// std::string would otherwise find and print the CP850 bytes as they are.)
std::string quoted_text(const std::string& cp850);

// Whether `name` is one of the batch commands.
bool is_batch_command(std::string_view name);

// Runs the batch command args[0] with the rest of `args`; `program_folder` and `terminal`
// are those of the environment ("" when not set). Gives the exit status.
int run_batch_command(const std::vector<std::string>& args, const std::string& program_folder,
                      const std::string& terminal, std::ostream& out, std::ostream& err);

}  // namespace vormel::shell
