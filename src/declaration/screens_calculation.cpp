// Screen 7: the calculation of the tax under the declaration's model. The figures are
// those the computation wrote; the screen edits the few typed lines, the number of
// quotas, the model and the simulator, and computes again after each of them.
#include "core/cp850_literal.h"
#include "declaration/screens_calculation.h"
#include "entry/form.h"
#include "entry/form_checks.h"
#include "entry/monthly_detail.h"
#include "entry/screen_frames.h"
#include "entry/validation.h"
#include "tax/model_choice.h"
#include "tax/simulator.h"

namespace vormel::declaration {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;
using namespace calculation;

namespace {

// The questions of the screen (switch the model, open the simulator) start as "N".
constexpr const char* kSwitchQuestion = "PERG_MUDA";
constexpr const char* kSimulatorQuestion = "PERG_SIMUL";
// The complementary tax is the second field of either model's form.
constexpr size_t kComplementaryField = 1;

Decimal amount(const Value& v) { return core::is_number(v) ? std::get<Decimal>(v) : Decimal(0); }

bool simplified(const core::Record& v) { return v.text("USAPADRAO") != "N"; }

// MRODAPE(7).
std::string message_line(const core::Record& v) {
  return simplified(v) ? std::string("Ctrl S=Muda para completo")
                       : std::string("Ctrl S=Muda p/simplificado [Ctrl Enter]=Preenche valores mensais [ESC] Tela inicial "_cp);
}

struct Pass {
  ScreenRun& run;
  entry::Frame frame;
  Outcome outcome;
  bool switched = false;  // LTROCOU: the model was switched on this pass

  core::Record& v() { return run.vars(); }

  // MUDA: once per pass; a final espólio or an exit declaration stays complete.
  bool MUDA() {
    if (switched) return false;
    const auto refusal = tax::model_switch_refusal(v());
    if (!refusal.empty()) {
      screen::AVISOSN(run.ui, refusal, 0);
      return false;
    }
    v().set_text("USAPADRAO", simplified(v()) ? "N" : "S");
    switched = true;
    // The other model's figures at once: nothing of the one left stays in the variables.
    outcome = recompute(run);
    return true;
  }

  void again() {
    outcome = recompute(run);
    show_figures(run, frame, outcome);
    show_notices(run, outcome);
  }
};

// The fields of the simplified summary and its simulation box.
void simplified_fields(Pass& p, entry::Form& form) {
  core::Record& v = p.v();
  ScreenRun& run = p.run;
  form.add({22, 76, kSwitchQuestion, "@!", 1, 0, [&p, &form](Value& x) {
              if (!entry::accepted_by(p.run.forms, entry::ESIMOUNAO(entry::text_of(x)))) return false;
              if (entry::text_of(x) == "S" && p.MUDA()) form.stop();
              return true;
            }});
  form.add({16, 49, "I13_31", kMoney});
  form.add({17, 49, "I13_33", kMoney});
  form.add({21, 24, "QTD_QUOTA", "@Z 9", 0, 0, nullptr, [&v] { return tax::VE_QUOT(v); }});
  // SIMUL(2): the income whose simplified declaration leaves the tax wished.
  form.add({3, 66, "NSIMPOSTO", kSimulated, kSimulatedWidth, 2, [&v, &run, &p](Value& x) {
              const tax::Inverse r = tax::inverse_simplified(v, core::Money::from(amount(x)));
              if (!r.income) {
                screen::AVISOSN(run.ui, r.refusal, 0);
                return false;
              }
              v.set_money("NSRECEITA", *r.income);
              put(run, p.frame, 6, 66, money_text(v.number("NSRECEITA"), kSimulated));
              return true;
            }});
  // SIMUL(4), the reverse: what a simplified declaration with that income leaves to pay.
  form.add({6, 66, "NSRECEITA", kSimulated, kSimulatedWidth, 2, [&v, &run, &p](Value& x) {
              v.set_money("NSIMPOSTO", tax::simplified_balance_of_income(v, core::Money::from(amount(x))));
              put(run, p.frame, 3, 66, money_text(v.number("NSIMPOSTO"), kSimulated));
              return true;
            }});
}

// The fields of the complete model, in the order the form takes them.
void complete_fields(Pass& p, entry::Form& form) {
  core::Record& v = p.v();
  form.add({22, 76, "USAPADRAO", "@!", 1, 0,
            [&p, &form](Value& x) {
              if (!entry::accepted_by(p.run.forms, entry::ESIMOUNAO(entry::text_of(x)))) return false;
              if (entry::text_of(x) == "S") {
                // The switch is MUDA's to make: the field keeps the model until then.
                x = Value(std::string("N"));
                if (p.MUDA()) {
                  x = Value(std::string("S"));
                  form.stop();
                }
              }
              return true;
            },
            [&v] { return !tax::final_or_exit(v); }});
  form.add({13, 65, "I13_31", kMoney});
  // Tax paid abroad only with income from abroad; its limit is the computation's.
  form.add({14, 65, "I13_32", kMoney, 0, 0, nullptr,
            [&v] { return (v.money("I13_49") + v.money("I13_50")) > core::Money(); }});
  form.add({15, 65, "I13_33", kMoney});
  form.add({19, 44, "QTD_QUOTA", "@Z 9", 0, 0, nullptr, [&v] { return tax::VE_QUOT(v); }});
  form.add({22, 11, kSimulatorQuestion, "@!", 1, 0,
            [&p](Value& x) {
              const std::string answer = entry::text_of(x);
              if (answer == "N") return true;
              if (answer != "S") {
                screen::AVISOSN(p.run.ui,
                                std::vector<std::string>{"Digite S (sim) ou N (não) se deseja simular   "_cp.data(),
                                                         "o imposto devido colocando novo abatimento ou "_cp.data(),
                                                         "fazer um cálculo inverso informando o imposto"_cp.data()},
                                0);
                return false;
              }
              FAZINVER(p.run);
              x = Value(std::string("N"));
              return true;
            },
            [&v] { return !tax::final_or_exit(v); }});
}

// The lines whose change moves the tax: the computation runs again when one is left.
bool moves_the_tax(const std::string& var) {
  return var == "I13_31" || var == "I13_32" || var == "I13_33" || var == "QTD_QUOTA" || var == "USAPADRAO";
}

}  // namespace

Key calculation_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  // The simulator's figures live only while the screen is open.
  for (const char* n : {"NSRECEITA", "NSDEDUCAO", "NSIMPOSTO"}) v.set_number(n, Decimal(0).rescaled(2));
  std::string drawn = simplified(v) ? "S" : "N";
  entry::Frame frame = run.frame;
  Outcome first = recompute(run);
  show_notices(run, first);
  size_t start = 0;
  for (;;) {
    // A final espólio or an exit declaration is complete.
    if (tax::final_or_exit(v)) v.set_text("USAPADRAO", "N");
    if ((simplified(v) ? "S" : "N") != drawn) {
      frame = entry::calculation_frame(v);
      entry::draw_frame(run.ui, frame);
      drawn.assign(1, simplified(v) ? 'S' : 'N');
      start = 0;
    }
    Pass pass{run, frame, recompute(run)};
    v.set_text(kSwitchQuestion, "N");
    v.set_text(kSimulatorQuestion, "N");
    show_figures(run, frame, pass.outcome);
    run.ui.con.status_text(message_line(v));

    entry::Form form(run.ui, v, frame.top(), frame.left());
    form.ending_keys = [&run](Key k) {
      return (run.forms.ending_keys && run.forms.ending_keys(k)) || k == Key::ctrl('S');
    };
    // Alt+U: the converter on the money fields (on I13_31 the form says to use Ctrl+Enter).
    form.converter = run.forms.converter;
    form.accepted = [&](const std::string& var) {
      if (run.forms.accepted) run.forms.accepted(var);
      if (!pass.switched && moves_the_tax(var)) pass.again();
    };
    if (simplified(v)) simplified_fields(pass, form);
    else complete_fields(pass, form);
    form.show();
    const Key k = form.read(start);
    start = 0;
    if (run.forms.leaving() || k == Key(Key::Esc)) return k;
    if (pass.switched) continue;  // the other model's screen
    if (k == Key::ctrl('S')) {
      if (!pass.MUDA()) start = form.field_in_hand();
      continue;
    }
    if (k == Key(Key::Enter | Key::Ctrl)) {
      start = form.field_in_hand();
      // Only the complementary tax has a converter here: the months in reais and dollars.
      if (start != kComplementaryField) continue;
      if (auto total = entry::monthly_converter(run.ui, run.lists, v.number("I13_31"), 1)) {
        v.set_number("I13_31", total->rescaled(2));
        if (run.forms.accepted) run.forms.accepted("I13_31");
      }
      continue;
    }
    if (run.forms.ending_keys && run.forms.ending_keys(k)) return k;
    if (k == Key(Key::PgUp) || k == Key(Key::PgDn)) return k;
    // Enter past the last field: the screen again from its first field.
  }
}

}  // namespace vormel::declaration
