// The screens of this file are drawn with their frames; their lists and forms come with
// the sections they edit.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key persons_screen(ScreenRun& run) { return run.ui.con.read_key(); }

}  // namespace vormel::declaration
