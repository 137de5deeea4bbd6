// Screen 7: the calculation of the tax under both models.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key calculation_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

}  // namespace vormel::declaration
