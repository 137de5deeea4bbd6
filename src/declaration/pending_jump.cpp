// Ctrl+Enter on a pending item of the notes: the list has ended and the item's screen
// opens as its menu item would open it.
#include "declaration/screen_run.h"

namespace vormel::declaration {

bool follow_pending_jump(ScreenRun& run) {
  entry::EditContext& ctx = run.lists;
  const int screen = ctx.jump_screen, item = ctx.jump_item;
  ctx.jump_screen = ctx.jump_item = 0;
  if (screen < 1 || item == 0) return false;
  // Screens of the rural annex exist only with it.
  if (screen > run.walk.TELAMAX()) return false;
  core::Record& v = run.vars();
  switch (item) {
    case 11: case 12: v.set_text("I1_1", item == 11 ? "J" : "A"); v.set_text("I1_11", "S"); break;
    case 13: case 14: v.set_text("I1_1", item == 13 ? "J" : "A"); v.set_text("I1_11", "N"); break;
    case 81: v.set_number("TIPO_BEM", 1); break;
    case 91: v.set_text("DAY_TRADE", "1"); v.set_number("TIPO_BEM", 4); break;
    default: break;
  }
  run.walk.TELA = screen;
  run.walk.OPCIR_1 = item;
  run.walk.TECLAMUDA = true;
  return true;
}

}  // namespace vormel::declaration
