// Runs one batch command in a process that stops itself before its Nth write, for the
// tests that kill it there (as a crash would).
//   batch_probe NTH PROGRAM_FOLDER COMMAND ARGS...   (terminal 00)
// It prints "ready" before the stop is armed, and "done" when the command ended first;
// the command's own output is not shown.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "shell/batch_commands.h"
#include "storage/file.h"

using namespace vormel;

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const long nth = std::stol(argv[1]);
  const std::vector<std::string> args(argv + 3, argv + argc);
  std::ostringstream out, err;
  std::printf("ready\n");
  std::fflush(stdout);
  storage::WriteFaults::stop_before_write(nth);
  const int status = shell::run_batch_command(args, argv[2], "00", out, err);
  storage::WriteFaults::clear();
  std::printf("done\n");
  return status;
}
