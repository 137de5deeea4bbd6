// Screens 14 and 15: the rural result and the herd.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key rural_result_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

core::Key herd_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

}  // namespace vormel::declaration
