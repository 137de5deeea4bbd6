// Section 34: the rural properties exploited (the IMP16 copy, work area 36) on screen 12,
// with the one-key menus of the exploration and of the condition, and abroad the
// receipts and expenses in the country's money with their results in dollars.
#include <algorithm>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/sections_checks.h"
#include "entry/sections_rural.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kProperties = 36;
constexpr const char* kMoney = "@Ez 999,999,999.99";

std::string str(std::string_view v) { return std::string(v); }

// A one-key menu (MENS, one-key question): the lines in a framed box; the key typed,
// among `letters`, is the answer.
char one_key_menu(screen::Ui& ui, const std::vector<std::string>& lines, int row, int col, const std::string& letters) {
  size_t longest = 0;
  for (const auto& l : lines) longest = std::max(longest, l.size());
  // MENS cuts the text into as many equal pieces as there are lines: each line is given
  // a piece of its own (the text two shorter than the pieces, for the box's border).
  const size_t piece = longest + 2;
  std::string text;
  for (const auto& l : lines) text += core::pad_right(l, piece);
  text.resize(lines.size() * piece - 2);
  screen::MensArgs a;
  a.row = row;
  a.col = col;
  a.lines = int(lines.size());
  a.letters = letters;
  const Value answer = screen::MENS(ui, 12, text, a);
  const std::string got = core::is_text(answer) ? std::get<std::string>(answer) : std::string();
  return got.empty() ? letters.front() : got.front();
}

bool abroad(const EditContext& ctx) { return ctx.activity == "N"; }

Decimal number_of(const CellEdit& e) { return core::is_number(e.value) ? std::get<Decimal>(e.value) : Decimal(0); }

// Abroad: every property's results from its receipts, expenses and rate, and their totals
// under the list (rows 19 and 20).
void abroad_totals(screen::Ui& ui, storage::Database& db, EditContext& ctx) {
  storage::WorkArea& a = db.area(kProperties);
  const Decimal dollar = ctx.vars ? ctx.vars->number("NVALDOLAR") : Decimal(0);
  Decimal result(0), option_us(0), option_rs(0);
  const int caller = db.selected();
  db.select(kProperties);
  for (a.go_top(); !a.eof(); a.skip()) {
    const AbroadResults r = abroad_results(a.number("RECEXT"), a.number("DESEXT"), a.number("VALUSE"), dollar);
    if (!(a.number("RESUS") == r.RESUS && a.number("OPC20US") == r.OPC20US && a.number("OPC20RS") == r.OPC20RS) &&
        db.REC_LOCK()) {
      a.set("RESUS", Value(r.RESUS));
      a.set("OPC20US", Value(r.OPC20US));
      a.set("OPC20RS", Value(r.OPC20RS));
      a.unlock();
    }
    result += r.RESUS;
    option_us += r.OPC20US;
    option_rs += r.OPC20RS;
  }
  db.select(caller);
  if (!ctx.declaration) return;
  screen::Grid& g = ui.con.grid();
  const screen::Attr attr = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
  g.write(19, 23, core::TRANSFORM(Value(result), kMoney), attr);
  g.write(19, 63, core::TRANSFORM(Value(option_us), kMoney), attr);
  g.write(20, 63, core::TRANSFORM(Value(option_rs), kMoney), attr);
}

}  // namespace

AbroadResults abroad_results(const Decimal& receipts, const Decimal& expenses, const Decimal& rate,
                             const Decimal& dollar) {
  AbroadResults r{Decimal(0), Decimal(0), Decimal(0)};
  if (rate.is_zero()) return r;  // no rate, no results (rather than a division by zero)
  const Decimal fifth = *Decimal::parse("0.2");
  r.RESUS = Decimal::divide(receipts - expenses, rate, 2, core::Rounding::HalfUp).value_or(Decimal(0));
  r.OPC20US = Decimal::divide(receipts * fifth, rate, 2, core::Rounding::HalfUp).value_or(Decimal(0));
  r.OPC20RS = (r.OPC20US * dollar).rescaled(2, core::Rounding::HalfUp);
  return r;
}

int exploration_menu(screen::Ui& ui) {
  const char c = one_key_menu(ui,
                              {"0 - Agricultura - Cultivo do solo", str("1 - Pecuária    - Criação/Engorda animais"_cp),
                               str("2 - Ext./exploração vegetal e animal"_cp), str("3 - Exploração (api,avi,cuni,pisci)cultura"_cp),
                               "4 - Cultura de pequenos animais", "5 - Captura e venda in natura do pescado",
                               str("6 - Transformação de prod. agricula/pecuar"_cp), "7 - Cultivo de Florestas", "9 - Outras",
                               "DIGITE UM DOS NUMEROS ACIMA"},
                              10, 12, "012345679");
  return 10 + (c - '0');
}

int condition_menu(screen::Ui& ui, int cell_row) {
  const int row = cell_row > 18 ? cell_row - 6 : cell_row + 1;
  const char c = one_key_menu(ui,
                              {str("1 - P.Único/Posseiro"_cp), "2 - Condomino", "3 - Parceiro", str("4 - Arrendatário"_cp),
                               "5 - Prop.Comum Casal", "6 - Outros", "DIGITE UM DOS NROS."},
                              row, 20, "123456");
  return c - '0';
}

Section rural_properties_section(const EditContext& context) {
  Section s;
  s.number = 34;
  s.area = kProperties;
  s.declaration_rows = true;
  s.activity_rows = true;
  s.keys = keys_for(34);

  Column exploration = Column::of("Cod", "I2R_07", "@z 99");
  exploration.check = [](CellEdit& e) {
    const Decimal code = number_of(e);
    if ((code >= Decimal(10) && code <= Decimal(17)) || code == Decimal(19)) return true;
    e.value = Value(Decimal(exploration_menu(e.ui)));
    return true;
  };
  Column share = Column::of("% Part", "I2R_04", "@Z 999.99");
  share.check = [](CellEdit& e) {
    if (number_of(e) <= Decimal(100)) return true;
    screen::AVISOSN(e.ui, str("Confira a participação digitada. Não pode ser mais que 100%!"_cp), 0);
    return false;
  };
  Column condition = Column::of("Cond", "I2R_05", "@z 9");
  condition.check = [](CellEdit& e) {
    const Decimal c = number_of(e);
    if (c >= Decimal(1) && c <= Decimal(6)) return true;
    e.value = Value(Decimal(condition_menu(e.ui, e.row)));
    return true;
  };
  s.columns = {exploration, share, condition, Column::of(str("Nome do Imóvel"_cp), "I2R_01", "@s54", 18),
               Column::of(str("Local do Imóvel"_cp), "I2R_06", "@S35", 18),
               Column::of("Area (ha)", "I2R_02", "@ez 999,999.9")};
  if (!abroad(context)) {
    s.columns.push_back(Column::of("Nro.R.Fed", "I2R_03", "@r 9999999.9"));
    s.columns.push_back(Column::of("Valor ITR", "VALITR", kMoney));
    s.window = {4, 1, 20, 77};  // the box of screen 12
  } else {
    Column country = Column::of(str("País"_cp), "CODPAIS", "@s3");
    country.check = country_check("CODPAIS");
    s.columns.push_back(country);
    s.columns.push_back(Column::of(str("Rec.moeda País"_cp), "RECEXT", kMoney));
    s.columns.push_back(Column::of(str("Des.moeda País"_cp), "DESEXT", kMoney));
    s.columns.push_back(Column::of("Valor US$", "VALUSE", "@EZ 99,999.99"));
    // The results are computed from the three columns before them.
    for (auto [heading, field] : {std::pair{"Resultado US$", "RESUS"}, std::pair{"Opc.20% em US$", "OPC20US"},
                                  std::pair{"Opc.20% em R$ ", "OPC20RS"}}) {
      Column c = Column::of(heading, field, kMoney);
      c.locked = str("Os valores aqui são calculados. Não pode editar."_cp);
      s.columns.push_back(c);
    }
    s.window = {4, 1, 17, 77};  // above the totals of screen 12
    s.totals = abroad_totals;
  }
  s.wrap = int(s.columns.size());
  return s;
}

}  // namespace vormel::entry
