// Screens 6 (identification) and 11 (status and notes).
#include "core/cp850_literal.h"
#include "declaration/consistency_run.h"
#include "declaration/screen_run.h"
#include "entry/identification_form.h"

namespace vormel::declaration {

using core::Key;
using namespace core::literals;

Key identification_screen(ScreenRun& run) {
  const Key k = entry::identification_form(run.forms, run.frame);
  // The rural screens follow the annex as it was just marked.
  run.walk.rural = run.vars().text("TEMRURAL") == "S";
  return k;
}

Key notes_screen(ScreenRun& run) {
  // The notes open with the problems of a check made now.
  check_open_declaration(run.ui, run.db, run.workspace, 3);
  // The notes kept so far are shown under the status while its fields are typed; Enter
  // after its last field goes on to them.
  if (std::optional<entry::Section> notes = entry::section_definition(11, run.lists, 0)) {
    notes->display_only = true;
    entry::EDITA(run.ui, run.db, *notes, run.lists);
  }
  Key k = entry::status_form(run.forms, run.frame);
  if (k == Key(Key::Enter)) {
    run.ui.con.status_text(std::string("Anote informações. INS=Inclui ALT L inclui n linhas. Ctrl Enter vai p/ erro."_cp));
    k = entry::EDITA(run.ui, run.db, 11, run.lists, 0);
    follow_pending_jump(run);
  }
  return k;
}

}  // namespace vormel::declaration
