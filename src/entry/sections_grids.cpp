// Section 7, the converter grid (CALC_MENS): a value month by month in reais and in
// dollars at each month's rate, or for a domestic employee the GPS paid and the
// employer's part of it.
#include <algorithm>
#include <array>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/sections_grids.h"
#include "tax/year_constants.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kReais = 1, kOther = 2;  // the cells of CALC_MENS after the month
constexpr int kTotals = 12;            // row 13

}  // namespace

std::string month_label(int month, bool whole_name) {
  static constexpr std::array<std::string_view, 12> names = {
      "Janeiro"_cp, "Fevereiro"_cp, "Março"_cp,    "Abril"_cp,   "Maio"_cp,     "Junho"_cp,
      "Julho"_cp,   "Agosto"_cp,    "Setembro"_cp, "Outubro"_cp, "Novembro"_cp, "Dezembro"_cp};
  if (month < 1 || month > 12) return {};
  const std::string_view name = names[size_t(month - 1)];
  return core::pad_left(std::to_string(month), 2, '0') + "-" + std::string(whole_name ? name : name.substr(0, 3));
}

Matrix CALC_MENS() {
  Matrix grid = blank_matrix(13, 3, 11);
  for (int m = 1; m <= 12; ++m) grid[size_t(m - 1)][0] = month_label(m);
  grid[kTotals][0] = "Totais";
  return grid;
}

void convert_months(Matrix& grid, int from_cell, bool domestic_employee, int month) {
  const auto& rate = tax::base_year_2015().TAB_DOLAR;
  Decimal reais(0), other(0);
  for (int m = 1; m <= 12; ++m) {
    const int r = m - 1;
    if (month == 0 || month == m) {
      const Decimal typed = cell_amount(grid, r, from_cell);
      Decimal converted;
      if (domestic_employee) {
        // The employer's part of the contribution: 12 of the 20 per cent paid.
        converted = (typed * Decimal::from_units(6, 1)).rescaled(2);
      } else if (from_cell == kReais) {
        converted = Decimal::divide(typed, rate[size_t(r)], 2).value_or(Decimal(0));
      } else {
        converted = (typed * rate[size_t(r)]).rescaled(2);
      }
      put_amount(grid, r, from_cell == kReais ? kOther : kReais, converted, kGridMoney);
    }
    reais += cell_amount(grid, r, kReais);
    other += cell_amount(grid, r, kOther);
  }
  put_amount(grid, kTotals, kReais, reais, kGridMoney);
  put_amount(grid, kTotals, kOther, other, kGridMoney);
}

MatrixSection converter_grid_section(const ConverterGrid& g) {
  MatrixSection s;
  s.number = 7;
  const bool employee = g.domestic_employee;
  s.columns = {MatrixColumn::text(std::string(" Mês "_cp), 0, "@s10"),
               MatrixColumn::amount(employee ? "   GPS  " : "  REAL  ", kReais, kGridMoney, "REAL"),
               MatrixColumn::amount(employee ? " Patronal" : "  DOLAR  ", kOther, kGridMoney, "DOLAR")};
  // The dialog is as wide as its title.
  s.dialog = "Valores Mensais - Alt B busca valor";
  s.window = {6, 10, 20, 44};
  s.wrap = 3;
  s.frozen = 1;
  s.first_column = 1;
  s.first_row = std::clamp(g.first_month, 1, 12) - 1;
  s.keys = keys_for(7);
  s.converter = false;  // it is the converter
  const int last = std::clamp(g.last_month, 1, 12);
  s.editable = [last](int row, int) { return row < last; };
  s.check = [employee](MatrixEdit& e) {
    if (employee && e.section.columns[size_t(e.column)].cell == kOther) {
      screen::AVISOSN(e.ui, "Digite o valor na outra coluna GPS", 0);
      return false;
    }
    return true;
  };
  s.stored = [employee](MatrixEdit& e) {
    convert_months(e.grid, e.section.columns[size_t(e.column)].cell, employee, e.month());
  };
  // Alt+B: the value the converter was opened on, into the month.
  const Decimal start = g.start;
  s.owns_key = [](const core::Key& k) { return k == core::Key::alt('B'); };
  s.on_key = [start, employee, last](MatrixKey& e) {
    if (e.row >= last) return true;
    put_amount(e.grid, e.row, kReais, start, kGridMoney);
    convert_months(e.grid, kReais, employee, e.month());
    return true;
  };
  return s;
}

}  // namespace vormel::entry
