// Screen 1: income from legal entities (items 11 to 14).
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key income_screen(ScreenRun& run) { return run.ui.con.read_key(); }

}  // namespace vormel::declaration
