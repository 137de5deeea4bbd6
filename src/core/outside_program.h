// Runs an outside program by an argument vector (never a shell) in a folder of its own,
// waits for it up to a time limit and says how it ended.
#pragma once
#include <string>
#include <vector>

namespace vormel::core {

struct ProgramRun {
  bool started = false;    // false: the program could not be executed (not found, not executable)
  bool timed_out = false;  // killed, with everything it started, at the time limit
  int exit_status = -1;    // when it exited by itself; -1 when killed by a signal
  std::string output;      // what it wrote on standard output, when asked for
  bool succeeded() const { return started && !timed_out && exit_status == 0; }
};

// `argv[0]` is looked up in PATH when it has no "/". Standard input and error go to
// /dev/null, and standard output too unless `keep_output`: the program must not draw over
// the screen.
ProgramRun run_program(const std::vector<std::string>& argv, const std::string& folder, int seconds,
                       bool keep_output = false);

}  // namespace vormel::core
