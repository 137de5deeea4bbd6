// Screen 3: exempt and non-taxable income (item 31) and income taxed exclusively at
// source (item 32).
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key exempt_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

}  // namespace vormel::declaration
