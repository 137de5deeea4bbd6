// Screen 8: capital gains.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key gains_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

}  // namespace vormel::declaration
