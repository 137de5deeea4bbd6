// Screen 2: income from individuals (items 21, 22): the monthly grid and its entry rows.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key individuals_screen(ScreenRun& run) { return run.ui.con.read_key(); }

}  // namespace vormel::declaration
