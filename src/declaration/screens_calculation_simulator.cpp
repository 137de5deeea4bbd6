// Screen 7: the simulator of the complete model (FAZINVER), in its small window: the
// tax with a new deduction (mode 1) and the income a wished tax needs (mode 3).
#include "core/cp850_literal.h"
#include "declaration/screens_calculation.h"
#include "entry/form.h"
#include "entry/form_checks.h"
#include "entry/screen_frames.h"
#include "tax/simulator.h"

namespace vormel::declaration::calculation {

using core::Decimal;
using core::Key;
using core::Value;

namespace {

Decimal amount(const Value& v) { return core::is_number(v) ? std::get<Decimal>(v) : Decimal(0); }

}  // namespace

void FAZINVER(ScreenRun& run) {
  core::Record& v = run.vars();
  const entry::Frame frame = entry::simulator_frame();
  entry::draw_frame(run.ui, frame);
  // The fields go inside the window's border.
  const screen::Rect inside = screen::text_area(run.ui.windows[frame.window()]);
  const entry::Frame at(inside.top, inside.left, frame.width());
  auto show_results = [&] {
    put(run, at, 5, 5, money_text(v.number("NSIMPOSTO"), kSimulated));
    put(run, at, 8, 5, money_text(v.number("NSIMPOSTO"), kSimulated));
    put(run, at, 10, 5, money_text(v.number("NSRECEITA"), kSimulated));
  };
  entry::Form form(run.ui, v, inside.top, inside.left);
  // SIMUL(1): the tax to pay (or refund) with the new deduction.
  form.add({3, 5, "NSDEDUCAO", kSimulated, kSimulatedWidth, 2, [&](Value& x) {
              v.set_money("NSIMPOSTO", tax::simulate_new_deduction(v, core::Money::from(amount(x))));
              show_results();
              return true;
            }});
  // SIMUL(3): the income that gives the wished tax; a refund beyond the taxes paid is refused.
  form.add({8, 5, "NSIMPOSTO", kSimulated, kSimulatedWidth, 2, [&](Value& x) {
              const tax::Inverse r = tax::inverse_complete(v, core::Money::from(amount(x)));
              if (!r.income) {
                screen::AVISOSN(run.ui, r.refusal, 0);
                return false;
              }
              v.set_money("NSRECEITA", *r.income);
              show_results();
              return true;
            }});
  form.show();
  show_results();
  while (form.read() != Key(Key::Esc) && !run.forms.leaving()) {
  }
  screen::FECHAJAN(run.ui, frame.window());
}

}  // namespace vormel::declaration::calculation
