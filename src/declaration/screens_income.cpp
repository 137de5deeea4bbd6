// Screen 1: income from legal entities. Item 11 the holder's rows (section 1), 12 the
// holder's RRA rows (section 20), 13 the dependants' rows (section 2), 14 their RRA
// rows (section 20); 13 and 14 only with dependants. Tab and Shift+Tab go from item to
// item inside the screen; past the first or the last one, and with Esc or a hot key, the
// screen ends. The totals on the frame follow every change; at the end the whole
// declaration is computed again.
#include "core/text.h"
#include "declaration/screen_run.h"
#include "entry/screen_frames.h"

namespace vormel::declaration {

using core::Key;

namespace {

constexpr int kFrameWindow = 3;

bool has_dependants(storage::Database& db) {
  storage::WorkArea& persons = db.area(23);
  if (!persons.used()) return false;
  for (persons.go_top(); !persons.eof(); persons.skip())
    if (persons.number("CODIDEPEN") < core::Decimal(98)) return true;
  return false;
}

// The rows of the item: the kind (I1_1) and whose they are (I1_11), and the section.
int choose_item(core::Record& v, int item) {
  v.set_text("I1_1", item == 12 || item == 14 ? "A" : "J");
  v.set_text("I1_11", item <= 12 ? "S" : "N");
  switch (item) {
    case 12: case 14: return 20;
    case 13: return 2;
    default: return 1;
  }
}

}  // namespace

Key income_screen(ScreenRun& run) {
  // The lists compute the totals on the workspace's data, while this screen runs.
  run.lists.declaration_data = [&workspace = run.workspace] { return workspace.data(); };
  struct Forget {
    entry::EditContext& lists;
    ~Forget() { lists.declaration_data = nullptr; }
  } forget{run.lists};
  const bool dependants = has_dependants(run.db);
  const int last_item = dependants ? 14 : 12;
  int item = run.walk.OPCIR_1;
  if (item < 11 || item > last_item) item = 11;
  int drawn = run.walk.OPCIR_1;  // the item whose title the frame shows
  Key k;
  for (;;) {
    run.walk.OPCIR_1 = item;
    // Moving between the items only the title changes: the frame's text is written again
    // into the window it is in.
    if (item != drawn) screen::ESCRJAN(run.ui, kFrameWindow, entry::legal_entity_income_frame(item).window_text());
    drawn = item;
    const int section = choose_item(run.vars(), item);
    k = entry::EDITA(run.ui, run.db, section, run.lists);
    if (k == Key(Key::Tab) && item < last_item) {
      ++item;
      continue;
    }
    if (k == Key(Key::Tab | Key::Shift) && item > 11) {
      --item;
      continue;
    }
    break;
  }
  // CALC(1, 1): the declaration's figures follow what was typed.
  run.workspace.BALANCO(run.ui.con.clock().today());
  return k;
}

}  // namespace vormel::declaration
