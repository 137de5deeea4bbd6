// Section 12: the monthly receipts of a capital-gain operation (REC_GANHO): what was
// received in each month, on which day, the taxable part and the tax due of it, and
// the tax paid.
#include "core/cp850_literal.h"
#include "core/date.h"
#include "core/text.h"
#include "entry/sections_grids.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr const char* kMoney = "@Ez 999,999,999.99";
constexpr const char* kDay = "@z 99";
// Zero-based index of row 13, the totals row; the twelve months take rows 0 to 11.
constexpr int kTotals = 12;
// The cells of REC_GANHO and the fields of the operation's row behind them.
enum Cell { kTaxable = 0, kTaxDue, kMonth, kDayCell, kReceived, kLaw11033, kPaid, kCells };
// Field name prefixes in Cell order, each joined with the two-digit month, so kReceived in March
// reads "REC_MES03". kMonth has no field because that cell holds only the month label.
constexpr const char* kFields[kCells] = {"VAL_TRI", "IMP_DEV", "", "DIA_REC", "REC_MES", "IMP_LEI", "IMP_PAG"};

std::string mm(int month) { return core::pad_left(std::to_string(month), 2, '0'); }

// A holding in shares keeps the tax withheld under Lei 11.033 apart.
bool shares(const core::Record& gain) { return gain.integer("TIPO_BEM") == 3 && gain.integer("TIPOPART") == 1; }

// Sums rows 0 to 11 of each money column into the totals row. The month and day cells are left
// out, since a day has no total.
void column_totals(Matrix& grid) {
  for (int c : {kTaxable, kTaxDue, kReceived, kLaw11033, kPaid}) {
    Decimal sum(0);
    for (int r = 0; r < kTotals; ++r) sum += cell_amount(grid, r, c);
    put_amount(grid, kTotals, c, sum, kMoney);
  }
}

}  // namespace

Matrix REC_GANHO(const core::Record& gain) {
  Matrix grid = blank_matrix(13, kCells, 14);
  for (int m = 1; m <= 12; ++m) {
    auto& row = grid[size_t(m - 1)];
    row[kMonth] = month_label(m, true);
    for (int c = 0; c < kCells; ++c)
      if (c != kMonth) put_amount(grid, m - 1, c, gain.number(std::string(kFields[c]) + mm(m)), c == kDayCell ? kDay : kMoney);
  }
  grid[kTotals][kMonth] = "<- Totais ->";
  // The totals row shows blanks in the day cell instead of a summed day.
  grid[kTotals][kDayCell] = "  ";
  column_totals(grid);
  return grid;
}

// Writes back the twelve month rows only. Row 13's totals and the month labels are never stored.
void put_REC_GANHO(const Matrix& grid, core::Record& gain) {
  for (int m = 1; m <= 12; ++m)
    for (int c = 0; c < kCells; ++c)
      if (c != kMonth) gain.set_number(std::string(kFields[c]) + mm(m), cell_amount(grid, m - 1, c));
}

bool receipt_day_fits(int month, int day) {
  // A blank day is accepted before the month is checked, so it passes for any month value.
  if (day == 0) return true;  // no day
  if (month < 1 || month > 12 || day < 0) return false;
  // The calendar of 2015: February had 28 days.
  return core::Date::from_ymd(2015, month, day).has_value();
}

void recompute_receipts(Matrix& grid, int row, const core::Record& gain) {
  Decimal taxable(0), tax(0);
  if (gain.text("PEQ_VALOR") != "S") {
    const Decimal received = cell_amount(grid, row, kReceived);
    const Decimal share = (received * gain.number("PER_TRI")).rescaled(2);
    taxable = *Decimal::divide(share, Decimal(100), 2);
    const bool real_estate_fund = gain.integer("TIPO_BEM") == 3 && gain.integer("TIPOPART") == 3;
    tax = (taxable * Decimal::from_units(real_estate_fund ? 20 : 15, 2)).rescaled(2);
  }
  put_amount(grid, row, kTaxable, taxable, kMoney);
  put_amount(grid, row, kTaxDue, tax, kMoney);
  column_totals(grid);
}

MatrixSection capital_gain_receipts_section(const core::Record& gain) {
  MatrixSection s;
  s.number = 12;
  const bool in_shares = shares(gain);
  // Taxable part and tax due are filled only by recompute_receipts, so the user cannot type in
  // them.
  auto computed = [](MatrixColumn c) {
    c.editable = false;
    return c;
  };
  s.columns = {computed(MatrixColumn::amount(std::string("Val.Tributável"_cp), kTaxable, kMoney, "VAL_TRI")),
               computed(MatrixColumn::amount("Imposto devido", kTaxDue, kMoney, "IMP_DEV")),
               MatrixColumn::text(std::string(in_shares ? "Mês Recebim"_cp : "Mês Recebim."_cp), kMonth, "@s10"),
               MatrixColumn::amount("Dia", kDayCell, kDay, "DIA_REC", 0),
               MatrixColumn::amount("Val. Recebido", kReceived, kMoney, "REC_MES")};
  // A holding in shares gets a Lei 11.033 column ahead of the tax paid; other operations show only
  // the tax paid.
  if (in_shares) {
    s.columns.push_back(MatrixColumn::amount("I.Lei 11.033", kLaw11033, kMoney, "IMP_LEI"));
    s.columns.push_back(MatrixColumn::amount("Imp.Pago", kPaid, kMoney, "IMP_PAG"));
  } else {
    s.columns.push_back(MatrixColumn::amount("Imposto Pago", kPaid, kMoney, "IMP_PAG"));
  }
  s.window = {4, 2, 18, 77};  // inside a box on rows 3 to 19, columns 1 to 78
  s.frame = 1;
  s.first_column = 3;
  s.keys = keys_for(12);
  // Only the day cell is vetted. A day that is not in the row's month brings up a notice and the
  // value is refused.
  s.check = [](MatrixEdit& e) {
    if (e.section.columns[size_t(e.column)].cell != kDayCell) return true;
    const auto day = std::get<Decimal>(e.value).to_int();
    if (receipt_day_fits(e.month(), int(day))) return true;
    screen::AVISOSN(e.ui, std::string("Atenção. Dia errado para pagamento"_cp), 0);
    return false;
  };
  // The record is captured by value, so the recomputation uses PEQ_VALOR, PER_TRI and TIPO_BEM as
  // they were when the section was built. Storing a day changes nothing computed.
  s.stored = [gain](MatrixEdit& e) {
    if (e.section.columns[size_t(e.column)].cell != kDayCell) recompute_receipts(e.grid, e.row, gain);
  };
  return s;
}

}  // namespace vormel::entry
