// Screen 10: the balance of the year's receipts and expenses.
#include "declaration/screen_run.h"

namespace vormel::declaration {

core::Key balance_screen(ScreenRun& run) { return run.ui.con.read_key(); }  // the frame as drawn, for now

}  // namespace vormel::declaration
