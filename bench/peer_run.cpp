/*
 * Runs another program once per file, one after the other, and times the whole pass. Each run is
 * started with posix_spawnp, its output sent to /dev/null, and waited for. Wall time comes from
 * the steady clock. CPU time is the growth of RUSAGE_CHILDREN over the pass. best_run_over_files
 * repeats whole passes and keeps the one with the smallest wall time. own_cpu_seconds reads
 * RUSAGE_SELF, this process's own cost.
 */
#include "peer_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace vormel::bench {

namespace {

double seconds_of(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

double cpu_of(const rusage& u) { return seconds_of(u.ru_utime) + seconds_of(u.ru_stime); }

// RUSAGE_CHILDREN covers only children that have ended and been waited for, so each run must be
// reaped before its CPU time shows here.
double children_cpu() {
  rusage u {};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return cpu_of(u);
}

// One run of the program over one file; false when it did not start or failed.
bool run_once(const std::string& program, const std::vector<std::string>& arguments, const std::string& file) {
  // The argument vector is the program, then `arguments`, then the file, closed by a null pointer;
  // its pointers point into `words`, which must outlive the spawn.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.push_back(file);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout and stderr are redirected; stdin and the environment are inherited.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal, or one that exits nonzero, counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::optional<PeerTime> run_over_files(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& files) {
  // Only the difference is kept, so CPU time of children reaped before this pass is left out.
  const double cpu_before = children_cpu();
  const auto start = std::chrono::steady_clock::now();
  for (const auto& file : files)
    if (!run_once(program, arguments, file)) return std::nullopt;
  PeerTime t;
  t.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu_s = children_cpu() - cpu_before;
  return t;
}

std::optional<PeerTime> best_run_over_files(int runs, const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& files) {
  std::optional<PeerTime> best;
  for (int i = 0; i < runs; ++i) {
    const auto t = run_over_files(program, arguments, files);
    if (!t) return std::nullopt;
    // With runs <= 0 nothing is tried and nullopt comes back; on equal wall times the earlier pass
    // is kept.
    if (!best || t->wall_s < best->wall_s) best = t;
  }
  return best;
}

double own_cpu_seconds() {
  rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  return cpu_of(u);
}

}  // namespace vormel::bench
