// One declaration of 60 rows (20 incomes, 20 assets, 20 payments) opened and saved in a
// work folder of each size, with the bytes the two read; and the client list of the
// chooser opened (its table and first page) and switched to the name order and back.
// Targets at 100,000 declarations: open <= 10 ms, save <= 20 ms, each growing at most
// 1.5x from 10,000; the client list <= 10 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "declaration/workspace.h"
#include "declaration_folder.h"
#include "figures.h"
#include "screen/console.h"
#include "screen/lookups.h"
#include "screen/ui.h"

namespace {

using namespace vormel;
using Clock = std::chrono::steady_clock;

bench::Figures figures;
const char* const kOpen = "open one declaration";
const char* const kSave = "save it, final";
const char* const kBytes = "bytes read by one open + save";
const char* const kList = "open the client list";
const char* const kSwitch = "switch the list's order";

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// What this process has read so far through read calls (/proc/self/io "rchar"): every
// byte asked of a file, from the page cache or the disk.
long bytes_read() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

void BM_OpenAndSaveOneDeclaration(benchmark::State& state, int declarations) {
  const std::string f = bench::working_copy(declarations);
  std::filesystem::create_directories(f + "work");
  storage::QuietReporter reporter;
  storage::Database db(reporter, {f, f, "01"});
  std::vector<double> open_ms, save_ms, bytes;
  for (auto _ : state) {
    declaration::Workspace w(db, f + "work/");
    const long before = bytes_read();
    auto start = Clock::now();
    if (!w.load(bench::cpf_of(0), false)) return state.SkipWithError("load failed");
    open_ms.push_back(ms_since(start));
    w.vars.set_text("NOMECONTR", "CLIENTE ZERO " + std::to_string(open_ms.size()));
    start = Clock::now();
    if (!w.save(true).ok) return state.SkipWithError("save failed");
    save_ms.push_back(ms_since(start));
    bytes.push_back(double(bytes_read() - before));
    db.close_all();
  }
  figures.record(kOpen, declarations, median(open_ms));
  figures.record(kSave, declarations, median(save_ms));
  figures.record(kBytes, declarations, median(bytes) / 1e6);
  state.counters["open_ms"] = median(open_ms);
  state.counters["save_ms"] = median(save_ms);
  state.counters["read_MB"] = median(bytes) / 1e6;
}

// Keys for the list, and the time of each wait for one: the list is on the screen when
// the program waits for the operator.
class TimedKeys : public screen::Backend {
 public:
  std::deque<core::Key> keys;
  std::vector<Clock::time_point> waits;   // when each key was asked for
  std::vector<Clock::time_point> handed;  // when each was handed over
  void present(const screen::Frame&) override {}
  std::optional<core::Key> read_key(int, bool idle) override {
    if (!idle) return std::nullopt;  // a look for Esc during work
    waits.push_back(Clock::now());
    if (keys.empty()) throw screen::ScriptExhausted{};
    core::Key k = keys.front();
    keys.pop_front();
    handed.push_back(Clock::now());
    return k;
  }
  void bell() override {}
  void clear_typeahead() override {}
  void clipboard_set(const std::string&) override {}
  std::optional<std::string> clipboard_get() override { return std::nullopt; }
};

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The chooser's list of clients (F2 in the chooser): IMP09 opened, the list drawn with
// its footer of counts; then F1 (the names' order) and F2 (the CPFs' again).
void BM_ClientList(benchmark::State& state, int declarations) {
  const std::string f = bench::working_copy(declarations);
  storage::QuietReporter reporter;
  core::Clock clock;
  {
    storage::Database db(reporter, {f, f, "01"});
    db.ABERTURA(66);  // the status names the list shows come with the program: made once here
  }
  std::vector<double> open_ms, switch_ms;
  for (auto _ : state) {
    TimedKeys keys;
    keys.keys = {core::Key(core::Key::F1), core::Key(core::Key::F2), core::Key(core::Key::Esc)};
    screen::Console con(keys, clock);
    screen::Ui ui(con);
    storage::Database db(reporter, {f, f, "01"});
    auto start = Clock::now();
    if (!db.ABERTURA(9)) return state.SkipWithError("IMP09 did not open");
    screen::Lookups lookups(ui, db);
    screen::LookupRequest request("M->CPF");
    request.order = 1;
    lookups.GERAL(request);
    if (keys.waits.size() != 3) return state.SkipWithError("the list did not wait for its keys");
    open_ms.push_back(ms_between(start, keys.waits[0]));
    for (size_t i = 1; i < keys.waits.size(); ++i) switch_ms.push_back(ms_between(keys.handed[i - 1], keys.waits[i]));
  }
  figures.record(kList, declarations, median(open_ms));
  figures.record(kSwitch, declarations, median(switch_ms));
  state.counters["open_ms"] = median(open_ms);
  state.counters["switch_ms"] = median(switch_ms);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = bench::bench_sizes(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  figures.define(kOpen, "ms", bench::Target{bench::Target::AtMost, 10, 1.5});
  figures.define(kSave, "ms", bench::Target{bench::Target::AtMost, 20, 1.5});
  figures.define(kBytes, "MB");
  figures.define(kList, "ms", bench::Target{bench::Target::AtMost, 10});
  figures.define(kSwitch, "ms");
  for (int n : sizes) {
    benchmark::RegisterBenchmark(("BM_OpenAndSaveOneDeclaration/" + std::to_string(n)).c_str(),
                                 BM_OpenAndSaveOneDeclaration, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(7);
    benchmark::RegisterBenchmark(("BM_ClientList/" + std::to_string(n)).c_str(), BM_ClientList, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(7);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.note("times are medians; bytes: what read calls asked for (rchar of /proc/self/io), cache or disk");
  figures.print(sizes);
  bench::remove_working_copies();
  return 0;
}
