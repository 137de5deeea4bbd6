// `vormel imprime --que 1 --paginas 1 --todos --pdf` over a whole work folder: every
// declaration printed in full (pages 1 to 6 and the statements after them) into one PDF.
// Figures: declarations and pages a second. Target: 1,000 declarations in under 10 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "declaration_folder.h"
#include "figures.h"
#include "shell/batch_commands.h"

namespace {

using namespace vormel;

// Filled by each benchmark run per folder size and printed once by main at the end.
bench::Figures figures;
const char* const kSeconds = "imprime --pdf, whole folder";
const char* const kDeclarations = "declarations printed";
const char* const kPages = "pages printed";

// The pages of every client line: "... PAGINAS=n ...".
long pages_told(const std::string& lines) {
  // Adds the number after each "PAGINAS=". For example, "A PAGINAS=7\nB PAGINAS=12\n" gives 19.
  // stol reads only the leading digits and throws when no digit follows.
  long pages = 0;
  for (auto at = lines.find("PAGINAS="); at != std::string::npos; at = lines.find("PAGINAS=", at + 1))
    pages += std::stol(lines.substr(at + 8));
  return pages;
}

void BM_PrintWholeFolder(benchmark::State& state, int declarations) {
  const std::string folder = bench::cached_declaration_folder(declarations);
  // The build time is printed only when last_build_seconds reports one above zero.
  if (bench::last_build_seconds() > 0)
    std::printf("folder of %s declarations built in %.1f s\n", bench::with_thousands(declarations).c_str(),
                bench::last_build_seconds());
  const std::string pdf =
      (std::filesystem::temp_directory_path() / ("vormel-print-bench-" + std::to_string(getpid()) + ".pdf")).string();
  // `best` keeps the shortest time over the iterations. `pages` keeps the count from the last
  // iteration.
  double best = 0;
  long pages = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    // The fixed --hoje date makes every iteration print the same output.
    const int status = shell::run_batch_command(
        {"imprime", "--que", "1", "--paginas", "1", "--pasta", folder, "--todos", "--pdf", pdf, "--hoje", "15/04/2016"},
        folder, "", out, err);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The failure message carries stderr and at most the first 500 characters of stdout.
    if (status != 0) return state.SkipWithError(("imprime failed: " + err.str() + out.str().substr(0, 500)).c_str());
    const std::string lines = out.str();
    // Newlines are counted, so each declaration must produce exactly one line ending in '\n'.
    if (std::count(lines.begin(), lines.end(), '\n') != declarations)
      return state.SkipWithError("imprime did not give one line per declaration");
    pages = pages_told(lines);
    best = best == 0 ? seconds : std::min(best, seconds);
  }
  // The error_code overloads keep a missing PDF from throwing.
  std::error_code ec;
  const auto pdf_bytes = std::filesystem::file_size(pdf, ec);
  std::filesystem::remove(pdf, ec);
  figures.record(kSeconds, declarations, best);
  // Rates use the best time, e.g. 1,000 declarations in 8 s gives 125 declarations/s.
  figures.record(kDeclarations, declarations, declarations / best);
  figures.record(kPages, declarations, pages / best);
  state.counters["seconds"] = best;
  state.counters["declarations_per_s"] = declarations / best;
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pages_per_s"] = pages / best;
  state.counters["pdf_MB"] = static_cast<double>(pdf_bytes) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // Sizes default to 1,000 only when neither the variable nor --sizes= is given, and that is set
  // before bench_sizes reads it.
  if (!getenv("VORMEL_BENCH_SIZES") && std::none_of(argv, argv + argc, [](const char* a) {
        return std::string(a).rfind("--sizes=", 0) == 0;
      }))
    setenv("VORMEL_BENCH_SIZES", "1000", 1);  // the target is for a thousand declarations
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The 10 s target is judged at 1,000 declarations.
  figures.define(kSeconds, "s", bench::Target{bench::Target::AtMost, 10, 0, 1000});
  figures.define(kDeclarations, "declarations/s");
  figures.define(kPages, "pages/s");
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_PrintWholeFolder/" + std::to_string(n)).c_str(), BM_PrintWholeFolder, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.print(sizes);
  return 0;
}
