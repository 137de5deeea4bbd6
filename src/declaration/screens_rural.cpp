// Screens 12 to 17: the rural activity. The properties (12), the rural assets (16) and
// the rural debts (17) are lists; the monthly receipts and expenses (13) are a grid of the
// matrix editor, and the result (14) and the herd (15) are forms of their own.
#include "core/cp850_literal.h"
#include "declaration/screen_run.h"
#include "entry/matrix_editor.h"
#include "entry/sections_grids.h"
#include "entry/sections_rural.h"

namespace vormel::declaration {

using core::Key;
using namespace core::literals;

namespace {

Key properties_screen(ScreenRun& run) {
  entry::CALCRUR(run.db, run.lists, 12, 0);
  // Shift+Tab stays on the properties; any other way out leaves them.
  Key k;
  do {
    run.ui.con.status_text("<Esc> Tela inicial <Tab> Faturamento ");
    k = entry::EDITA(run.ui, run.db, entry::rural_properties_section(run.lists), run.lists);
  } while (k == Key(Key::Tab | Key::Shift) && !run.forms.leaving());
  return k;
}

// Screen 13: the receipts and expenses month by month, typed as totals or summed from
// the cash book; the months go back into the declaration's variables (the rural
// summary row is written from them at the save).
Key receipts_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  entry::Matrix grid = entry::REND_RURAL(v);
  entry::RuralCalls calls;
  calls.cash_book = [&run](char kind) { entry::cash_book_list(run.ui, run.db, run.lists, std::string(1, kind), 0); };
  calls.SOMA_RUR = [&run, &v](entry::Matrix& g) {
    entry::SOMA_RUR(run.db, run.lists, 2);
    g = entry::REND_RURAL(v);
  };
  calls.CALCRUR = [&run, &v](entry::Matrix& g) {
    entry::put_REND_RURAL(g, v);
    v.set("JA_CALC", false);
    entry::CALCRUR(run.db, run.lists, 13, 0);
  };
  entry::MatrixSection section = entry::rural_receipts_section(v, calls);
  const Key k = entry::MBROWSE(run.ui, grid, section, run.lists);
  entry::put_REND_RURAL(grid, v);
  return k;
}

Key assets_or_debts_screen(ScreenRun& run, bool debts) {
  entry::SOMA_DIV(run.db, run.lists, 1);
  const entry::Section s = debts ? entry::rural_debts_section(run.lists) : entry::rural_assets_section(run.lists);
  return entry::EDITA(run.ui, run.db, s, run.lists);
}

}  // namespace

Key rural_screen(ScreenRun& run) {
  switch (run.walk.TELA) {
    case 12: return properties_screen(run);
    case 16: return assets_or_debts_screen(run, false);
    case 17: return assets_or_debts_screen(run, true);
    case 13: return receipts_screen(run);
    case 14: return rural_result_screen(run);
    case 15: return herd_screen(run);
    default: return run.ui.con.read_key();
  }
}

}  // namespace vormel::declaration
