// Start-up to the main menu: the real program run headless (terminal 07) in a work
// folder of each size, with a key script that is over at once, so it ends as soon as it
// waits at the main menu (status 3). Wall time from the start of the process to its end,
// the median of several runs after a first one that makes the terminal's settings.
// Target: at most 20 ms at 100,000 declarations.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "declaration_folder.h"
#include "figures.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* const kStart = "start-up to the main menu";

// Runs the program in `folder` with the empty key script; its exit status.
int run_program(const std::string& folder, const std::string& keys, const std::string& dump) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    char* argv[] = {const_cast<char*>(VORMEL_BIN), const_cast<char*>("07"), const_cast<char*>("--headless"),
                    const_cast<char*>("--keys"), const_cast<char*>(keys.c_str()), const_cast<char*>("--dump"),
                    const_cast<char*>(dump.c_str()), const_cast<char*>("--hoje"),
                    const_cast<char*>("15/04/2016-10:00:00"), nullptr};
    char* env[] = {const_cast<char*>("LANG=C.UTF-8"), nullptr};
    ::execve(VORMEL_BIN, argv, env);
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vormel;
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  const int runs = bench::int_option(argc, argv, "runs", "VORMEL_BENCH_RUNS", 15);
  bench::Figures figures;
  figures.define(kStart, "ms", bench::Target{bench::Target::AtMost, 20});
  for (int n : sizes) {
    const std::string folder = bench::working_copy(n);
    const std::string keys = folder + "bench-keys.txt", dump = folder + "bench-dump";
    std::ofstream(keys).close();  // no key at all
    // The first start makes the terminal's settings and the program's code lists.
    if (int status = run_program(folder, keys, dump); status != 3) {
      std::fprintf(stderr, "the program ended with status %d in %s (3 expected: waiting at the menu)\n", status,
                   folder.c_str());
      return 1;
    }
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
      auto start = Clock::now();
      const int status = run_program(folder, keys, dump);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (status != 3) {
        std::fprintf(stderr, "the program ended with status %d\n", status);
        return 1;
      }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s declarations: start-up %.1f ms (median of %d; fastest %.1f, slowest %.1f)\n",
                bench::with_thousands(n).c_str(), ms[ms.size() / 2], runs, ms.front(), ms.back());
    figures.record(kStart, n, ms[ms.size() / 2]);
  }
  figures.note("the whole process: start, settings, the folder's tables checked, IMP09 opened, the menu drawn, exit");
  figures.print(sizes);
  bench::remove_working_copies();
  return 0;
}
