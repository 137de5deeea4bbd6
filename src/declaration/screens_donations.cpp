// Screen 4, item 44: the direct donations.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key donations_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

}  // namespace vormel::declaration
