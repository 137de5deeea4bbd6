// `vormel calcula` over a whole work folder (read only, as without --grava), at each
// folder size: declarations computed a second. Target: at least 20,000 a second.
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
const char* const kRate = "calcula, whole folder";

void BM_CalculaWholeFolder(benchmark::State& state, int declarations) {
  const std::string folder = bench::cached_declaration_folder(declarations);
  if (bench::last_build_seconds() > 0)
    std::printf("folder of %s declarations built in %.1f s\n", bench::with_thousands(declarations).c_str(),
                bench::last_build_seconds());
  double best = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    auto start = std::chrono::steady_clock::now();
    int status = shell::run_batch_command({"calcula", "--pasta", folder, "--hoje", "15/04/2016"}, folder, "", out, err);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) return state.SkipWithError(err.str().c_str());
    const std::string lines_out = out.str();
    const long lines = std::count(lines_out.begin(), lines_out.end(), '\n');
    if (lines != declarations) return state.SkipWithError("calcula did not give one line per declaration");
    best = best == 0 ? seconds : std::min(best, seconds);
  }
  const double rate = declarations / best;
  figures.record(kRate, declarations, rate);
  state.counters["seconds"] = best;
  state.counters["per_second"] = rate;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kRate, "declarations/s", bench::Target{bench::Target::AtLeast, 20000});
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_CalculaWholeFolder/" + std::to_string(n)).c_str(), BM_CalculaWholeFolder, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.print(sizes);
  return 0;
}
