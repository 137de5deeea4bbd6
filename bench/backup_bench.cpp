// `vormel backup` and `vormel restaura` of a whole work folder, at each folder size,
// against 7-Zip run by hand on the same tables with the same options: seconds, and the
// archive's size. Target: each within 1.2 times of the archiver alone (at 10,000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "core/outside_program.h"
#include "declaration_folder.h"
#include "figures.h"
#include "shell/backup_archive.h"
#include "shell/batch_commands.h"

namespace {

using namespace vormel;
namespace fs = std::filesystem;

bench::Figures figures;
const char* const kBackup = "backup / 7z a by hand";
const char* const kRestore = "restaura / 7z x by hand";
const char* const kSize = "archive size / 7z a by hand";
const char* const kRestoreTested = "restaura / (7z t + 7z x) by hand";
const char* const kHandTestSeconds = "7z t by hand, seconds";
const char* const kBackupSeconds = "backup, seconds";
const char* const kRestoreSeconds = "restaura, seconds";
const char* const kHandSeconds = "7z a by hand, seconds";
const char* const kHandRestoreSeconds = "7z x by hand, seconds";
const char* const kArchiveMb = "archive, MB";

// Returns the seconds the work took on the steady clock, or -1 when the work reports failure, so a
// failed run shows by its sign alone.
double seconds_of(const std::function<bool()>& work) {
  const auto start = std::chrono::steady_clock::now();
  if (!work()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration starts from an empty scratch tree. It times 7z a, 7z t and 7z x by hand, then the
// program's backup and restore, and keeps the fastest of each. The ratios are formed once, after
// the loop.
void BM_BackupAndRestore(benchmark::State& state, int declarations) {
  const std::string folder = bench::working_copy(declarations);
  // The scratch tree sits beside the working copy, outside the folder being archived: the trailing
  // slash is dropped and ".backup/" appended, so "/tmp/vormel-bench-ab12CD/" gives
  // "/tmp/vormel-bench-ab12CD.backup/".
  const std::string root = folder.substr(0, folder.size() - 1) + ".backup/";
  const std::string copies = root + "copia/", by_hand = root + "hand/", unpacked = root + "unpacked/";
  // Computed once, before any timing, and handed to 7z a so the hand run archives this table list.
  std::vector<std::string> tables = shell::backup::files_to_archive(folder, shell::backup::Contents::Program);
  double best_backup = 0, best_restore = 0, best_hand = 0, best_hand_x = 0, best_hand_t = 0;
  uint64_t ours = 0, theirs = 0;
  // A best of zero means no run yet, so the first measurement is taken as it is and later ones can
  // only lower it.
  auto keep_best = [](double& best, double s) { best = best == 0 ? s : std::min(best, s); };
  for (auto _ : state) {
    // Clearing the whole tree means 7z a creates a new archive rather than updating the last
    // iteration's one, and backup finds no earlier copy.
    fs::remove_all(root);
    fs::create_directories(by_hand);
    // The archiver alone: the same tables, the same format and options.
    std::vector<std::string> argv{"7z", "a", "-tzip", "-y", "-bd", by_hand + "VM_ZIP16.zip", "--"};
    argv.insert(argv.end(), tables.begin(), tables.end());
    // The hand archive runs from the work folder, with a limit of 3600 seconds; the test and
    // extract runs below run from the scratch root and name the archive by its full path.
    const double hand = seconds_of([&] { return core::run_program(argv, folder, 3600).succeeded(); });
    // Timed apart from extraction so restore can be set against extraction alone and against test
    // plus extraction.
    const double hand_t = seconds_of([&] {
      return core::run_program({"7z", "t", "-y", "-bd", by_hand + "VM_ZIP16.zip"}, root, 3600).succeeded();
    });
    const double hand_x = seconds_of([&] {
      return core::run_program({"7z", "x", "-y", "-bd", "-o" + unpacked, by_hand + "VM_ZIP16.zip"}, root, 3600)
          .succeeded();
    });
    // Both commands write to the same streams, so a skip message carries whatever either of them
    // printed.
    std::ostringstream out, err;
    const double backup = seconds_of([&] {
      return shell::run_batch_command({"backup", "--pasta", folder, "--destino", copies}, folder, "", out, err) == 0;
    });
    const double restore = seconds_of([&] {
      // Reads the archive that backup has just written into the copies folder, so it must run
      // after backup.
      return shell::run_batch_command({"restaura", "--origem", copies, "--pasta", folder}, folder, "", out, err) == 0;
    });
    // Any failure leaves the benchmark at once, before the figures below are recorded for this
    // size.
    if (hand < 0 || hand_t < 0 || hand_x < 0 || backup < 0 || restore < 0)
      return state.SkipWithError(("a run failed: " + out.str() + err.str()).c_str());
    keep_best(best_hand, hand);
    keep_best(best_hand_x, hand_x);
    keep_best(best_hand_t, hand_t);
    keep_best(best_backup, backup);
    keep_best(best_restore, restore);
    // Sizes come from the last iteration; both archives share a name in different folders.
    ours = fs::file_size(copies + "VM_ZIP16.zip");
    theirs = fs::file_size(by_hand + "VM_ZIP16.zip");
  }
  // Only the scratch tree goes here; the working copy stays until main calls
  // remove_working_copies.
  fs::remove_all(root);
  figures.record(kBackupSeconds, declarations, best_backup);
  figures.record(kHandSeconds, declarations, best_hand);
  figures.record(kRestoreSeconds, declarations, best_restore);
  figures.record(kHandRestoreSeconds, declarations, best_hand_x);
  figures.record(kHandTestSeconds, declarations, best_hand_t);
  // For example, a best restore of 3.0 s against 1.0 s of 7z t and 1.5 s of 7z x records 3.0 / 2.5
  // = 1.2.
  figures.record(kRestoreTested, declarations, best_restore / (best_hand_t + best_hand_x));
  figures.record(kArchiveMb, declarations, double(ours) / 1e6);
  // Best against best: 12 s of backup against 10 s by hand records 1.2, exactly the target main
  // sets.
  figures.record(kBackup, declarations, best_backup / best_hand);
  figures.record(kRestore, declarations, best_restore / best_hand_x);
  // Both are zip archives of the same tables; 52 MB against 50 MB records 1.04.
  figures.record(kSize, declarations, double(ours) / double(theirs));
  state.counters["backup_s"] = best_backup;
  state.counters["hand_s"] = best_hand;
  state.counters["restore_s"] = best_restore;
  state.counters["hand_x_s"] = best_hand_x;
}

}  // namespace

// bench_sizes takes --sizes= out of argv before benchmark::Initialize sees it, so it is not
// reported as unrecognized.
int main(int argc, char** argv) {
  std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kBackupSeconds, "s");
  figures.define(kHandSeconds, "s");
  figures.define(kRestoreSeconds, "s");
  figures.define(kHandRestoreSeconds, "s");
  figures.define(kHandTestSeconds, "s");
  figures.define(kArchiveMb, "MB");
  // Printed as "<= 1.2 at 10,000" and judged only at that size, so it shows "not measured" when
  // 10,000 is not among the sizes run.
  figures.define(kBackup, "x", bench::Target{bench::Target::AtMost, 1.2, 0, 10000});
  figures.define(kRestore, "x", bench::Target{bench::Target::AtMost, 1.2, 0, 10000});
  figures.define(kSize, "x", bench::Target{bench::Target::AtMost, 1.2, 0, 10000});
  figures.define(kRestoreTested, "x");
  figures.note("restaura lists the archive (7z l), extracts it (7z x, one run per processor, every CRC checked), checks");
  figures.note("and flushes every table, puts them in place under the note and removes their old index files (the first");
  figures.note("open builds them); 7z x by hand only extracts, into an empty folder, without a flush.");
  // Two iterations per size, so each best above is the faster of two runs.
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_BackupAndRestore/" + std::to_string(n)).c_str(), BM_BackupAndRestore, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after every benchmark, so working copies are removed even when a benchmark was skipped.
  bench::remove_working_copies();
  figures.print(sizes);
  return 0;
}
