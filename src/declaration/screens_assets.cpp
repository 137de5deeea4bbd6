// Screen 5 (assets and debts; the spouse, espólio and saída forms) and the zoom screens
// 22 and 23.
#include "core/cp850_literal.h"
#include "declaration/screen_run.h"
#include "entry/identification_form.h"
#include "entry/sections_assets.h"
#include "tax/computation.h"

namespace vormel::declaration {

using core::Key;
using namespace core::literals;

namespace {

const Key kTab(Key::Tab);
const Key kBackTab(Key::Tab | Key::Shift);

// The totals of both lists and the patrimonial variation, after either list changed.
void recompute(ScreenRun& run) {
  entry::FI7_T(run.db, run.vars());
  entry::FI8_T(run.db, run.vars());
  tax::DeclarationData d = run.workspace.data();
  tax::Computation(d).FI10_1();
  run.workspace.take_results(d);
}

// One of the lists drawn as it is, its current row marked, while the other is edited.
void show_list(ScreenRun& run, int section) {
  if (std::optional<entry::Section> s = entry::section_definition(section, run.lists)) {
    s->display_only = true;
    entry::EDITA(run.ui, run.db, *s, run.lists);
  }
}

// MUDATEL12 (Alt+Z) and MUDATEL14 (Alt+X): the list of screen 5 the key came from,
// zoomed on screen 22 or alone on screen 23; the walk goes on from there.
bool zoom_from(ScreenRun& run, int section, const Key& k) {
  const bool assets = section == 5;
  if (k == Key::alt('Z')) {
    run.walk.TELA = 22;
    run.walk.OPCIR_1 = assets ? 54 : 55;
  } else if (k == Key::alt('X')) {
    run.walk.TELA = 23;
    run.walk.OPCIR_1 = assets ? 52 : 53;
  } else {
    return false;
  }
  run.walk.TECLAMUDA = true;
  return true;
}

}  // namespace

Key assets_screen(ScreenRun& run) {
  const int item = run.walk.OPCIR_1;
  if (item >= 56 && item <= 58) return entry::estate_forms(run.forms, item);
  // The debts are shown under the assets, which are edited first; Tab goes on to the
  // debts and Shift+Tab from the debts back to the assets.
  int section = 5;
  show_list(run, 6);
  Key k;
  for (;;) {
    k = entry::EDITA(run.ui, run.db, section, run.lists);
    recompute(run);
    if (run.forms.leaving()) break;
    if (section == 5 && k == kTab) {
      show_list(run, 5);
      section = 6;
      continue;
    }
    if (section == 6 && k == kBackTab) {
      show_list(run, 6);
      section = 5;
      continue;
    }
    zoom_from(run, section, k);
    break;
  }
  run.ui.con.status_text(std::string("Alt F1=Tela Aux. Alt +=Todos campos "_cp));
  return k;
}

Key zoom_screen(ScreenRun& run) {
  // Screen 22 zooms the assets (items 51, 52, 54) or the debts (53, 55); screen 23 shows
  // the assets only (52, 51) or the debts only (53).
  const int item = run.walk.OPCIR_1;
  const bool debts = item == 53 || item == 55;
  const int section = run.walk.TELA == 22 ? (debts ? 9 : 8) : (debts ? 23 : 22);
  const Key k = entry::EDITA(run.ui, run.db, section, run.lists);
  recompute(run);
  return k;
}

}  // namespace vormel::declaration
