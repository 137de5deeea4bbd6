/*
 * Builds section 32, a list over work area 68 that can only be viewed: every column's before hook
 * refuses editing, and Del, the calculator and the ending function keys are turned off.
 */
#include "core/cp850_literal.h"
#include "entry/sections_balance.h"

namespace vormel::entry {

using namespace core::literals;

namespace {

constexpr int kDetails = 68;

}  // namespace

Section balance_details_section(int mode) {
  Section s;
  s.number = 32;
  s.area = kDetails;
  std::vector<Column> columns = {Column::of("Descrição"_cp.data(), "DESCRICAO", "@S40"),
                                 Column::of("         Valor", "VALORDOC", "@E 99,999,999.99")};
  // Only mode 0 adds the expense share before the receipt share, which is why its window runs from
  // column 2 to 77 instead of 7 to 72.
  if (mode == 0) columns.push_back(Column::of("  % Desp.", "PERCDESP", "@E 99,999.99"));
  columns.push_back(Column::of("% Receita", "PERCRECE", "@E 99,999.99"));
  // Shown, never edited: the rows are the balance's own.
  for (Column& c : columns) c.before = [](CellEdit&) { return false; };
  s.columns = std::move(columns);
  s.window = mode == 0 ? screen::Rect{3, 2, 20, 77} : screen::Rect{3, 7, 20, 72};
  s.frame = 1;
  s.keys = keys_for(32);
  s.keys.del = false;
  s.keys.calculator = false;
  s.keys.function_keys = EndKeys::None;
  return s;
}

}  // namespace vormel::entry
