// `vormel envia --sem-hash` over a whole work folder: every declaration loaded, computed,
// written as the official program's document and put in place under its CPF folder.
// Target: 1,000 declarations in at most 2 s, into an empty official folder and again
// over the documents of the first run; and, in the same run, within 1.2× of `xmllint
// --noout` parsing the documents it wrote (the floor of any program that reads them back).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/date.h"
#include "core/outside_program.h"
#include "declaration_folder.h"
#include "figures.h"
#include "shell/batch_commands.h"

namespace {

using namespace vormel;
namespace fs = std::filesystem;

bench::Figures figures;
const char* const kEmpty = "envia, into an empty folder";
const char* const kAgain = "envia, replacing every document";
const char* const kParse = "xmllint --noout, the documents written";
const char* const kRatio = "envia / xmllint";

// Seconds of `xmllint --noout` over every document under `official` (many to a run, as a
// shell's glob would give them); negative when it could not run or found one unsound.
double parse_documents(const fs::path& official) {
  std::vector<std::string> documents;
  for (const auto& e : fs::recursive_directory_iterator(official))
    if (e.is_regular_file()) documents.push_back(e.path().string());
  std::sort(documents.begin(), documents.end());
  const auto start = std::chrono::steady_clock::now();
  for (size_t at = 0; at < documents.size(); at += 2000) {
    std::vector<std::string> argv{"xmllint", "--noout"};
    argv.insert(argv.end(), documents.begin() + long(at), documents.begin() + long(std::min(documents.size(), at + 2000)));
    if (!core::run_program(argv, official.string(), 3600).succeeded()) return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of one run of envia from `folder` into `official`; negative on failure.
double run_envia(const std::string& folder, const std::string& official, int declarations, benchmark::State& state) {
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  const int status =
      shell::run_batch_command(
          {"envia", "--pasta", folder, "--receita", official, "--sem-hash", "--hoje", "15/04/2016-10:00:00"}, folder, "", out, err);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string lines_out = out.str();
  if (status != 0 || std::count(lines_out.begin(), lines_out.end(), '\n') != declarations) {
    state.SkipWithError(("envia failed: " + err.str().substr(0, 400)).c_str());
    return -1;
  }
  return seconds;
}

void BM_EnviaWholeFolder(benchmark::State& state, int declarations) {
  const std::string folder = bench::cached_declaration_folder(declarations);
  const char* tmp = std::getenv("TMPDIR");
  double best_empty = 0, best_again = 0, best_parse = 0;
  for (auto _ : state) {
    const fs::path official = fs::path(tmp && *tmp ? tmp : "/tmp") / ("vormel-bench-envia-" + std::to_string(declarations));
    fs::remove_all(official);
    fs::create_directories(official);
    const double empty = run_envia(folder, official.string(), declarations, state);
    if (empty < 0) return;
    const double again = run_envia(folder, official.string(), declarations, state);
    const double parse = parse_documents(official);
    fs::remove_all(official);
    if (again < 0) return;
    if (parse < 0) return state.SkipWithError("xmllint could not parse the documents (is it installed?)");
    best_parse = best_parse == 0 ? parse : std::min(best_parse, parse);
    best_empty = best_empty == 0 ? empty : std::min(best_empty, empty);
    best_again = best_again == 0 ? again : std::min(best_again, again);
  }
  figures.record(kEmpty, declarations, best_empty);
  figures.record(kAgain, declarations, best_again);
  figures.record(kParse, declarations, best_parse);
  figures.record(kRatio, declarations, best_empty / best_parse);
  state.counters["empty_s"] = best_empty;
  state.counters["again_s"] = best_again;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("VORMEL_BENCH_SIZES")) setenv("VORMEL_BENCH_SIZES", "1000,10000,100000", 0);
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::Target target{bench::Target::AtMost, 2.0, 0, 1000};
  figures.define(kEmpty, "s", target);
  figures.define(kAgain, "s", target);
  figures.define(kParse, "s");
  figures.define(kRatio, "x", bench::Target{bench::Target::AtMost, 1.2});
  figures.note("The documents are written unflushed and flushed together (32 at a time), 250 clients a batch,");
  figures.note("before any of them replaces an older one; the disk's sync time is part of the figure.");
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_EnviaWholeFolder/" + std::to_string(n)).c_str(), BM_EnviaWholeFolder, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.print(sizes);
  return 0;
}
