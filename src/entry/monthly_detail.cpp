// Alt+U on a row's value: its twelve months in the converter grid, written back into
// the row when one of them was changed.
#include "entry/monthly_detail.h"

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/sections_grids.h"
#include "tax/row_limits.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

// kReais is the column the amounts are read from and written to, and kOther the column read for
// code 50's total; kTotals is the row after the twelve month rows 0 to 11, read for the grid's
// totals.
constexpr int kReais = 1, kOther = 2, kTotals = 12;

// Two-digit month suffix: mm(3) gives "03", so the prefix "I1_4" names the field I1_403.
std::string mm(int month) { return core::pad_left(std::to_string(month), 2, '0'); }

// Runs the grid; true when a month was changed (typed, pasted or taken with Alt+B).
bool run_grid(screen::Ui& ui, Matrix& grid, MatrixSection s, EditContext& context, core::Key& ended) {
  bool changed = false;
  auto stored = s.stored;
  // Both callbacks are wrapped so that the section's own handlers still run first; changed is
  // captured by reference and is read only after MBROWSE returns.
  s.stored = [&changed, stored](MatrixEdit& e) {
    if (stored) stored(e);
    changed = true;
  };
  auto on_key = s.on_key;
  s.on_key = [&changed, on_key](MatrixKey& e) {
    // A key counts as a change only when the section has a handler and that handler reports it
    // acted.
    const bool acted = on_key && on_key(e);
    changed = changed || acted;
    return acted;
  };
  ended = MBROWSE(ui, grid, s, context);
  return changed;
}

// The payment as the payment rules read it.
core::Record record_of(storage::WorkArea& area) {
  core::Record r(area.table().fields().size());
  // Every field of the current row is copied by name, so the payment rules see the whole row and
  // not only its months.
  for (const auto& f : area.table().fields()) r.set(f.name, area.get(f));
  return r;
}

tax::Dialogue dialogue_of(screen::Ui& ui) {
  tax::Dialogue d;
  d.tell = [&ui](const std::vector<std::string>& lines) { screen::AVISOSN(ui, lines, 0); };
  // AVISOSN with 0 only shows the lines; with 1 it asks, and its yes is the answer.
  d.ask = [&ui](const std::vector<std::string>& lines) { return screen::AVISOSN(ui, lines, 1).yes; };
  return d;
}

}  // namespace

int MESLIM(const core::Record& vars) {
  // Any DECFINAL other than "S" gives all twelve months; otherwise DECJUDI "N" takes DATALAVRA and
  // any other value takes DATAPARTI.
  if (vars.text("DECFINAL") != "S") return 12;
  const core::Date decided = vars.text("DECJUDI") == "N" ? vars.date("DATALAVRA") : vars.date("DATAPARTI");
  // A partition or deed of another year does not limit this one's months.
  if (decided.is_empty() || decided.year() != 2015) return 12;
  // A date in month 5 gives 5, and months 6 to 12 are then neither shown nor kept.
  return decided.month();
}

MonthlyDetail monthly_detail(screen::Ui& ui, storage::Database& db, int work_area, const MonthlyFields& fields,
                             EditContext& context) {
  MonthlyDetail out;
  storage::WorkArea& area = db.area(work_area);
  if (!area.used() || area.eof()) return out;
  out.total = area.number(fields.total);
  const core::Record none;
  const core::Record& vars = context.vars ? *context.vars : none;
  const int last = MESLIM(vars);
  if (last < 12)
    screen::AVISOSN(ui, std::vector<std::string>{"Em declaração Final o limite de recebimento"_cp.data(),
                                                  "ou pagamentos é o mês "_cp.data() + std::to_string(last)},
                    0);

  ConverterGrid g;
  g.domestic_employee = fields.payment && area.number("I6_3") == Decimal(50);
  g.last_month = last;
  g.start = out.total;
  Matrix grid = CALC_MENS();
  // Only months 1 to last are loaded, into rows 0 to last-1 of the kReais column.
  for (int m = 1; m <= last; ++m) put_amount(grid, m - 1, kReais, area.number(fields.prefix + mm(m)), kGridMoney);
  convert_months(grid, kReais, g.domestic_employee);

  if (!run_grid(ui, grid, converter_grid_section(g), context, out.ended)) return out;

  // The months typed, the rest of the year after the last month allowed as nothing.
  core::Record row = record_of(area);
  // With last 5, months 06 to 12 are written as zero whatever the grid holds there.
  for (int m = 1; m <= 12; ++m) row.set_number(fields.prefix + mm(m), m <= last ? cell_amount(grid, m - 1, kReais) : Decimal(0));
  std::vector<std::string> written;
  for (int m = 1; m <= 12; ++m) written.push_back(fields.prefix + mm(m));
  if (fields.payment) {
    // The payment rules work on the record copy, not on the area; for code 50, I6_4 is replaced by
    // the totals row's kOther cell between FI7_13 and FDOAPAG, so FDOAPAG sees that value.
    tax::FI7_13(row);
    if (g.domestic_employee) row.set_number("I6_4", cell_amount(grid, kTotals, kOther));
    tax::FDOAPAG(row, vars, dialogue_of(ui));
    written.push_back("I6_4");
    written.push_back("I6_5");
  } else {
    row.set_number(fields.total, cell_amount(grid, kTotals, kReais));
    written.push_back(fields.total);
  }
  // REC_LOCK takes no area, so the work area is selected for it, and the caller's selection is put
  // back afterwards, locked or not; a failed lock leaves changed false and out.total as read
  // before.
  const int caller = db.selected();
  db.select(work_area);
  if (db.REC_LOCK()) {
    for (const std::string& name : written) area.set(name, *row.find(name));
    area.unlock();
    out.changed = true;
    out.total = area.number(fields.total);
  }
  db.select(caller);
  if (out.changed && context.vars) context.vars->set("JA_CALC", false);
  return out;
}

std::optional<core::Decimal> monthly_converter(screen::Ui& ui, EditContext& context, const core::Decimal& start,
                                               int month) {
  ConverterGrid g;
  g.start = start;
  g.first_month = month;
  Matrix grid = CALC_MENS();
  convert_months(grid, kReais, false);
  core::Key ended;
  run_grid(ui, grid, converter_grid_section(g), context, ended);
  const Decimal total = cell_amount(grid, kTotals, kReais);
  // A zero or negative total gives nullopt, so the caller leaves its cell as it was.
  if (total > Decimal(0)) return total;
  return std::nullopt;
}

}  // namespace vormel::entry
