// Runs one batch command in a process that stops itself before its Nth write, for the
// tests that kill it there (as a crash would).
//   batch_probe NTH PROGRAM_FOLDER COMMAND ARGS...   (terminal 00)
// An estate's shares, which only the menu copies, run the same way:
//   batch_probe NTH PROGRAM_FOLDER bens-espolio FOLDER ESTATE_CPF [HEIR_CPF HEIR_FOLDER|-]...
// ("-": the heir is made in the estate's folder).
// It prints "ready" before the stop is armed, and "done" when the command ended first;
// the command's own output is not shown.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "shell/batch_commands.h"
#include "storage/file.h"
#include "upkeep/whole_declarations.h"

using namespace vormel;

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const long nth = std::stol(argv[1]);
  const std::vector<std::string> args(argv + 3, argv + argc);
  std::ostringstream out, err;
  std::printf("ready\n");
  std::fflush(stdout);
  storage::WriteFaults::stop_before_write(nth);
  int status = 0;
  if (args[0] == "bens-espolio" && args.size() >= 3) {
    std::vector<upkeep::HeirPlace> heirs;
    for (size_t i = 3; i + 1 < args.size(); i += 2) heirs.push_back({args[i], args[i + 1] == "-" ? "" : args[i + 1]});
    storage::QuietReporter quiet;
    status = upkeep::WholeDeclarations(quiet, {argv[2], "00"}).copy_estate_shares(args[1], args[2], heirs, false).all_done()
                 ? 0
                 : 1;
  } else {
    status = shell::run_batch_command(args, argv[2], "00", out, err);
  }
  storage::WriteFaults::clear();
  std::printf(status == 0 ? "done\n" : "done refused\n");
  return status;
}
