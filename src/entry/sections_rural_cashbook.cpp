// Section 38: the rural cash-book entries (the IMP19 copy, work area 39) of receipts
// ("C") or expenses ("D"), from the monthly grid of screen 13 or from a rural asset's
// status. Alt+O orders by a column and Alt++ adds a column to the order; Alt+2 and
// Alt+3 mark the start and the end of a subtotal.
#include <algorithm>
#include <memory>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/sections_income.h"
#include "entry/sections_rural.h"
#include "tax/computation.h"
#include "tax/rural.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kCashBook = 39;
constexpr int kSummaries = 35;   // the IMP15 copy
constexpr int kProperties = 36;  // the IMP16 copy
constexpr int kDebts = 38;       // the IMP18 copy

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

struct CopyRows {
  std::vector<core::Record> records;
  std::vector<uint32_t> recnos;
};
// The live rows of a working copy in its order; none when it is not open.
CopyRows copy_rows(storage::Database& db, int area) {
  CopyRows out;
  storage::WorkArea& a = db.area(area);
  if (!a.used()) return out;
  const uint32_t back = a.eof() ? 0 : a.recno();
  for (a.go_top(); !a.eof(); a.skip()) {
    out.records.push_back(record_of(a));
    out.recnos.push_back(a.recno());
  }
  if (back) a.go_to(back);
  return out;
}

// The rows of the activity in hand the rural computation works on.
struct RuralRows {
  std::vector<core::Record> properties, debts, entries;
  std::vector<uint32_t> property_rows;
};
RuralRows rural_rows(storage::Database& db) {
  RuralRows r;
  CopyRows properties = copy_rows(db, kProperties);
  r.properties = std::move(properties.records);
  r.property_rows = std::move(properties.recnos);
  r.debts = copy_rows(db, kDebts).records;
  r.entries = copy_rows(db, kCashBook).records;
  return r;
}

std::string str(std::string_view v) { return std::string(v); }

// A day and month typed without the year is a day of the base year.
bool base_year_date(CellEdit& e) {
  if (!core::is_date(e.value)) return true;
  const core::Date d = std::get<core::Date>(e.value);
  if (!d.is_empty() && d.year() == 1900)
    if (auto in_2015 = core::Date::from_ymd(2015, d.month(), d.day())) e.value = Value(*in_2015);
  return true;
}

// Alt+2 marks where a subtotal starts; Alt+3 shows the sum of the values from there to
// the current row.
void subtotal_keys(Section& s) {
  auto start = std::make_shared<uint32_t>(0);
  const auto owned = [](const Key& k) { return k == Key::alt('2') || k == Key::alt('3') || k == Key::alt('+'); };
  s.owns_key = owned;
  s.on_key = [start, owned](SectionKey& k) {
    if (!owned(k.key)) return false;
    if (k.key == Key::alt('+')) {
      // "Alt+ mais ordem": the column joins the order the list has.
      const std::string& by = k.section.columns[size_t(k.column)].order;
      if (by.empty()) return true;
      k.order = k.order.empty() ? by : k.order + "+" + by;
      return true;
    }
    k.reload = false;
    if (k.blank_line || !k.rows) return true;
    const uint32_t here = (*k.rows)[size_t(k.index)];
    if (k.key == Key::alt('2')) {
      *start = here;
      return true;
    }
    const std::vector<uint32_t>& rows = *k.rows;
    long from = 0;
    if (auto it = std::find(rows.begin(), rows.end(), *start); it != rows.end()) from = long(it - rows.begin());
    long to = k.index;
    if (from > to) std::swap(from, to);
    Decimal sum(0);
    for (long i = from; i <= to; ++i) {
      k.area.go_to(rows[size_t(i)]);
      sum += k.area.number("VALOR");
    }
    k.area.go_to(here);
    screen::AVISOSN(k.ui, "SUBTOTAL=" + core::TRANSFORM(Value(sum), "@Ez 999,999,999.99"), 0);
    return true;
  };
}

}  // namespace

Section cash_book_section(const EditContext& context, const std::string& kind) {
  (void)context;
  Section s;
  s.number = 38;
  s.area = kCashBook;
  s.declaration_rows = true;
  s.activity_rows = true;
  s.filter = [kind](storage::WorkArea& a) { return a.text("TIPOCR") == kind; };
  s.defaults = [kind](storage::WorkArea& a, EditContext&) { a.set("TIPOCR", Value(kind)); };
  const bool expenses = kind == "D";
  Column date = Column::of("Data", "DT_LC", "@D", 5);  // the day and the month
  date.order = "DTOS(DT_LC)";
  date.check = base_year_date;
  Column description = Column::of(str(expenses ? "Descrição da Despesa ou Custeio"_cp : "Descrição do Rendimento"_cp),
                                  "DESCR", "@S44");
  description.order = "upper(DESCR)";
  Column value = Column::of("Valor ", "VALOR", "@Ez 999,999,999.99");
  value.order = "str(VALOR,14,2)";
  Column property = Column::of(expenses ? "N.Imo" : "Nro.Imov", "NROIMO", "@Z 99");
  property.order = "str(NROIMO)";
  s.columns = {date, description, value, property};
  if (expenses) {
    Column itr = Column::of("ITR", "TEMITR", "@!");
    itr.order = "upper(TEMITR)";
    s.columns.push_back(itr);
  }
  s.window = {6, 2, 17, 78};  // in a box on rows 5-18, columns 1-79
  s.frame = 1;
  s.message = "Alt F2=Tela Auxiliar Alt O=Ordena Alt+ mais ordem (ALT 2 inicio ALT 3 fim do SubTotal)";
  s.wrap = int(s.columns.size());
  s.keys = keys_for(38);
  subtotal_keys(s);
  return s;
}

core::Key cash_book_list(screen::Ui& ui, storage::Database& db, EditContext& context, const std::string& kind,
                         int mode) {
  SOMA_RUR(db, context, 2);
  const int caller = db.selected();
  const core::Key k = EDITA(ui, db, cash_book_section(context, kind), context);
  if (mode == 1) SOMA_RUR(db, context, 2);
  db.select(caller);
  return k;
}

void SOMA_RUR(storage::Database& db, EditContext& context, int mode) {
  (void)mode;
  if (!context.vars) return;
  core::Record& v = *context.vars;
  // In totals mode the months are typed; the cash book sums only in its own mode.
  if (v.logical("SO_TOTAL")) return;
  RuralRows rows = rural_rows(db);
  const tax::RuralMonths months = tax::SOMA_RUR(rows.entries, rows.properties);
  for (int m = 1; m <= 12; ++m) {
    v.set_money("I3_" + two(m) + "OR", months.receipts[size_t(m - 1)]);
    v.set_money("I3_" + two(m) + "OD", months.expenses[size_t(m - 1)]);
  }
  storage::WorkArea& properties = db.area(kProperties);
  for (size_t i = 0; i < rows.property_rows.size() && i < months.itr.size(); ++i) {
    properties.go_to(rows.property_rows[i]);
    if (properties.number("VALITR") != months.itr[i].to_decimal())
      properties.set("VALITR", Value(months.itr[i].to_decimal()));
  }
}

void CALCRUR(storage::Database& db, EditContext& context, int screen, int mode) {
  (void)screen;
  (void)mode;
  if (!context.vars) return;
  // The declaration's own computation of the rural result, on the variables (the summary
  // of the activity in hand) and the working copies of the activity's rows.
  RuralRows rows = rural_rows(db);
  tax::DeclarationData d;
  d.vars = *context.vars;
  d.rural_properties = rows.properties;
  d.rural_debts = rows.debts;
  d.rural_entries = rows.entries;
  if (db.area(kSummaries).used()) d.rural = copy_rows(db, kSummaries).records;
  tax::Computation(d).CALC_PREJU();
  *context.vars = d.vars;
  // What the computation wrote into the properties: the ITR of the cash book and the
  // results abroad.
  storage::WorkArea& properties = db.area(kProperties);
  for (size_t i = 0; i < rows.property_rows.size() && i < d.rural_properties.size(); ++i) {
    properties.go_to(rows.property_rows[i]);
    for (const char* field : {"VALITR", "RESUS", "OPC20US", "OPC20RS"})
      if (const Value* x = d.rural_properties[i].find(field); x && properties.get(field) != *x) properties.set(field, *x);
  }
}

}  // namespace vormel::entry
