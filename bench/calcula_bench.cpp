// `vormel calcula` over a whole work folder (read only, as without --grava), at each
// folder size: declarations computed a second, against pgdbf (an independent DBF reader)
// merely reading the same tables to /dev/null in the same run. Targets: at least 30,000
// a second, and less time than pgdbf takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/date.h"
#include "declaration_folder.h"
#include "figures.h"
#include "peer_run.h"
#include "shell/batch_commands.h"
#include "storage/database.h"

namespace {

using namespace vormel;

bench::Figures figures;
const char* const kRate = "calcula, whole folder";
const char* const kPeerRate = "pgdbf reading the same tables";
const char* const kRatio = "calcula time / pgdbf time";

// The tables calcula reads, as the folder has them.
std::vector<std::string> tables_read(const std::string& folder) {
  storage::QuietReporter r;
  storage::Database db(r, {folder, folder, "00"});
  std::vector<std::string> files;
  for (int n : {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 15, 16, 17, 18, 19, 20}) files.push_back(db.table_path(n) + ".DBF");
  return files;
}

void BM_CalculaWholeFolder(benchmark::State& state, int declarations) {
  const std::string folder = bench::cached_declaration_folder(declarations);
  if (bench::last_build_seconds() > 0)
    std::printf("folder of %s declarations built in %.1f s\n", bench::with_thousands(declarations).c_str(),
                bench::last_build_seconds());
  double best = 0, best_cpu = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const double cpu_before = bench::own_cpu_seconds();
    auto start = std::chrono::steady_clock::now();
    int status = shell::run_batch_command({"calcula", "--pasta", folder, "--hoje", "15/04/2016"}, folder, "", out, err);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = bench::own_cpu_seconds() - cpu_before;
    if (status != 0) return state.SkipWithError(err.str().c_str());
    const std::string lines_out = out.str();
    const long lines = std::count(lines_out.begin(), lines_out.end(), '\n');
    if (lines != declarations) return state.SkipWithError("calcula did not give one line per declaration");
    if (best == 0 || seconds < best) best = seconds, best_cpu = cpu;
  }
  // The peer right after, on the same files, warm in the page cache as ours were.
  const auto peer = bench::best_run_over_files(2, "pgdbf", {}, tables_read(folder));
  if (!peer) return state.SkipWithError("pgdbf did not run (scripts/setup installs it)");
  const double rate = declarations / best;
  figures.record(kRate, declarations, rate);
  figures.record(kPeerRate, declarations, declarations / peer->wall_s);
  figures.record(kRatio, declarations, best / peer->wall_s);
  char line[200];
  std::snprintf(line, sizeof line, "at %s: calcula %.2f s (%.2f s of CPU), pgdbf %.2f s (%.2f s of CPU)",
                bench::with_thousands(declarations).c_str(), best, best_cpu, peer->wall_s, peer->cpu_s);
  figures.note(line);
  state.counters["seconds"] = best;
  state.counters["per_second"] = rate;
  state.counters["pgdbf_seconds"] = peer->wall_s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kRate, "declarations/s", bench::Target{bench::Target::AtLeast, 30000});
  figures.define(kPeerRate, "declarations/s");
  figures.define(kRatio, "x", bench::Target{bench::Target::AtMost, 1});
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_CalculaWholeFolder/" + std::to_string(n)).c_str(), BM_CalculaWholeFolder, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.note("pgdbf: each table converted to /dev/null, one after the other, the better of two runs");
  figures.print(sizes);
  return 0;
}
