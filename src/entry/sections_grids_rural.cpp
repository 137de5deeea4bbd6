// Section 37: the rural receipts and expenses of the year month by month (REND_RURAL,
// screen 13), typed as totals or summed from the cash-book entries, with the months
// whose expenses exceed the receipts marked.
#include <algorithm>
#include <memory>
#include <optional>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/sections_grids.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Decimal;
using namespace core::literals;

namespace {

constexpr const char* kMoney = "@Ez 999,999,999.99";
constexpr int kReceipts = 0, kExpenses = 1, kTotals = 12;

std::string mm(int month) { return core::pad_left(std::to_string(month), 2, '0'); }

// SO_TOTAL: the months typed as totals (the declaration's start), or summed from the cash book.
bool totals_only(const core::Record& vars) { return !vars.has("SO_TOTAL") || vars.logical("SO_TOTAL"); }

std::string rural_message(const core::Record& vars) {
  return "<Esc> Tela inicial Alt A muda p/" + std::string(totals_only(vars) ? "Livro Caixa " : std::string("Só Totais"_cp)) +
         std::string("<TAB/SHIFT+TAB>Avança ou Volta Pag "_cp);
}

void column_totals(Matrix& grid) {
  for (int c : {kReceipts, kExpenses}) {
    Decimal sum(0);
    for (int r = 0; r < kTotals; ++r) sum += cell_amount(grid, r, c);
    put_amount(grid, kTotals, c, sum, kMoney);
  }
}

}  // namespace

Matrix REND_RURAL(const core::Record& vars) {
  Matrix grid = blank_matrix(13, 2, 14);
  for (int m = 1; m <= 12; ++m) {
    put_amount(grid, m - 1, kReceipts, vars.number("I3_" + mm(m) + "OR"), kMoney);
    put_amount(grid, m - 1, kExpenses, vars.number("I3_" + mm(m) + "OD"), kMoney);
  }
  column_totals(grid);
  return grid;
}

void put_REND_RURAL(const Matrix& grid, core::Record& vars) {
  for (int m = 1; m <= 12; ++m) {
    vars.set_number("I3_" + mm(m) + "OR", cell_amount(grid, m - 1, kReceipts));
    vars.set_number("I3_" + mm(m) + "OD", cell_amount(grid, m - 1, kExpenses));
  }
}

std::vector<int> negative_months(const Matrix& grid) {
  std::vector<int> out;
  for (int m = 1; m <= 12; ++m)
    if (cell_amount(grid, m - 1, kExpenses) > cell_amount(grid, m - 1, kReceipts)) out.push_back(m);
  return out;
}

MatrixSection rural_receipts_section(core::Record& vars, RuralCalls calls) {
  MatrixSection s;
  s.number = 37;
  s.columns = {MatrixColumn::amount("Valor Receitas", kReceipts, kMoney, "I3_OR"),
               MatrixColumn::amount("Valor Despesas", kExpenses, kMoney, "I3_OD")};
  // Inside the frame of screen 13: the headings on its row 1, the months from its row 3.
  s.window = {3, 32, 17, 60};
  s.head_line = false;
  s.wrap = 2;
  s.keys = keys_for(37);
  s.converter = false;
  s.message = rural_message(vars);
  s.editable = [&vars](int, int) { return totals_only(vars); };
  s.stored = [calls](MatrixEdit& e) {
    column_totals(e.grid);
    if (calls.CALCRUR) calls.CALCRUR(e.grid);
  };
  // The cash-book mode: a month opens the entries of receipts or expenses, which are then
  // summed into the grid.
  s.on_enter = [&vars, calls](MatrixKey& e) {
    if (totals_only(vars) || e.row >= kTotals) return false;
    if (e.key.is_char()) {
      e.ui.con.bell();
      return true;
    }
    if (calls.cash_book) calls.cash_book(e.column == kReceipts ? 'C' : 'D');
    if (calls.SOMA_RUR) calls.SOMA_RUR(e.grid);
    column_totals(e.grid);
    if (calls.CALCRUR) calls.CALCRUR(e.grid);
    return true;
  };
  s.owns_key = [](const core::Key& k) { return k == core::Key::alt('A'); };
  s.on_key = [&vars](MatrixKey& e) {
    vars.set("SO_TOTAL", !totals_only(vars));
    e.section.message = rural_message(vars);
    return true;
  };
  // The marks at the end of the months' names of the frame, the legend on the free row
  // under the totals, and the mode on the frame's bottom line, at its left corner.
  const screen::Rect w = s.window;
  // The legend's row as the frame drew it (its joints), put back when no month is marked.
  auto frame_row = std::make_shared<std::optional<screen::Snapshot>>();
  s.decorate = [&vars, w, frame_row](screen::Ui& ui, const Matrix& grid) {
    screen::Grid& g = ui.con.grid();
    const screen::Attr attr = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
    const std::vector<int> marked = negative_months(grid);
    for (int m = 1; m <= 12; ++m)
      g.put(w.top + 1 + m, w.left - 2, std::find(marked.begin(), marked.end(), m) != marked.end() ? '*' : ' ', attr);
    const std::string legend = "* indica despesa maior que receita";
    const screen::Rect legend_at{w.bottom + 1, w.left - 8, w.bottom + 1, w.left - 8 + int(legend.size()) - 1};
    if (!*frame_row) *frame_row = g.save(legend_at);
    if (marked.empty()) g.restore(**frame_row);
    else g.write(w.bottom + 1, w.left - 8, legend, attr);
    g.write(w.bottom + 2, w.left - 11, totals_only(vars) ? std::string("Só Totais "_cp) : std::string(" L. Caixa "), attr);
  };
  return s;
}

}  // namespace vormel::entry
