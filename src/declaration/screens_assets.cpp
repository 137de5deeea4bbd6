// Screen 5 (assets and debts; the spouse, espólio and saída forms) and the zoom screens
// 22 and 23.
#include "core/cp850_literal.h"
#include "declaration/screen_run.h"
#include "entry/identification_form.h"

namespace vormel::declaration {

using core::Key;
using namespace core::literals;

Key assets_screen(ScreenRun& run) {
  const int item = run.walk.OPCIR_1;
  if (item >= 56 && item <= 58) return entry::estate_forms(run.forms, item);
  // The assets, with their totals on the frame's row; the debts come with their list.
  const Key k = entry::EDITA(run.ui, run.db, 5, run.lists);
  entry::FI7_T(run.db, run.vars());
  run.ui.con.status_text(std::string("Alt F1=Tela Aux. Alt +=Todos campos "_cp));
  return k;
}

Key zoom_screen(ScreenRun& run) { return run.ui.con.read_key(); }

}  // namespace vormel::declaration
