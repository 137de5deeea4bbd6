// What one screen of the declaration works with while it runs (GTELA): the toolkit, the
// tables, the declaration's variables and working copies, the lists' state, the forms'
// environment, the walk, and the frame drawn for it. Each screen (or family of screens)
// has its routine in a file of its own; it gives the key that ended it, which chooses
// the next screen (Tab, Shift+Tab, Esc, a function key).
#pragma once
#include "core/keys.h"
#include "declaration/screen_walk.h"
#include "declaration/workspace.h"
#include "entry/form_env.h"
#include "entry/frame.h"
#include "entry/item_editor.h"
#include "screen/ui.h"
#include "storage/database.h"

namespace vormel::declaration {

struct ScreenRun {
  screen::Ui& ui;
  storage::Database& db;
  Workspace& workspace;
  entry::EditContext& lists;  // the item editor's state while the declaration is open
  entry::FormEnv& forms;      // the single-record forms' environment
  Walk& walk;                 // TELA and OPCIR_1 of this screen
  const entry::Frame& frame;  // as drawn
  core::Record& vars() { return workspace.vars; }
};

// Screen 1: income from legal entities (items 11 to 14) and screen 2: income from
// individuals (items 21, 22).
core::Key income_screen(ScreenRun& run);
core::Key individuals_screen(ScreenRun& run);
// Screen 3: exempt and exclusively taxed income (items 31, 32).
core::Key exempt_screen(ScreenRun& run);
// Screen 4: dependants, alimentandos, payments, direct donations, heirs (items 41 to 45);
// the direct donations (44) have a form of their own.
core::Key persons_screen(ScreenRun& run);
core::Key donations_screen(ScreenRun& run);
// Screen 5: assets and debts (51), spouse, espólio, saída (56 to 58); the zoom screens
// 22 and 23.
core::Key assets_screen(ScreenRun& run);
core::Key zoom_screen(ScreenRun& run);
// Screens 6 and 11: identification; status and notes.
core::Key identification_screen(ScreenRun& run);
core::Key notes_screen(ScreenRun& run);
// After the notes list: the screen of a pending item chosen there with Ctrl+Enter becomes
// the next one (with what its menu item sets); false when none was chosen.
bool follow_pending_jump(ScreenRun& run);
// Screens 7 to 10: calculation, capital gains, variable income, balance.
core::Key calculation_screen(ScreenRun& run);
core::Key gains_screen(ScreenRun& run);
core::Key variable_income_screen(ScreenRun& run);
core::Key balance_screen(ScreenRun& run);
// Screens 12 to 17: the rural activity; the result (14) and the herd (15) are forms.
core::Key rural_screen(ScreenRun& run);
core::Key rural_result_screen(ScreenRun& run);
core::Key herd_screen(ScreenRun& run);

}  // namespace vormel::declaration
