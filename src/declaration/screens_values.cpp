// The screens of this file are drawn with their frames; their lists and forms come with
// the sections they edit.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key exempt_screen(ScreenRun& run) { return run.ui.con.read_key(); }

core::Key calculation_screen(ScreenRun& run) { return run.ui.con.read_key(); }

core::Key gains_screen(ScreenRun& run) { return run.ui.con.read_key(); }

core::Key variable_income_screen(ScreenRun& run) { return run.ui.con.read_key(); }

core::Key balance_screen(ScreenRun& run) { return run.ui.con.read_key(); }

}  // namespace vormel::declaration
