// `vormel confere` over a whole work folder (a copy of it: the check rewrites the notes),
// at each folder size: seconds for the whole folder. Target: at most 10 s at 10,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/date.h"
#include "declaration_folder.h"
#include "figures.h"
#include "shell/batch_commands.h"

namespace {

using namespace vormel;

bench::Figures figures;
const char* const kSeconds = "confere, whole folder";

void BM_ConfereWholeFolder(benchmark::State& state, int declarations) {
  const std::string folder = bench::working_copy(declarations);
  double best = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    auto start = std::chrono::steady_clock::now();
    const int status = shell::run_batch_command({"confere", "--pasta", folder, "--hoje", "15/04/2016"}, folder, "", out, err);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == 2 || !err.str().empty()) return state.SkipWithError(err.str().c_str());
    const std::string text = out.str();
    const std::string last = "DECLARACOES=" + std::to_string(declarations) + " ";
    if (text.find(last) == std::string::npos) return state.SkipWithError("confere did not check every declaration");
    best = best == 0 ? seconds : std::min(best, seconds);
  }
  figures.record(kSeconds, declarations, best);
  state.counters["seconds"] = best;
  state.counters["per_second"] = declarations / best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kSeconds, "s", bench::Target{bench::Target::AtMost, 10, 0, 10000});
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_ConfereWholeFolder/" + std::to_string(n)).c_str(), BM_ConfereWholeFolder, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::remove_working_copies();
  figures.print(sizes);
  return 0;
}
