#include "declaration/carne_leao_calls.h"

#include "core/text.h"
#include "entry/sections_grids.h"
#include "screen/ui.h"
#include "tax/carne_leao.h"
#include "tax/computation.h"

namespace vormel::declaration {

namespace {

// The grid's amounts as a table, and back (the month labels stay).
core::Record table_of(const entry::Matrix& grid) {
  core::Record t;
  entry::put_REC_MENSAL(grid, t);
  return t;
}

void into_grid(const core::Record& t, entry::Matrix& grid) { grid = entry::REC_MENSAL(t); }

// The payment date of the corrected column: DF_PAGTO, else the end of the current month.
core::Date payment_date(const core::Record& vars, core::Date today) {
  const core::Date set = vars.date("DF_PAGTO");
  if (!set.is_empty() || today.is_empty()) return set;
  return *core::Date::from_ymd(today.month() == 12 ? today.year() + 1 : today.year(), today.month() % 12 + 1, 1) - 1;
}

}  // namespace

entry::CarneLeaoCalls carne_leao_calls(Workspace& workspace, std::function<core::Date()> today) {
  entry::CarneLeaoCalls calls;
  calls.VE_LEAO = [&workspace, today](entry::Matrix& grid, int month, int column, core::Record& vars) {
    core::Record t = table_of(grid);
    // The inverse computation: with the cursor right of "Exterior", the income that
    // gives the tax paid.
    if (vars.integer("CAL_AUTO") == 4 && column > 2)
      if (auto income = tax::income_for_paid(t, month)) t.set_money(tax::monthly_field(1, month), *income);
    tax::FX_RT(t);
    tax::VE_LEAO(t, month);
    const std::vector<tax::SelicMonth> rates = workspace.data().selic;
    if (!rates.empty()) tax::CORR_DARF(t, payment_date(vars, today()), rates);
    into_grid(t, grid);
  };
  calls.FX_RT = [](entry::Matrix& grid, core::Record&) {
    core::Record t = table_of(grid);
    tax::FX_RT(t);
    into_grid(t, grid);
  };
  calls.FDE_LEAO = [&workspace, today](screen::Ui& ui, storage::Database&, entry::Matrix& grid, core::Record& vars,
                                       int) {
    const std::string person = vars.text("I1_11") == "N" ? core::trim(vars.text("CPFDEPEN")) : std::string();
    tax::DeclarationData d = workspace.data();
    d.today = today();
    tax::Computation c(d);
    c.NRODP();
    const tax::Record table = c.FDE_LEAO(person);
    c.FI1_T();
    c.monthly_totals();
    c.FI13_08();
    into_grid(table, grid);
    workspace.take_results(d);
    for (const auto& lines : c.notices()) screen::AVISOSN(ui, lines, 0);
  };
  return calls;
}

}  // namespace vormel::declaration
