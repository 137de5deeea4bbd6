// Another program run over the same files as ours, in the same run, so that both are
// timed on the same machine under the same load (other compilers may share the cores).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vormel::bench {

// The time of one run of a program over files, its output thrown away.
struct PeerTime {
  double wall_s = 0;
  double cpu_s = 0;  // user + system of the program: what it cost, whatever the load
};

// Runs `program` once for each file (`arguments` then the file), its output to
// /dev/null, one after the other; nullopt when one did not start or failed.
std::optional<PeerTime> run_over_files(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& files);

// The better (smaller wall time) of `runs` such runs.
std::optional<PeerTime> best_run_over_files(int runs, const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& files);

// User + system seconds of this process so far.
double own_cpu_seconds();

}  // namespace vormel::bench
