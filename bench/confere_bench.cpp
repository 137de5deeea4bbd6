// `vormel confere` over a whole work folder (a copy of it: the check rewrites the notes),
// at each folder size, beside `vormel calcula` over the same folder in the same run: the
// check computes every declaration as calcula does, then checks it and writes its notes,
// so calcula is its floor. Targets: at most 10 s at 10,000, and at most 1.5× calcula.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/date.h"
#include "declaration_folder.h"
#include "figures.h"
#include "shell/batch_commands.h"

namespace {

using namespace vormel;
namespace fs = std::filesystem;

bench::Figures figures;
const char* const kSeconds = "confere, whole folder";
const char* const kAgain = "confere, again over its own notes";
const char* const kCalcula = "calcula, whole folder";
const char* const kRatio = "confere / calcula";

// Seconds of one batch command over `folder`; negative (the benchmark told) on failure.
double timed(const std::vector<std::string>& args, const std::string& folder, const std::string& last_line,
             benchmark::State& state) {
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  const int status = shell::run_batch_command(args, folder, "", out, err);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status == 2 || !err.str().empty()) {
    state.SkipWithError(err.str().substr(0, 400).c_str());
    return -1;
  }
  if (out.str().find(last_line) == std::string::npos) {
    state.SkipWithError((args[0] + " did not go through every declaration").c_str());
    return -1;
  }
  return seconds;
}

// The notes of the working copy put back as the cached folder has them, so that every
// timed check is a first one: the only table the check writes.
void fresh_notes(const std::string& copy, int declarations) {
  const std::string cached = bench::cached_declaration_folder(declarations);
  for (const char* file : {"IMP1116.DBF", "IMP1116.CDX"})
    fs::copy_file(cached + file, copy + file, fs::copy_options::overwrite_existing);
}

void BM_ConfereWholeFolder(benchmark::State& state, int declarations) {
  const std::string cached = bench::cached_declaration_folder(declarations);
  const std::string folder = bench::working_copy(declarations);
  const std::vector<std::string> confere = {"confere", "--pasta", folder, "--hoje", "15/04/2016"};
  const std::vector<std::string> calcula = {"calcula", "--pasta", cached, "--hoje", "15/04/2016"};
  const std::string checked = "DECLARACOES=" + std::to_string(declarations) + " ";
  double best = 0, again = 0, floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_notes(folder, declarations);
    state.ResumeTiming();
    const double first = timed(confere, folder, checked, state);
    state.PauseTiming();
    const double repeat = timed(confere, folder, checked, state);
    // calcula prints a line per declaration, none of them a total: any line of the first CPF will do.
    const double peer = timed(calcula, cached, bench::cpf_of(0), state);
    state.ResumeTiming();
    if (first < 0 || repeat < 0 || peer < 0) return;
    best = best == 0 ? first : std::min(best, first);
    again = again == 0 ? repeat : std::min(again, repeat);
    floor = floor == 0 ? peer : std::min(floor, peer);
  }
  figures.record(kSeconds, declarations, best);
  figures.record(kAgain, declarations, again);
  figures.record(kCalcula, declarations, floor);
  figures.record(kRatio, declarations, best / floor);
  state.counters["seconds"] = best;
  state.counters["per_second"] = declarations / best;
  state.counters["calcula_seconds"] = floor;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kSeconds, "s", bench::Target{bench::Target::AtMost, 10, 0, 10000});
  figures.define(kAgain, "s");
  figures.define(kCalcula, "s");
  figures.define(kRatio, "x", bench::Target{bench::Target::AtMost, 1.5});
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_ConfereWholeFolder/" + std::to_string(n)).c_str(), BM_ConfereWholeFolder, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::remove_working_copies();
  figures.note("each check of \"confere, whole folder\" starts from the folder's notes as generated (a first run); "
               "calcula reads the same folder in the same run");
  figures.print(sizes);
  return 0;
}
