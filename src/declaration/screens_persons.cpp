// Screen 4: dependants (item 41), alimentandos (42), payments and donations (43), direct
// donations (44) and heirs (45). Each list runs in the screen's box; around it the persons
// are counted and the payments' computation is done again through the workspace.
#include <initializer_list>

#include "core/cp850_literal.h"
#include "declaration/screen_run.h"
#include "entry/persons.h"
#include "tax/computation.h"

namespace vormel::declaration {

using core::Key;
using namespace core::literals;

namespace {

// Every change of the persons or payments leaves the computation to be done again.
void mark_stale(ScreenRun& run) { run.vars().set("JA_CALC", false); }

// The computation's steps (CALC), in order, on the declaration as the working copies hold
// it, after the persons are counted (and numbered here, where no number is given twice);
// the results go back into the variables and rows.
void recompute(ScreenRun& run, std::initializer_list<int> steps) {
  entry::NRODP(run.db, &run.vars());
  tax::DeclarationData d = run.workspace.data();
  d.today = run.ui.con.clock().today();
  tax::Computation computation(d);
  computation.NRODP();
  for (int step : steps) computation.CALC(step);
  run.workspace.take_results(d);
}

// The number of dependants changed: the carnê-leão table is to be computed again
// (LEAO_CAL cleared, FDE_LEAO(1)). The monthly carnê-leão is computed elsewhere; this is
// where it is called once it exists.
void carne_leao_after_dependants(ScreenRun& run) { run.vars().set("LEAO_CAL", false); }

int dependants(ScreenRun& run) { return entry::NRODP(run.db, &run.vars()).N_DEPEN; }

Key dependants_list(ScreenRun& run) {
  const int before = dependants(run);
  mark_stale(run);
  recompute(run, {4});  // FDE_TUDO(2): the payments' aggregation, the carnê-leão left as it is
  const Key k = entry::EDITA(run.ui, run.db, 3, run.lists, 41);
  if (dependants(run) != before) carne_leao_after_dependants(run);
  // The monthly income of persons who are no longer dependants goes.
  entry::drop_monthly_rows_of_others(run.ui, run.db);
  return k;
}

Key payments_list(ScreenRun& run) {
  mark_stale(run);
  recompute(run, {4});
  const Key k = entry::EDITA(run.ui, run.db, 4, run.lists);
  mark_stale(run);
  return k;
}

Key heirs_list(ScreenRun& run) {
  if (run.vars().text("DECFINAL") != "S") {
    screen::AVISOSN(run.ui, "Preenchimento de Herdeiros so em declaracao Final", 0);
    return Key(Key::Esc);
  }
  entry::dependants_into_heirs(run.ui, run.db);
  return entry::EDITA(run.ui, run.db, 3, run.lists, 45);
}

}  // namespace

Key persons_screen(ScreenRun& run) {
  Key k;
  switch (run.walk.OPCIR_1) {
    case 42: k = entry::EDITA(run.ui, run.db, 3, run.lists, 42); break;
    case 43: k = payments_list(run); break;
    // The direct donations have their own form.
    case 44: k = donations_screen(run); break;
    case 45: k = heirs_list(run); break;
    default: k = dependants_list(run); break;
  }
  // The screen ends with the payments' aggregation and the annual computation (CALC(4, 1),
  // CALC(7, 0)) unless the declaration is being left.
  if (run.forms.leaving()) entry::NRODP(run.db, &run.vars());
  else recompute(run, {4, 7});
  return k;
}

}  // namespace vormel::declaration
