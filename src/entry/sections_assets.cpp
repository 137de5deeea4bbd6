// The asset lists (the IMP04 copy in work area 24, in line order, numbered by tens): what
// every layout shares, the columns with the code and country checks, section 5 of
// screen 5, and the asset totals with the alert rule of the previous year's total.
#include <algorithm>
#include <optional>
#include <vector>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_assets.h"
#include "entry/monthly_detail.h"
#include "entry/sections_checks.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kAssets = 24;  // the working copy of IMP04
constexpr int kAssetCodes = 46;  // CODBENS
constexpr const char* kValue = "@ez   999,999,999.99";
constexpr const char* kTotal = "@Ez 999,999,999.99";

}  // namespace

std::pair<std::string, std::string> asset_headings(const core::Record* v) {
  if (v && v->text("DECFINAL") == "S") return {" Data Partilha", " Val. Transf. "};
  if (v && v->text("DECSAIDA") == "S") return {"Em 31/12/2014", std::string("Dt.Não Resid."_cp)};
  return {"Em 31/12/2014", "Em 31/12/2015"};
}

void FI7_T(storage::Database& db, core::Record& vars) {
  storage::WorkArea& a = db.area(kAssets);
  Decimal before(0), start(0), end(0);
  if (a.used()) {
    for (a.go_top(); !a.eof(); a.skip()) {
      start += a.number("I7_3");
      end += a.number("I7_4");
      before += a.number("I7_9");
    }
  }
  vars.set_number("I13_39", start);
  vars.set_number("I13_40", end);
  vars.set_number("NTOTBANT1", before);
}

void draw_year_totals(screen::Ui& ui, const core::Record& vars, int row, const Decimal& previous,
                      const Decimal& start, const Decimal& end) {
  screen::Grid& g = ui.con.grid();
  const screen::Attr normal = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
  // Outside a rectifying declaration the previous year's total should be this year's start.
  const std::string rectifying = vars.text("RETIFICA");
  const bool alert = (rectifying.empty() || rectifying == "N") && !(previous == start);
  const screen::Attr first = alert ? screen::attr_of(ui.colours.CORATEN) : normal;
  const std::string shown = core::TRANSFORM(Value(previous), kTotal);
  if (alert && previous.is_zero()) {
    // The picture blanks a zero, and a blank in the alert colour would not be seen.
    g.write(row, 20, std::string(shown.size(), ' '), normal);
    g.write(row, 30, "0.00", first);
  } else {
    g.write(row, 20, shown, first);
  }
  g.write(row, 48, core::TRANSFORM(Value(start), kTotal), normal);
  g.write(row, 65, core::TRANSFORM(Value(end), kTotal), normal);
}

void draw_asset_totals(screen::Ui& ui, const core::Record& vars, int row) {
  draw_year_totals(ui, vars, row, vars.number("NTOTBANT1"), vars.number("I13_39"), vars.number("I13_40"));
}

bool asset_value_converter(SectionKey& k) {
  // The value columns (two last columns of a layout, or the upkeep's value) open the
  // converter empty on the last month of the declaration; a positive total goes into the
  // cell. Other columns and the blank line leave the key to no one.
  if (k.blank_line) return false;
  const std::string& field = k.section.columns[size_t(k.column)].field;
  static const std::vector<std::string> values = {"I7_3", "I7_4", "I8_3", "I8_4", "VALODESP"};
  if (std::find(values.begin(), values.end(), field) == values.end()) return false;
  const int month = k.context.vars ? int(k.context.vars->integer("ULT_MES")) : 12;
  const std::optional<Decimal> total =
      monthly_converter(k.ui, k.context, k.area.number(field), month >= 1 && month <= 12 ? month : 12);
  k.db.select(k.section.area);
  if (!total || !k.db.REC_LOCK()) return true;
  k.area.set(field, Value(*total));
  k.area.unlock();
  if (k.context.vars) k.context.vars->set("JA_CALC", false);
  return true;
}

Section numbered_list_base(int number, int area, const std::string& line, const std::string& description) {
  Section s;
  s.number = number;
  s.area = area;
  s.order = line;
  s.declaration_rows = true;
  s.defaults = [line](storage::WorkArea& a, EditContext&) {
    if (a.number(line).is_zero()) a.set(line, Value(Decimal(int64_t(a.recno()) * 10)));
  };
  s.insert = InsertRule::AfterNumbered;
  s.insert_question = std::string("Insere uma linha após esse Item?"_cp);
  s.clip_field = description;
  s.clip_append = true;
  return s;
}

Section asset_list_base(int number) {
  Section s = numbered_list_base(number, kAssets, "I7_0", "I7_2");
  // Sections 5 and 22 show the totals on their screen's totals row.
  const int totals_row = number == 5 ? 12 : number == 22 ? 21 : 0;
  s.totals = [totals_row](screen::Ui& ui, storage::Database& db, EditContext& ctx) {
    if (!ctx.vars) return;
    FI7_T(db, *ctx.vars);
    if (ctx.declaration && totals_row) draw_asset_totals(ui, *ctx.vars, totals_row);
  };
  s.keys = keys_for(number);
  add_description_keys(s);
  // Alt+F6: the losses on sales of small-value assets; Alt+U: the monthly converter.
  add_keys(
      s, [](const Key& k) { return k == Key(Key::F6 | Key::Alt) || k == Key::alt('U'); },
      [](SectionKey& k) {
        if (k.key == Key::alt('U')) return asset_value_converter(k);
        if (k.key != Key(Key::F6 | Key::Alt)) return false;
        losses_list(k.ui, k.db, k.context);
        k.db.select(k.section.area);
        return true;
      });
  return s;
}

AssetColumns asset_columns(const EditContext& context) {
  const auto [a1, a2] = asset_headings(context.vars);
  AssetColumns c;
  c.item = Column::of("Item", "I7_1", "@Ez 999");
  c.item.numbering = Numbering::Item;
  c.item.order = "I7_1";
  c.description = Column::of(std::string("Discriminação, data aquisição ou venda "_cp), "I7_2", "@S73", 39);
  c.description.description_box = true;
  c.start = Column::of(a1, "I7_3", kValue);
  c.end = Column::of(a2, "I7_4", kValue);
  c.code = Column::of("Cod", "I7_5", "@EZ 99");
  c.code.order = "I7_5";
  c.code.check = partition_then_code_check();
  c.abroad = Column::of("Ext.", "I7_7", "@!");
  c.abroad.check = abroad_check;
  c.country = Column::of(std::string("País"_cp), "I7_8", "@s3");
  c.country.check = country_check("I7_8");
  c.line = Column::of("Linha", "I7_0", "@Z 9999");
  c.line.numbering = Numbering::Line;
  c.line.order = "I7_0";
  c.previous = Column::of("2014 Original", "I7_9", "@Ez 999,999,999.99");
  return c;
}

Check partition_then_code_check() {
  const Check code = code_check(kAssetCodes, "DESCBENS", "I7_5");
  return [code](CellEdit& e) {
    // The asset's partition data come first in a final espólio (the row must be there).
    if (e.context.vars && e.context.vars->text("DECFINAL") == "S" && !e.new_row) {
      const Decimal typed = core::is_number(e.value) ? std::get<Decimal>(e.value) : Decimal(0);
      const uint32_t asset = e.area.recno();
      partition_form(e.ui, e.db, e.context, typed);
      e.db.select(e.section.area);
      e.area.go_to(asset);
    }
    return code(e);
  };
}

Section assets_section(const EditContext& context) {
  Section s = asset_list_base(5);
  s.window = {2, 1, 10, 78};  // the upper box of screen 5; the totals are on row 12
  s.message = "Alt F5=Tela Aux. Ctrl Enter=Envia p/Tela Aux. Alt O=Organiza ";
  s.wrap = 5;
  const AssetColumns c = asset_columns(context);
  s.columns = {c.item, c.description, c.start, c.end, c.code, c.abroad, c.country, c.line, c.previous};
  return s;
}

}  // namespace vormel::entry
