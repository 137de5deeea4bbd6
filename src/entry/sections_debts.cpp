// The debt lists (the IMP05 copy in work area 25, in line order, numbered by tens): what
// every layout shares, the columns with the debt code check, section 6 under the assets
// of screen 5, and the debt totals (FI8_T) on the frame's two debt rows.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "entry/sections_assets.h"
#include "entry/sections_checks.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kDebts = 25;      // the working copy of IMP05
constexpr int kDebtCodes = 48;  // CODDIVI
constexpr const char* kValue = "@ez   999,999,999.99";
constexpr int kTotalsRow = 21;  // the rows "C", "D" and "E", "F" of screens 5 and 23

}  // namespace

std::pair<std::string, std::string> debt_headings(const core::Record* v) {
  if (v && v->text("DECFINAL") == "S") return {"Em 31/12/2014 ", " Data Partilha"};
  if (v && v->text("DECSAIDA") == "S") return {"Em 31/12/2014 ", std::string("Dt.Não Resid."_cp)};
  return {"Em 31/12/2014 ", "Em 31/12/2015"};
}

void FI8_T(storage::Database& db, core::Record& vars) {
  storage::WorkArea& a = db.area(kDebts);
  Decimal start(0), end(0), before(0), paid(0);
  if (a.used()) {
    for (a.go_top(); !a.eof(); a.skip()) {
      start += a.number("I8_3");
      end += a.number("I8_4");
      before += a.number("I8_6");
      paid += a.number("I8_7");
    }
  }
  vars.set_number("I13_41", start);
  vars.set_number("I13_42", end);
  vars.set_number("NTOTDANT1", before);
  vars.set_number("I13_51", paid);
  vars.set_number("AMORT", start - end);
}

void draw_debt_totals(screen::Ui& ui, const core::Record& vars) {
  draw_year_totals(ui, vars, kTotalsRow, vars.number("NTOTDANT1"), vars.number("I13_41"), vars.number("I13_42"));
  // The payments of the year against what the debts went down by.
  screen::Grid& g = ui.con.grid();
  const screen::Attr normal = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
  const Decimal paid = vars.number("I13_51"), amortisation = vars.number("AMORT");
  constexpr const char* kTotal = "@Ez 999,999,999.99";
  g.write(kTotalsRow + 1, 20, core::TRANSFORM(Value(paid - amortisation), kTotal), normal);
  g.write(kTotalsRow + 1, 48, core::TRANSFORM(Value(amortisation), kTotal), normal);
  g.write(kTotalsRow + 1, 65, core::TRANSFORM(Value(paid), kTotal), normal);
}

Section debt_list_base(int number) {
  Section s = numbered_list_base(number, kDebts, "I8_0", "I8_2");
  // Sections 6 and 23 show the totals on their screen's two debt rows.
  const bool drawn = number == 6 || number == 23;
  s.totals = [drawn](screen::Ui& ui, storage::Database& db, EditContext& ctx) {
    if (!ctx.vars) return;
    FI8_T(db, *ctx.vars);
    if (ctx.declaration && drawn) draw_debt_totals(ui, *ctx.vars);
  };
  s.keys = keys_for(number);
  add_description_keys(s);
  add_keys(
      s, [](const Key& k) { return k == Key::alt('U'); },
      [](SectionKey& k) { return k.key == Key::alt('U') && asset_value_converter(k); });
  return s;
}

DebtColumns debt_columns(const EditContext& context) {
  const auto [d1, d2] = debt_headings(context.vars);
  DebtColumns c;
  c.item = Column::of("Item", "I8_1", "@Ez 999");
  c.item.numbering = Numbering::Item;
  c.item.order = "I8_1";
  c.description = Column::of(std::string(" Discriminação                         "_cp), "I8_2", "@S73", 39);
  c.description.description_box = true;
  c.start = Column::of(d1, "I8_3", kValue);
  c.end = Column::of(d2, "I8_4", kValue);
  c.paid = Column::of("Pago em 2015", "I8_7", kValue);
  c.code = Column::of("Cod.", "I8_5", "@Z 99");
  c.code.order = "I8_5";
  c.code.check = code_check(kDebtCodes, "DESCDIV", "I8_5");
  c.line = Column::of("Linha", "I8_0", "@Z 9999");
  c.line.numbering = Numbering::Line;
  c.line.order = "I8_0";
  c.previous = Column::of("2014 original", "I8_6", "@Ez 999,999,999.99");
  return c;
}

Section debts_section(const EditContext& context) {
  Section s = debt_list_base(6);
  s.window = {14, 1, 19, 78};  // the lower box of screen 5; the totals are on rows 21, 22
  s.message = "INS=Inclui DEL=Elimina TAB=Fim pag Alt Z ou X=Zoom";
  s.wrap = 5;
  const DebtColumns c = debt_columns(context);
  s.columns = {c.item, c.description, c.start, c.end, c.paid, c.code, c.line, c.previous};
  return s;
}

}  // namespace vormel::entry
