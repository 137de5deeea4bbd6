// Section 15: the monthly expenses of keeping the declared assets (the IMP10 copy, work
// area 30), reached from the balance. When there are none yet they are guessed from the
// assets: a tenth of each item's value a year, of the kind of expense its code names.
#include <algorithm>

#include "core/text.h"
#include "entry/screen_frames.h"
#include "entry/sections_assets.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;

namespace {

constexpr int kUpkeep = 30;
constexpr int kAssets = 24;
constexpr int kAssetCodes = 46;  // CODBENS, with the kind of expense DESPBEM
constexpr int kFrameWindow = 4;

struct AssetRow {
  Decimal item, value, code;
  std::string description;
};

// The asset rows in line order.
std::vector<AssetRow> asset_rows(storage::Database& db) {
  storage::WorkArea& a = db.area(kAssets);
  std::vector<std::pair<long, AssetRow>> rows;
  if (!a.used()) return {};
  for (a.go_top(); !a.eof(); a.skip())
    rows.push_back({long(a.number("I7_0").to_int()),
                    AssetRow{a.number("I7_1"), a.number("I7_4"), a.number("I7_5"), a.text("I7_2")}});
  std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<AssetRow> out;
  for (auto& r : rows) out.push_back(std::move(r.second));
  return out;
}

// DESPBEM of an asset code ("" when the code is not there).
std::string kind_of_expense(storage::Database& db, const Decimal& code) {
  const int caller = db.selected();
  storage::WorkArea& codes = db.area(kAssetCodes);
  const bool open = codes.used();
  if (!open) {
    storage::QuietOpens quiet(db);
    if (!db.ABERTURA(kAssetCodes)) return {};
  }
  std::string kind;
  if (codes.order_count() >= 1) codes.set_order(1);
  if (codes.seek(Value(code), storage::Seek::Exact)) kind = core::trim(codes.text("DESPBEM"));
  if (!open) db.close_area(kAssetCodes);
  db.select(caller);
  return kind;
}

}  // namespace

Section upkeep_section() {
  Section s;
  s.number = 15;
  s.area = kUpkeep;
  s.declaration_rows = true;
  s.columns = {Column::of("Descricao bem", "DESCRITEM", "@s25"), Column::of("Tipo", "DESCDESP", "@S25"),
               Column::of("V.Mensal ", "VALODESP", "@EZ 999,999.99")};
  s.window = {9, 11, 20, 72};  // the box under the text of the frame MTELA5(6)
  s.wrap = 3;
  s.keys = keys_for(15);
  // Alt+U on the monthly value: the converter, as on the asset values.
  add_keys(
      s, [](const core::Key& k) { return k == core::Key::alt('U'); },
      [](SectionKey& k) { return k.column == 2 && asset_value_converter(k); });
  return s;
}

int fill_upkeep_from_assets(storage::Database& db, const std::string& cpf) {
  storage::WorkArea& upkeep = db.area(kUpkeep);
  if (!upkeep.used()) return 0;
  const std::vector<AssetRow> rows = asset_rows(db);
  int added = 0;
  size_t i = 0;
  while (i < rows.size()) {
    // An item: its first row, then the rows of the same item number (or none) that
    // follow, read up to the first that has a value at the end of the year.
    const AssetRow& first = rows[i];
    const std::string description = core::rtrim(first.description.substr(0, 25));
    Decimal code(0), value(0);
    size_t last = i;
    for (size_t j = i; j < rows.size(); ++j) {
      if (j > i && !(rows[j].item == first.item || rows[j].item.is_zero())) break;
      last = j;
      if (!rows[j].code.is_zero()) code = rows[j].code;
      if (!rows[j].value.is_zero()) {
        value = rows[j].value;
        break;
      }
    }
    // A month's expense: a tenth of the value a year.
    const Decimal monthly =
        Decimal::divide(value, Decimal(120), 2, core::Rounding::HalfUp).value_or(Decimal(0));
    const std::string kind = code.is_zero() ? std::string() : kind_of_expense(db, code);
    if (!kind.empty() && !monthly.is_zero()) {
      db.select(kUpkeep);
      if (db.ADD_REC(5, {{"CPF", Value(cpf)},
                         {"CODDESP", Value(code)},
                         {"DESCRITEM", Value(description)},
                         {"DESCDESP", Value(kind)},
                         {"VALODESP", Value(monthly)}})) {
        upkeep.unlock();
        ++added;
      }
    }
    i = last + 1;
  }
  return added;
}

core::Key upkeep_list(screen::Ui& ui, storage::Database& db, EditContext& context) {
  storage::WorkArea& upkeep = db.area(kUpkeep);
  if (!upkeep.used()) return core::Key();
  bool empty = true;
  for (upkeep.go_top(); !upkeep.eof() && empty; upkeep.skip()) empty = false;
  if (empty) fill_upkeep_from_assets(db, context.cpf);
  const Frame frame = maintenance_expenses_frame();
  draw_frame(ui, frame);
  const core::Key k = EDITA(ui, db, upkeep_section(), context);
  screen::FECHAJAN(ui, kFrameWindow);
  if (context.vars) {
    Decimal monthly(0);
    for (upkeep.go_top(); !upkeep.eof(); upkeep.skip()) monthly += upkeep.number("VALODESP");
    context.vars->set_number("DESPNAO", monthly * Decimal(12));
  }
  return k;
}

}  // namespace vormel::entry
