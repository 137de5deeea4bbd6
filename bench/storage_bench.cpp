// Timings of the storage layer on the benchmarks' work folder (bench/declaration_folder.h)
// at each size: seek by CPF in IMP09, a client's rows in IMP04, appends with locks,
// rebuilding every index of the folder, and a full read of IMP02 against cat (the floor:
// the file's bytes merely read) and python3-dbf reading the same file. A closing table gives each figure at each size against its target.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "storage/database.h"
#include "storage/dbf_table.h"
#include "declaration_folder.h"
#include "figures.h"
#include "peer_run.h"
#include "storage/row_reader.h"

// Declared here so that posix_spawn in python_read can hand python3 the same environment this
// process runs with.
extern char** environ;

namespace {

using namespace vormel::storage;
using vormel::core::Date;
using vormel::core::Decimal;
using Clock = std::chrono::steady_clock;
using vormel::bench::cpf_of;
using vormel::bench::rows_of;

// Used both as the file to spawn and as argv[0]; if it does not exist, posix_spawn fails and
// python_read reports "cannot start" rather than a read error.
constexpr const char* kPython = "/usr/bin/python3";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A repeatable amount for declaration i and slot k: the units are 100000 plus (i*7919 + k*104729)
// mod 9000000, passed to from_units with 2. For example, i = 0 and k = 9 give 100000 + 942561 =
// 1042561 units.
Decimal money(int i, int k) { return Decimal::from_units(100000 + (i * 7919 + k * 104729) % 9000000, 2); }

// Both folder members point at the one benchmark folder, and the third member is "00".
StorageFolders folders_of(const std::string& folder) { return {folder, folder, "00"}; }

// Builds a throwaway Database only to ask for table n's path, which gets the ".DBF" ending. The
// Database and its reporter are gone when this returns.
std::string table_file(const std::string& folder, int n) {
  QuietReporter r;
  return Database(r, folders_of(folder)).table_path(n) + ".DBF";
}

// Every declaration in a fixed random order.
std::vector<int> shuffled_declarations(int declarations) {
  // The fixed seed gives every benchmark and every run the same order, so figures from different
  // runs come from the same sequence of lookups.
  std::vector<int> order(static_cast<size_t>(declarations));
  for (int i = 0; i < declarations; ++i) order[size_t(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(20160430));
  return order;
}

// Times of single operations, for the median.
class Samples {
 public:
  void add(double seconds) { values_.push_back(seconds); }
  // nth_element reorders values_, which is why this is not const. With an even count it returns
  // the upper middle: for 4 values, index 2.
  double median() {
    if (values_.empty()) return 0;
    auto mid = values_.begin() + long(values_.size() / 2);
    std::nth_element(values_.begin(), mid, values_.end());
    return *mid;
  }
  double percentile(double p) {
    if (values_.empty()) return 0;
    // The index is (size - 1) * p rounded down. With 200 samples and p = 0.99, that is 197.01, so
    // index 197.
    auto at = values_.begin() + long(double(values_.size() - 1) * p);
    std::nth_element(values_.begin(), at, values_.end());
    return *at;
  }

 private:
  std::vector<double> values_;
};

// Global so each benchmark can record into it while it runs, and main can print it once
// RunSpecifiedBenchmarks has finished.
vormel::bench::Figures figures;
// These names are the keys that main's define and the benchmarks' record calls share, so both
// sides must use the same pointer text.
const char* const kSeek = "seek by CPF in IMP09";
const char* const kWalk = "walk of a client in IMP04";
const char* const kReadRatio = "full read of IMP02, python3-dbf / ours";
const char* const kReadFloor = "full read of IMP02, ours / cat";
const char* const kDecodeFloor = "full read, every field decoded / cat";
const char* const kRebuild = "rebuild of every index";
const char* const kAppends = "appends with locks to IMP10";

// Opens IMP09 once, then times only the seek call in each iteration, cycling through the shuffled
// CPFs with a modulo. The median and the 99th percentile are reported in microseconds.
void BM_SeekImp09(benchmark::State& state, int declarations) {
  const std::string folder = vormel::bench::working_copy(declarations);
  QuietReporter r;
  Database db(r, folders_of(folder));
  if (!db.ABERTURA(9)) return state.SkipWithError("IMP09 did not open");
  WorkArea& a = db.area(9);
  std::vector<std::string> cpfs;
  // The CPF strings are built before timing starts, so cpf_of is never inside a timed span.
  for (int i : shuffled_declarations(declarations)) cpfs.push_back(cpf_of(i));
  Samples samples;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& cpf = cpfs[next++ % cpfs.size()];
    auto start = Clock::now();
    bool found = a.seek(cpf);
    samples.add(seconds_since(start));
    benchmark::DoNotOptimize(found);
    // A missing CPF ends the benchmark with an error before any figure is recorded.
    if (!found) return state.SkipWithError(("CPF not found: " + cpf).c_str());
  }
  figures.record(kSeek, declarations, samples.median() * 1e6);
  state.counters["median_us"] = samples.median() * 1e6;
  state.counters["p99_us"] = samples.percentile(0.99) * 1e6;
}

void BM_WalkClientImp04(benchmark::State& state, int declarations) {
  const std::string folder = vormel::bench::working_copy(declarations);
  QuietReporter r;
  Database db(r, folders_of(folder));
  if (!db.ABERTURA(4)) return state.SkipWithError("IMP04 did not open");
  WorkArea& a = db.area(4);
  std::vector<int> order = shuffled_declarations(declarations);
  Samples samples;
  size_t next = 0;
  long rows = 0;
  for (auto _ : state) {
    int i = order[next++ % order.size()];
    std::string cpf = cpf_of(i);
    auto start = Clock::now();
    int seen = 0;
    // Relies on seek leaving the area at the client's first row, with that client's rows adjacent
    // after it. The walk stops at end of file or at the first row with another CPF.
    for (a.seek(cpf); !a.eof() && a.text("CPF") == cpf; a.skip()) {
      benchmark::DoNotOptimize(a.recno());
      ++seen;
    }
    samples.add(seconds_since(start));
    // The count must equal the folder's expected rows for table 4 and declaration i; a mismatch
    // ends the benchmark without a figure.
    if (seen != rows_of(4, i)) return state.SkipWithError(("wrong row count for CPF " + cpf).c_str());
    rows += seen;
  }
  figures.record(kWalk, declarations, samples.median() * 1e6);
  state.counters["median_us"] = samples.median() * 1e6;
  state.counters["p99_us"] = samples.percentile(0.99) * 1e6;
  state.counters["rows_per_walk"] = double(rows) / double(state.iterations());
}

// Runs python3-dbf over the table once; its script times the read itself, so the
// interpreter's start and the import are left out of python_read_s.
struct PythonRead {
  // Set only when the child exited with 0 and printed both numbers; otherwise error holds the
  // reason.
  bool ok = false;
  long records = 0;
  // read_s is timed by the script itself. process_s runs from just before the spawn to waitpid, so
  // it includes interpreter start and import.
  double read_s = 0, process_s = 0;
  std::string error;
};

PythonRead python_read(const std::string& path) {
  static const char* script =
      "import sys, time\n"
      "import dbf\n"
      "start = time.perf_counter()\n"
      "t = dbf.Table(sys.argv[1], codepage='cp850')\n"
      "t.open(dbf.READ_ONLY)\n"
      "names = t.field_names\n"
      "n = 0\n"
      "for r in t:\n"
      "    for f in names:\n"
      "        r[f]\n"
      "    n += 1\n"
      "t.close()\n"
      "print(n, time.perf_counter() - start)\n";
  PythonRead result;
  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the child after exec. The dup2 action gives the child a
  // stdout copy without that flag, so python can still write its result.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.error = "pipe failed";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // posix_spawn wants char* arguments; these strings give writable buffers that outlive the spawn
  // call.
  std::string program = kPython, dash_c = "-c", code = script, table = path;
  char* argv[] = {program.data(), dash_c.data(), code.data(), table.data(), nullptr};
  pid_t pid = 0;
  auto start = Clock::now();
  int spawned = posix_spawn(&pid, kPython, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[256];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(got));
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.process_s = seconds_since(start);
    // The script prints "records seconds". Anything else, or a nonzero exit, puts the child's
    // output into error.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text.c_str(), "%ld %lf", &result.records, &result.read_s) == 2)
      result.ok = true;
    else
      result.error = "python3-dbf failed: " + text;
  } else {
    result.error = "cannot start " + program;
  }
  ::close(out[0]);
  return result;
}

// python3-dbf takes about a minute per 100,000 rows, so this runs at the smallest size
// only: the ratio does not depend on the size.
std::string python_line;

// The program's read of a whole table, as a list or a printout of it reads it: a shared
// open among other terminals, every live record in record order, and, when asked, every
// field decoded. Seconds, the better of `runs`; records seen into `records`.
double whole_table_read(const std::string& folder, int runs, bool decode, long& records) {
  // Each run opens a new read-only Database, so open and close costs are inside the timing. The
  // result is 0 if IMP02 fails to open, which callers treat as failure. records ends up holding
  // the last run's count.
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    QuietReporter r;
    Database db(r, folders_of(folder));
    db.read_only = true;
    if (!db.ABERTURA(2)) return 0;
    WorkArea& a = db.area(2);
    a.set_order(0);
    const RowReader reader(a.table());
    vormel::core::Record row;
    records = 0;
    a.for_each_in_order([&] {
      if (decode) reader.read_into(a, row);
      benchmark::DoNotOptimize(a.record_bytes());
      ++records;
    });
    db.close_all();
    const double seconds = seconds_since(start);
    // best is 0 only until the first run finishes; after that the minimum is kept.
    best = best == 0 ? seconds : std::min(best, seconds);
  }
  return best;
}

void BM_FullReadAgainstCat(benchmark::State& state, int declarations) {
  // Uses the cached folder instead of a working copy, because this benchmark only reads.
  const std::string folder = vormel::bench::cached_declaration_folder(declarations);
  const std::string path = table_file(folder, 2);
  long records = 0;
  double ours = 0, decoded = 0;
  for (auto _ : state) {
    // Each single iteration makes three plain runs and three decoding runs; records comes from the
    // decoding pass.
    ours = whole_table_read(folder, 3, false, records);
    decoded = whole_table_read(folder, 3, true, records);
  }
  if (ours == 0 || decoded == 0) return state.SkipWithError("IMP02 did not open");
  // cat's best of three wall times is the floor. A ratio of 1.5 means our read took one and a half
  // times as long as merely reading the bytes.
  const auto cat = vormel::bench::best_run_over_files(3, "cat", {}, {path});
  if (!cat) return state.SkipWithError("cat did not run");
  figures.record(kReadFloor, declarations, ours / cat->wall_s);
  figures.record(kDecodeFloor, declarations, decoded / cat->wall_s);
  char line[200];
  std::snprintf(line, sizeof line, "IMP02 at %s: %ld records, %.0f MB; ours %.1f ms (%.1f ms decoded), cat %.1f ms",
                vormel::bench::with_thousands(declarations).c_str(), records,
                double(std::filesystem::file_size(path)) / 1e6, ours * 1e3, decoded * 1e3, cat->wall_s * 1e3);
  figures.note(line);
  state.counters["records"] = double(records);
  state.counters["ours_s"] = ours;
  state.counters["cat_s"] = cat->wall_s;
}

// Reads through Table directly, bypassing Database. It visits every record number from 1 to
// record_count with no deletion check, and gets every field. The record count must match
// python3-dbf's count before the ratio is recorded.
void BM_FullReadImp02(benchmark::State& state, int declarations) {
  std::string path = table_file(vormel::bench::working_copy(declarations), 2);
  Samples samples;
  long records = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto table = Table::open(path);
    const auto& fields = table->fields();
    std::string record;
    records = 0;
    for (uint32_t r = 1, count = table->record_count(); r <= count; ++r) {
      table->read(r, record);
      for (const Field& f : fields) benchmark::DoNotOptimize(table->get(f, record));
      ++records;
    }
    samples.add(seconds_since(start));
  }
  const PythonRead python = python_read(path);
  if (!python.ok) return state.SkipWithError(python.error.c_str());
  if (python.records != records) return state.SkipWithError("python3-dbf read another number of records");
  const double ours = samples.median();
  // Python's own read time divided by our median. For example, 600 ms against 30 ms records 20.
  figures.record(kReadRatio, declarations, python.read_s / ours);
  char line[256];
  std::snprintf(line, sizeof line,
                "IMP02 at %s: %ld records; ours %.1f ms, python3-dbf %.1f ms reading (%.1f ms with its start, %.1fx)",
                vormel::bench::with_thousands(declarations).c_str(), records, ours * 1e3, python.read_s * 1e3,
                python.process_s * 1e3, python.process_s / ours);
  // Kept for main, which adds it as a note after all benchmarks. It stays empty if this benchmark
  // skipped or never ran.
  python_line = line;
  state.counters["records"] = double(records);
  state.counters["ours_s"] = ours;
  state.counters["python_s"] = python.read_s;
  state.counters["read_ratio"] = python.read_s / ours;
}

void BM_RebuildAllIndexes(benchmark::State& state, int declarations) {
  const std::string folder = vormel::bench::working_copy(declarations);
  Samples samples;
  for (auto _ : state) {
    auto start = Clock::now();
    QuietReporter r;
    Database db(r, folders_of(folder));
    // REFAZ_IND is set before tables 1 to 20 are opened. The whole open-and-close of all of them
    // is the time recorded as the rebuild.
    db.REFAZ_IND = true;
    for (int n = 1; n <= 20; ++n)
      if (!db.ABERTURA(n)) return state.SkipWithError(("table " + std::to_string(n) + " did not open").c_str());
    db.close_all();
    samples.add(seconds_since(start));
  }
  figures.record(kRebuild, declarations, samples.median());
  state.counters["rebuild_s"] = samples.median();
}

// Last at each size, since it makes IMP10 grow: expenses added to existing clients, as a
// terminal does, in a shared open.
void BM_AppendLockedImp10(benchmark::State& state, int declarations) {
  const std::string folder = vormel::bench::working_copy(declarations);
  QuietReporter r;
  Database db(r, folders_of(folder));
  if (!db.ABERTURA(10)) return state.SkipWithError("IMP10 did not open");
  db.select(10);
  WorkArea& a = db.area(10);
  // Taken before any append, so the counter shows how large IMP10 was when the timed appends
  // began.
  const double rows_before = a.record_count();
  std::vector<int> order = shuffled_declarations(declarations);
  size_t next = 0;
  // Started once before the loop, so the rate covers every iteration, including the library's own
  // work between iterations.
  auto start = Clock::now();
  for (auto _ : state) {
    int i = order[next++ % order.size()];
    // Each append gets a CPF from the shuffled order and then its two fields. The unlock then
    // releases the lock taken for the new row.
    if (!db.ADD_REC(1, {{"CPF", cpf_of(i)}})) return state.SkipWithError("append refused");
    a.set("CODDESP", Decimal(26));
    a.set("VALODESP", money(i, 9));
    a.unlock();
  }
  const double per_second = double(state.iterations()) / seconds_since(start);
  figures.record(kAppends, declarations, per_second);
  state.counters["appends_per_s"] = per_second;
  state.counters["rows_before"] = rows_before;
}

}  // namespace

int main(int argc, char** argv) {
  using vormel::bench::Target;
  // The folder sizes are read from argv before benchmark::Initialize, and any argument left
  // unrecognised afterwards ends the program with status 1.
  const std::vector<int> sizes = vormel::bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kSeek, "us", Target{Target::AtMost, 5});
  figures.define(kWalk, "us", Target{Target::AtMost, 100});
  figures.define(kReadFloor, "x", Target{Target::AtMost, 2});
  figures.define(kDecodeFloor, "x");
  figures.define(kReadRatio, "x", Target{Target::AtLeast, 10});
  figures.define(kRebuild, "s", Target{Target::AtMost, 2, 0, 10000});
  figures.define(kAppends, "/s", Target{Target::AtLeast, 50000});
  for (int n : sizes) {
    const std::string at = "/" + std::to_string(n);
    // Names each benchmark with "/n" appended and registers it with n as its int argument.
    auto add = [&](const char* name, void (*run)(benchmark::State&, int)) {
      return benchmark::RegisterBenchmark((name + at).c_str(), run, n);
    };
    add("BM_SeekImp09", BM_SeekImp09)->Unit(benchmark::kMicrosecond);
    add("BM_WalkClientImp04", BM_WalkClientImp04)->Unit(benchmark::kMicrosecond);
    // One iteration is enough, because each iteration already makes three runs of each kind.
    add("BM_FullReadAgainstCat", BM_FullReadAgainstCat)->Unit(benchmark::kMillisecond)->Iterations(1);
    // python3-dbf runs only at the first size in the list.
    if (n == sizes.front()) add("BM_FullReadImp02", BM_FullReadImp02)->Unit(benchmark::kMillisecond)->Iterations(3);
    add("BM_RebuildAllIndexes", BM_RebuildAllIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);
    add("BM_AppendLockedImp10", BM_AppendLockedImp10)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.note("seek and walk: medians; appends: IMP10 holds about one row per declaration or more before them");
  if (!python_line.empty()) figures.note(python_line);
  // Printed only after every benchmark has recorded its figures; the working copies are removed
  // after that.
  figures.print(sizes);
  vormel::bench::remove_working_copies();
  return 0;
}
