// `vormel painel` over a whole work folder at each folder size: the folder only read (each
// declaration computed as calcula computes it and checked as confere checks it), the page
// written. Targets at 10,000 declarations: the page written in under 3 s and under 2 MB.
// Also, for where the time goes: calcula over the same folder in the same run (its floor:
// every declaration read and computed) and the page alone made from the gathered figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/date.h"
#include "dashboard/season_gather.h"
#include "dashboard/season_page.h"
#include "declaration_folder.h"
#include "figures.h"
#include "peer_run.h"
#include "shell/batch_commands.h"

namespace {

using namespace vormel;
namespace fs = std::filesystem;

bench::Figures figures;
const char* const kSeconds = "painel, whole folder";
const char* const kSize = "page size";
const char* const kCalcula = "calcula, same folder";
const char* const kRatio = "painel / calcula";
const char* const kPage = "the page alone, from the figures";

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The better of two runs of a batch command over the folder (its program folder too),
// and the CPU seconds of that run.
double best_of_two(const std::vector<std::string>& args, const std::string& folder, benchmark::State& state,
                   double& cpu) {
  double best = 0;
  for (int run = 0; run < 2; ++run) {
    std::ostringstream out, err;
    const double cpu_before = bench::own_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    const int status = shell::run_batch_command(args, folder, "", out, err);
    const double seconds = seconds_since(start);
    if (status != 0) {
      state.SkipWithError(err.str().c_str());
      return 0;
    }
    if (best == 0 || seconds < best) best = seconds, cpu = bench::own_cpu_seconds() - cpu_before;
  }
  return best;
}

void BM_PainelWholeFolder(benchmark::State& state, int declarations) {
  const std::string folder = bench::cached_declaration_folder(declarations);
  const fs::path pages = fs::temp_directory_path() / ("vormel-painel-bench-" + std::to_string(::getpid()));
  fs::create_directories(pages);
  const std::string page = (pages / "painel.html").string();
  for (auto _ : state) {
    double painel_cpu = 0, calcula_cpu = 0;
    const double painel =
        best_of_two({"painel", "--pasta", folder, "--saida", page, "--hoje", "15/04/2016"}, folder, state, painel_cpu);
    if (painel == 0) break;
    const double calcula = best_of_two({"calcula", "--pasta", folder, "--hoje", "15/04/2016"}, folder, state, calcula_cpu);
    if (calcula == 0) break;
    char line[200];
    std::snprintf(line, sizeof line, "at %s: painel %.2f s (%.2f s of CPU), calcula %.2f s (%.2f s of CPU)",
                  bench::with_thousands(declarations).c_str(), painel, painel_cpu, calcula, calcula_cpu);
    figures.note(line);
    dashboard::GatherSettings settings;
    settings.program_folder = folder;
    settings.today = *core::Date::from_ymd(2016, 4, 15);
    const dashboard::SeasonFigures gathered = dashboard::gather_season({folder}, settings);
    if (gathered.clients.size() != size_t(declarations)) {
      state.SkipWithError("painel did not read every declaration");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string html = dashboard::season_page_html(gathered);
    const double page_alone = seconds_since(start);
    const double megabytes = double(fs::file_size(page)) / (1024.0 * 1024.0);
    figures.record(kSeconds, declarations, painel);
    figures.record(kSize, declarations, megabytes);
    figures.record(kCalcula, declarations, calcula);
    figures.record(kRatio, declarations, painel / calcula);
    figures.record(kPage, declarations, page_alone);
    state.counters["seconds"] = painel;
    state.counters["megabytes"] = megabytes;
  }
  fs::remove_all(pages);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kSeconds, "s", bench::Target{bench::Target::AtMost, 3, 0, 10000});
  figures.define(kSize, "MB", bench::Target{bench::Target::AtMost, 2, 0, 10000});
  figures.define(kCalcula, "s");
  figures.define(kRatio, "x");
  figures.define(kPage, "s");
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_PainelWholeFolder/" + std::to_string(n)).c_str(), BM_PainelWholeFolder, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.note("painel and calcula: the better of two runs each, the folder read only; the page in a folder of its own");
  figures.print(sizes);
  return 0;
}
