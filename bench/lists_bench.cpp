// The item editor over a long list: the livro-caixa of one declaration (section 18, the
// dated expenses of the IMP02 working copy) with 500 and 5,000 entries, headless. Each
// figure is the time from a key to the next wait for one, the list redrawn: opening the
// list, a page down, and a new entry appended on the blank line (typed, confirmed,
// written, the rows read again). Target at 5,000 entries: each at most 5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "entry/item_editor.h"
#include "figures.h"
#include "screen/console.h"
#include "screen/key_script.h"
#include "screen/ui.h"
#include "storage/catalogue.h"
#include "storage/database.h"

namespace {

using namespace vormel;
using Clock = std::chrono::steady_clock;
using core::Key;

bench::Figures figures;
const char* const kOpen = "open the list";
const char* const kPage = "a page down";
const char* const kAppend = "append an entry";
constexpr const char* kCpf = "11144477735";
constexpr int kOthers = 20;

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Keys for the list, and when each was asked for and handed over.
class TimedKeys : public screen::Backend {
 public:
  std::deque<Key> keys;
  std::vector<Clock::time_point> waits, handed;
  void present(const screen::Frame&) override {}
  std::optional<Key> read_key(int, bool idle) override {
    if (!idle) return std::nullopt;
    waits.push_back(Clock::now());
    if (keys.empty()) throw screen::ScriptExhausted{};
    Key k = keys.front();
    keys.pop_front();
    handed.push_back(Clock::now());
    return k;
  }
  void bell() override {}
  void clear_typeahead() override {}
  void clipboard_set(const std::string&) override {}
  std::optional<std::string> clipboard_get() override { return std::nullopt; }
};

// A working copy of IMP02 with `entries` livro-caixa entries of the holder after a few
// rows of other kinds (his incomes from legal entities), in work area 22.
std::string make_copy(int entries) {
  const std::string folder = std::filesystem::temp_directory_path() / ("vormel-lists-" + std::to_string(entries));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string base = folder + "/TMP_0201";
  storage::Table::create(base + ".DBF", storage::layout_of(2));
  storage::QuietReporter reporter;
  storage::Database db(reporter, {folder + "/", folder + "/", "01"});
  db.ABREARQ("22", true, base, "CPF");
  storage::WorkArea& a = db.area(22);
  for (int i = 0; i < entries + kOthers; ++i) {
    const bool entry = i >= kOthers;
    a.try_append(a.new_record({{"CPF", std::string(kCpf)},
                               {"I1_1", std::string(entry ? "L" : "J")},
                               {"I1_11", std::string("S")},
                               {"TIPOCR", std::string(entry ? "D" : " ")},
                               {"I1_2", "DESPESA " + std::to_string(i)},
                               {"DT_LC", *core::Date::from_ymd(2015, 1 + i % 12, 1 + i % 28)},
                               {"I1_4", core::Decimal(100 + i)}}));
    a.unlock();
  }
  return base;
}

void BM_LivroCaixa(benchmark::State& state, int entries) {
  const std::string base = make_copy(entries);
  const std::string folder = base.substr(0, base.rfind('/') + 1);
  storage::QuietReporter reporter;
  core::Clock clock;
  storage::Database db(reporter, {folder, folder, "01"});
  if (!db.ABREARQ("22", true, base, "CPF")) return state.SkipWithError("the copy did not open");
  core::Record vars;
  vars.set_text("I1_11", "S");
  entry::EditContext ctx;
  ctx.cpf = kCpf;
  ctx.vars = &vars;
  ctx.declaration = true;
  std::vector<double> open_ms, page_ms, append_ms;
  for (auto _ : state) {
    TimedKeys keys;
    // A page down; to the blank line; a date typed and confirmed; out.
    keys.keys = {Key(Key::PgDn), Key(Key::PgDn | Key::Ctrl), Key(Key::Down)};
    for (char c : std::string("15072015")) keys.keys.push_back(Key::ch(static_cast<unsigned char>(c)));
    keys.keys.push_back(Key(Key::Enter));
    keys.keys.push_back(Key(Key::Esc));
    screen::Console con(keys, clock);
    screen::Ui ui(con);
    const auto start = Clock::now();
    entry::EDITA(ui, db, 18, ctx, 4);
    if (keys.waits.size() != 13) return state.SkipWithError("the list did not wait for its keys");
    open_ms.push_back(ms_between(start, keys.waits[0]));
    page_ms.push_back(ms_between(keys.handed[0], keys.waits[1]));
    append_ms.push_back(ms_between(keys.handed[11], keys.waits[12]));  // after Enter on the date
  }
  figures.record(kOpen, entries, median(open_ms));
  figures.record(kPage, entries, median(page_ms));
  figures.record(kAppend, entries, median(append_ms));
  state.counters["open_ms"] = median(open_ms);
  state.counters["page_ms"] = median(page_ms);
  state.counters["append_ms"] = median(append_ms);
  db.close_all();
  std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = {500, 5000};
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const char* name : {kOpen, kPage, kAppend})
    figures.define(name, "ms", bench::Target{bench::Target::AtMost, 5, 0, 5000});
  for (int n : sizes)
    benchmark::RegisterBenchmark(("BM_LivroCaixa/" + std::to_string(n)).c_str(), BM_LivroCaixa, n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  figures.note("sizes here are the entries of the list (the copy holds 20 income rows of another kind besides)");
  figures.note("times are medians, from the key handed over to the next wait for a key, the list redrawn");
  figures.print(sizes);
  return 0;
}
