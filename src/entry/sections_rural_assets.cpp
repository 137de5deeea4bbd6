// Sections 35 and 36: the assets (the IMP17 copy, work area 37) and the debts (IMP18,
// work area 38) of the rural activity, numbered by tens like the declaration's own. A
// rural asset's status may put its sale or purchase into the cash book.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "entry/sections_assets.h"
#include "entry/sections_checks.h"
#include "entry/sections_rural.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kRuralAssets = 37;
constexpr int kRuralDebts = 38;
constexpr int kRuralAssetCodes = 69;  // CODABENS
constexpr const char* kMoney = "@Ez 999,999,999.99";
constexpr int kDebtTotalsRow = 21;    // "Totais" of screen 17

std::string str(std::string_view v) { return std::string(v); }

// What the rural lists share: the CPF and activity in every row, a line number by tens
// for a row without one, Ins after a line, the clipboard lines into the description,
// and the auxiliary descriptions.
Section numbered_rural(int number, int area, const char* line, const char* description) {
  Section s = numbered_list_base(number, area, line, description);
  s.activity_rows = true;
  s.keys = keys_for(number);
  add_description_keys(s);
  return s;
}

// A status 1 to 4 in the cash-book mode: the sale or purchase into the cash book, if the
// operator wants it there.
void offer_cash_book(CellEdit& e, int status) {
  const bool totals_only = e.context.vars && e.context.vars->logical("SO_TOTAL");
  if (totals_only || status < 1 || status > 4) return;
  const std::string question =
      str("Lança essa "_cp) + rural_asset_statuses()[size_t(status - 1)] + " no livro caixa?";
  if (!screen::AVISOSN(e.ui, question, 1).yes) return;
  // Sales are receipts, purchases expenses.
  cash_book_list(e.ui, e.db, e.context, status == 1 || status == 3 ? "C" : "D", 1);
  e.db.select(e.section.area);
}

// The rural debts' totals under their list.
void draw_rural_debt_totals(screen::Ui& ui, storage::Database& db) {
  storage::WorkArea& a = db.area(kRuralDebts);
  Decimal start(0), end(0);
  for (a.go_top(); !a.eof(); a.skip()) {
    start += a.number("I9R_2");
    end += a.number("I9R_3");
  }
  const screen::Attr attr = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
  ui.con.grid().write(kDebtTotalsRow, 48, core::TRANSFORM(Value(start), kMoney), attr);
  ui.con.grid().write(kDebtTotalsRow, 63, core::TRANSFORM(Value(end), kMoney), attr);
}

}  // namespace

const std::vector<std::string>& rural_asset_statuses() {
  static const std::vector<std::string> names = {str("Alienação a vista"_cp), str("Aquisição a vista"_cp),
                                                 str("Alienação a prazo"_cp), str("Aquisição a prazo"_cp)};
  return names;
}

Section rural_assets_section(const EditContext& context) {
  Section s = numbered_rural(35, kRuralAssets, "I8R_0", "I8R_1");
  s.window = {3, 2, 20, 78};  // the box of screen 16
  s.message = str("<Esc> Tela inicial <TAB>Dívidas |Alt F5=Tela auxiliar"_cp);
  s.wrap = 5;
  Column item = Column::of("It.", "ITEM", "@EZ 999");
  item.numbering = Numbering::Item;
  item.order = "CODIGO";
  Column description = Column::of(str("Discriminação, Data de Aquisição e Venda   "_cp), "I8R_1", "@S71", 53);
  description.description_box = true;
  Column code = Column::of("Cd", "CODIGO", "@EZ 99");
  code.order = "CODIGO";
  code.check = code_check(kRuralAssetCodes, "DESCBENS", "CODIGOA");
  Column line = Column::of("Linha", "I8R_0", "@EZ 9999");
  line.numbering = Numbering::Line;
  line.order = "I8R_0";
  s.columns = {item, description, code, Column::of("Valor R$  ", "I8R_2", "@Ez 99,999,999.99")};
  if (context.activity != "N") {
    Column status = Column::of("St", "I8R_4", "@Z 9");
    status.check = [](CellEdit& e) {
      const Decimal v = core::is_number(e.value) ? std::get<Decimal>(e.value) : Decimal(0);
      if (v > Decimal(4)) {
        screen::AVISOSN(e.ui,
                        std::vector<std::string>{str(" Informe os Códigos  "_cp), "0 - Bem inalterado   ",
                                                 "1 - " + rural_asset_statuses()[0], "2 - " + rural_asset_statuses()[1],
                                                 "3 - " + rural_asset_statuses()[2], "4 - " + rural_asset_statuses()[3]},
                        0);
        e.value = Value(Decimal(0));
        return true;
      }
      offer_cash_book(e, int(v.to_int()));
      return true;
    };
    s.columns.push_back(status);
  } else {
    Column country = Column::of("Pais", "I8R_3", "@S3");
    country.check = country_check("I8R_3");
    s.columns.push_back(country);
  }
  s.columns.push_back(line);
  return s;
}

Section rural_debts_section(const EditContext& context) {
  Section s = numbered_rural(36, kRuralDebts, "I9R_0", "I9R_1");
  s.window = {3, 1, 19, 77};  // the box of screen 17, the totals on row 21
  s.message = str("<Esc> Tela inicial <TAB>Local <SHIFT+TAB>Bens Alt F5=Tela Auxiliar"_cp);
  s.wrap = 4;
  // The balances are headed as the asset values of the declaration's kind.
  const auto [a1, a2] = asset_headings(context.vars);
  Column item = Column::of("It.", "ITEM", "@EZ 99");
  item.numbering = Numbering::Item;
  Column description = Column::of("DISCRIMINACAO              ", "I9R_1", "@S71", 42);
  description.description_box = true;
  Column line = Column::of("Lin", "I9R_0", "@Z 9999");
  line.numbering = Numbering::Line;
  s.columns = {item, description, Column::of(a1, "I9R_2", kMoney), Column::of(a2, "I9R_3", kMoney), line};
  s.totals = [](screen::Ui& ui, storage::Database& db, EditContext& ctx) {
    SOMA_DIV(db, ctx, 1);
    if (ctx.declaration) draw_rural_debt_totals(ui, db);
  };
  return s;
}

void SOMA_DIV(storage::Database& db, EditContext& context, int mode) {
  // The debt totals (DIVAN, DIVAD, DIVPG of the activity, AMORUR, EMPRUR) are worked out
  // with the rest of the rural result.
  CALCRUR(db, context, 17, mode);
}

}  // namespace vormel::entry
