// Section 38: the rural cash-book entries (the IMP19 copy, work area 39) of receipts
// ("C") or expenses ("D"), from the monthly grid of screen 13 or from a rural asset's
// status. Alt+O orders by a column and Alt++ adds a column to the order; Alt+2 and
// Alt+3 mark the start and the end of a subtotal.
#include <algorithm>
#include <memory>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "entry/sections_rural.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kCashBook = 39;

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
  // The entries summed into the monthly receipts and expenses are the rural activity's
  // computation.
  (void)db;
  (void)context;
  (void)mode;
}

void CALCRUR(storage::Database& db, EditContext& context, int screen, int mode) {
  // The rural result of a screen is the rural activity's computation.
  (void)db;
  (void)context;
  (void)screen;
  (void)mode;
}

}  // namespace vormel::entry
