// Screens 12 to 17: the rural activity. The properties (12), the rural assets (16) and
// the rural debts (17) are lists; the monthly receipts and expenses (13) are a grid of the
// matrix editor, and the result (14) and the herd (15) are forms of their own: those
// three show their frames until they are built.
#include "core/cp850_literal.h"
#include "declaration/screen_run.h"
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
    case 14: return rural_result_screen(run);
    case 15: return herd_screen(run);
    default: return run.ui.con.read_key();  // 13: the frame as drawn
  }
}

}  // namespace vormel::declaration
