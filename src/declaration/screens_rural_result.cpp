// Screens 14 and 15: the rural result and the herd. Both are forms over the rural
// summary of the activity in hand (its IMP15 row, in the memory variables), repeated
// until Esc, a key that moves to another screen, or the declaration is left.
//
// The rural result's computations (CALCRUR, FI4R_04, FI6_10 and the herd's final stock)
// are the rural activity's; the forms call them at the moments below.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "declaration/screen_run.h"
#include "declaration/value_screens.h"
#include "entry/form.h"
#include "entry/form_checks.h"
#include "entry/sections_rural.h"
#include "screen/colour.h"
#include "tax/rural.h"

namespace vormel::declaration {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr const char* kMoney = "@Ez 999,999,999.99";
constexpr const char* kHeads = "@Ez 999,999";
constexpr int kValueColumn = 63;

// --- call points of the rural result's computation ---

// CALCRUR(14, 0): the result lines of screen 14 from the receipts, expenses and options.
void rural_result_recomputed(ScreenRun& run) { entry::CALCRUR(run.db, run.lists, 14, 0); }
// FI4R_04(1): the earlier losses typed; the compensation and the balance follow.
void earlier_losses_recomputed(ScreenRun& run) { entry::CALCRUR(run.db, run.lists, 14, 0); }
// FI6_10(1): the non-taxable result after the advances.
void non_taxable_result_recomputed(ScreenRun& run) { entry::CALCRUR(run.db, run.lists, 14, 0); }
// CALCRUR(15, species): the final stock of a species' row; false refuses the quantity
// typed (a final stock below zero).
bool herd_row_recomputed(ScreenRun& run, int species) {
  const tax::Herd herd = tax::herd_totals(run.vars());
  if (herd.negative[size_t(species - 1)]) {
    screen::AVISOSN(run.ui, std::string("Atenção! Estoque Final negativo"_cp), 0);
    return false;
  }
  entry::CALCRUR(run.db, run.lists, 15, species);
  return true;
}

// The final stock of each species, in the last column of the herd's frame.
void show_final_stocks(ScreenRun& run) {
  const tax::Herd herd = tax::herd_totals(run.vars());
  for (int species = 1; species <= int(kHerdSpecies.size()); ++species) {
    const HerdField f = herd_field(species, kHerdMovements);
    run.ui.con.grid().write(run.frame.top() + f.row, run.frame.left() + f.col + 8,
                            core::TRANSFORM(Value(core::Decimal(herd.final_stock[size_t(species - 1)])), kHeads),
                            screen::attr_of(screen::colour_part(run.ui.con.colour, 0)));
  }
}

bool abroad(const core::Record& v) { return v.text("ATV_BRASIL") == "N"; }

void say(ScreenRun& run, int row, int col, const std::string& var, const char* picture) {
  run.ui.con.grid().write(run.frame.top() + row, run.frame.left() + col,
                          core::TRANSFORM(Value(run.vars().number(var)), picture),
                          screen::attr_of(screen::colour_part(run.ui.con.colour, 0)));
}

// The computed lines of screen 14 (the typed ones are the form's). Abroad the first
// result is in dollars on the line "02" and the gross receipts and expenses are not shown.
void show_result_lines(ScreenRun& run) {
  say(run, 1, kValueColumn, "I4R_04", kMoney);
  if (abroad(run.vars())) {
    say(run, 5, 48, "I4R_01", kMoney);
  } else {
    say(run, 4, kValueColumn, "I4R_01", kMoney);
    say(run, 5, kValueColumn, "I4R_02", kMoney);
  }
  say(run, 6, kValueColumn, "I4R_03", kMoney);
  say(run, 7, kValueColumn, "I4R_06", kMoney);
  say(run, 8, kValueColumn, "I4R_05", kMoney);
  say(run, 9, kValueColumn, "I4R_07", kMoney);
  say(run, 12, kValueColumn, "I5_08", kMoney);
  say(run, 17, kValueColumn, "I6_10", kMoney);
}

bool ends_screen(ScreenRun& run, Key k) { return k != Key(Key::Enter) || run.forms.leaving(); }

}  // namespace

Key rural_result_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  rural_result_recomputed(run);
  run.ui.con.status_text("<Esc> Tela inicial <TAB>Rebanho | <SHIFT TAB> Faturamento ");
  entry::Form form(run.ui, v, run.frame.top(), run.frame.left());
  form.ending_keys = run.forms.ending_keys;
  form.converter = run.forms.converter;
  form.accepted = [&](const std::string& var) {
    show_result_lines(run);
    form.show();
    if (run.forms.accepted) run.forms.accepted(var);
  };
  // The earlier losses cannot be carried by a simplified declaration.
  form.add({1, kValueColumn, "I4R_04", kMoney, 0, 0,
            [&](Value&) {
              earlier_losses_recomputed(run);
              return true;
            },
            [&] { return v.text("USAPADRAO") == "N"; }});
  form.add({7, 56, abroad(v) ? "OPT_20E" : "OPT_20", "@!", 0, 0, [&](Value& x) {
              // Not answered yet and passed by a key that goes to another screen: it
              // stays unanswered rather than holding the operator on this screen.
              const Key last = run.ui.con.last_key();
              if (entry::text_of(x).empty() && run.forms.ending_keys && run.forms.ending_keys(last)) return true;
              const entry::Verdict verdict = twenty_percent_option(entry::text_of(x));
              if (!verdict.notice.empty()) run.forms.notice(verdict.notice);
              if (!verdict.ok) return false;
              v.set(abroad(v) ? "OPT_20E" : "OPT_20", x);
              rural_result_recomputed(run);
              return true;
            }});
  form.add({15, kValueColumn, "I5_09", kMoney, 0, 0, [&](Value& x) {
              v.set("I5_09", x);
              rural_result_recomputed(run);
              return true;
            }});
  form.add({16, kValueColumn, "I5_10", kMoney, 0, 0, [&](Value& x) {
              v.set("I5_10", x);
              non_taxable_result_recomputed(run);
              return true;
            }});
  Key k;
  do {
    show_result_lines(run);
    form.show();
    k = form.read();
  } while (!ends_screen(run, k));
  return k;
}

Key herd_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  run.ui.con.status_text(std::string("<Esc> Tela inicial <TAB/PgDn> Bens | <SHIFT+TAB> Cálculo "_cp));
  entry::Form form(run.ui, v, run.frame.top(), run.frame.left());
  form.ending_keys = run.forms.ending_keys;
  form.converter = run.forms.converter;
  form.accepted = [&](const std::string& var) {
    show_final_stocks(run);
    if (run.forms.accepted) run.forms.accepted(var);
  };
  for (int species = 1; species <= int(kHerdSpecies.size()); ++species)
    for (int movement = 1; movement <= kHerdMovements; ++movement) {
      const HerdField f = herd_field(species, movement);
      form.add({f.row, f.col, f.var, kHeads, 0, 0, [&run, &v, f, species](Value& x) {
                  // The row's final stock is worked out with the quantity as typed.
                  const Value* was = v.find(f.var);
                  const Value before = was ? *was : Value(core::Decimal(0));
                  v.set(f.var, x);
                  if (herd_row_recomputed(run, species)) return true;
                  v.set(f.var, before);
                  return false;
                }});
    }
  Key k;
  do {
    show_final_stocks(run);
    form.show();
    k = form.read();
  } while (!ends_screen(run, k));
  return k;
}

}  // namespace vormel::declaration
