// Screen 9: variable income (the stock market's monthly results).
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key variable_income_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

}  // namespace vormel::declaration
