// Screen 3: exempt and non-taxable income (item 31) and income taxed exclusively at
// source (item 32). Most lines come from the income rows of screen 1 and are only shown;
// the insurance capital (02), the capital-gain exemptions (04, through their own window)
// and the lines 21 to 23 are typed here. The totals follow every accepted line, and the
// declaration is computed again when the screen is left.
#include <initializer_list>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "declaration/screen_run.h"
#include "declaration/value_screens.h"
#include "entry/form.h"
#include "entry/screen_frames.h"
#include "screen/colour.h"
#include "tax/computation.h"

namespace vormel::declaration {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr const char* kMoney = "@Ez 999,999,999.99";
// The capital-gain window's columns are 14 wide.
constexpr const char* kGainMoney = "@Ez 99,999,999.99";
constexpr int kValueColumn = 65;
constexpr int kGainWindow = 4;

// The computation's steps that only add up memory variables (CALC 3: the exempt and
// exclusive totals; CALC 5: the capital-gain exemption's parts into I3_04).
void add_up(core::Record& vars, std::initializer_list<int> kinds) {
  tax::DeclarationData d;
  d.vars = std::move(vars);
  tax::Computation computation(d);
  for (int kind : kinds) computation.CALC(kind);
  vars = std::move(d.vars);
}

// CALC(7, 0) on the whole declaration as the working copies hold it.
void annual_computation(ScreenRun& run) {
  tax::DeclarationData d = run.workspace.data();
  d.today = run.ui.con.clock().today();
  tax::Computation computation(d);
  computation.CALC(3);
  computation.CALC(7);
  run.workspace.take_results(d);
}

void say(ScreenRun& run, int top, int left, int row, int col, const std::string& var, const char* picture) {
  run.ui.con.grid().write(top + row, left + col, core::TRANSFORM(Value(run.vars().number(var)), picture),
                          screen::attr_of(screen::colour_part(run.ui.con.colour, 0)));
}

// While the capital-gain window is open the declaration's hot keys and bar wait.
struct HotKeysSuspended {
  explicit HotKeysSuspended(screen::Console& c) : con(c), menu(c.menu_enabled) {
    con.suspend_hot_keys(true);
    con.menu_enabled = false;
  }
  ~HotKeysSuspended() {
    con.suspend_hot_keys(false);
    con.menu_enabled = menu;
  }
  screen::Console& con;
  bool menu;
};

// The window "Ganhos de capital": the exemptions typed (small-value goods, the only
// property, the reduction on property, foreign currency) beside those the capital-gain
// operations computed; I3_04 is always the sum of both, also when the window is left
// with Esc, so that the line never disagrees with its parts.
void capital_gains_window(ScreenRun& run) {
  core::Record& v = run.vars();
  HotKeysSuspended suspended(run.ui.con);
  const entry::Frame frame = entry::capital_gain_summary_frame();
  entry::draw_frame(run.ui, frame);
  auto show_computed = [&] {
    const char* computed[] = {"I3_04GCPVC", "I3_04UNICC", "I3_04REDUC"};
    for (int i = 0; i < 3; ++i) say(run, frame.top(), frame.left(), 1 + i, 52, computed[i], kGainMoney);
    say(run, frame.top(), frame.left(), 6, 37, "I3_04D", kGainMoney);
    say(run, frame.top(), frame.left(), 6, 52, "I3_04C", kGainMoney);
  };
  add_up(v, {5});
  entry::Form form(run.ui, v, frame.top(), frame.left());
  form.accepted = [&](const std::string& var) {
    add_up(v, {5});
    show_computed();
    if (run.forms.accepted) run.forms.accepted(var);
  };
  int row = 1;
  for (const char* typed : {"I3_04GCPV", "I3_04UNIC", "I3_04REDU", "I3_04EXTR"}) form.add({row++, 37, typed, kGainMoney});
  form.show();
  show_computed();
  form.read();
  add_up(v, {5, 3});
  screen::FECHAJAN(run.ui, kGainWindow);
}

Key exempt_lines(ScreenRun& run) {
  core::Record& v = run.vars();
  const int top = run.frame.top(), left = run.frame.left();
  auto show_total = [&] { say(run, top, left, 24, kValueColumn, "I13_44", kMoney); };
  for (int n = 1; n <= kExemptLines; ++n) say(run, top, left, n - 1, kValueColumn, exempt_line(n), kMoney);
  show_total();

  entry::Form form(run.ui, v, top, left);
  form.ending_keys = run.forms.ending_keys;
  form.converter = run.forms.converter;
  form.accepted = [&](const std::string& var) {
    add_up(v, {3});
    show_total();
    if (run.forms.accepted) run.forms.accepted(var);
  };
  for (int n : kTypedExemptLines) {
    entry::FormField field(n - 1, kValueColumn, exempt_line(n), kMoney);
    if (n == 4)
      field.valid = [&](Value& value) {
        // What the line holds is the sum of the window's parts.
        capital_gains_window(run);
        value = Value(v.number("I3_04"));
        return true;
      };
    form.add(std::move(field));
  }
  return form.read();
}

// Nothing is typed on the exclusive lines: they come from the income rows. The screen
// waits for a key that leaves it (Alt+W saves on the way, as everywhere).
Key exclusive_lines(ScreenRun& run) {
  const int top = run.frame.top(), left = run.frame.left();
  for (int n = 1; n <= kExclusiveLines; ++n) say(run, top, left, n, kValueColumn, exclusive_line(n), kMoney);
  say(run, top, left, 11, kValueColumn, "I13_45", kMoney);
  for (;;) {
    const Key k = run.ui.con.read_key();
    if (run.forms.leaving() || k == Key(Key::Esc) || k == Key(Key::Tab) || k == Key(Key::Tab | Key::Shift)) return k;
    if (run.forms.ending_keys && run.forms.ending_keys(k)) return k;
  }
}

}  // namespace

Key exempt_screen(ScreenRun& run) {
  run.ui.con.status_text("TAB Proxima pagina ");
  add_up(run.vars(), {5, 3});
  const Key k = run.walk.OPCIR_1 == 32 ? exclusive_lines(run) : exempt_lines(run);
  if (!run.forms.leaving()) annual_computation(run);
  return k;
}

}  // namespace vormel::declaration
