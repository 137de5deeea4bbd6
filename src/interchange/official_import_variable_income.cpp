// Variable income (records 40, stock market, and 42, investment funds) as the monthly
// lines of IMP07 (TIPO_BEM 4): one row per line number, sheet (DAY_TRADE "1" common
// operations, "2" day trade, "3" funds) and person, with its twelve months.
#include <array>
#include <map>
#include <tuple>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/import_target.h"
#include "interchange/official_record.h"

namespace vormel::interchange::importing {

using namespace core::literals;

namespace {

// Pads a month to two digits for the field names, e.g. 3 gives "REC_MES03".
std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// The lines of one person, by sheet and line number, each with its months.
using Key = std::tuple<std::string, std::string, int>;  // person, sheet, line
using Lines = std::map<Key, std::array<core::Decimal, 13>>;

// Columns 14..15 hold the month; anything outside 1..12 stops the import with a RecordFault naming
// the record's line.
int month_of(const OfficialRecord& r) {
  const int month = int(r.amount(14, 15, 0).to_int());
  if (month < 1 || month > 12) throw RecordFault{r.line(), std::string("mês inválido no registro"_cp)};
  return month;
}

// Zero amounts are skipped, so a key with no nonzero amount never gets a row. Amounts for the same
// key and month are summed; slot 0 of the array is never used.
void add(Lines& lines, const std::string& person, const char* sheet, int line, int month, const core::Decimal& value) {
  if (value.is_zero()) return;
  lines[{person, sheet, line}][size_t(month)] += value;
}

// The person is the dependant's CPF (columns 621..631) when column 620 is "S", otherwise blank for
// the declarant.
void stock_market(const OfficialRecord& r, bool last_year, Lines& lines) {
  const std::string person = r.raw(620, 620) == "S" ? r.plain(621, 631) : "";
  const int month = month_of(r);
  if (last_year) {
    // Last year's closing losses, carried into this year.
    if (month != 12) return;
    add(lines, person, "1", 15, 1, r.amount(393, 405));
    add(lines, person, "2", 15, 1, r.amount(406, 418));
    return;
  }
  for (int i = 1; i <= 13; ++i) {
    add(lines, person, "1", i, month, r.amount(size_t(16 + 13 * (i - 1)), size_t(28 + 13 * (i - 1))));
    add(lines, person, "2", i, month, r.amount(size_t(185 + 13 * (i - 1)), size_t(197 + 13 * (i - 1))));
  }
  add(lines, person, "2", 22, month, r.amount(354, 366));
  add(lines, person, "1", 28, month, r.amount(367, 379));
  add(lines, person, "1", 24, month, r.amount(380, 392));
  // Only the January record's opening balances go to month 1, so they are counted once.
  if (month == 1) {
    add(lines, person, "1", 15, 1, r.amount(393, 405));
    add(lines, person, "2", 15, 1, r.amount(406, 418));
    add(lines, person, "2", 22, 1, r.amount(419, 431));
    add(lines, person, "1", 25, 1, r.amount(594, 606));
  }
}

// Funds use sheet "3", with the person flag at column 97 and the CPF at 98..108.
void funds(const OfficialRecord& r, bool last_year, Lines& lines) {
  const std::string person = r.raw(97, 97) == "S" ? r.plain(98, 108) : "";
  const int month = month_of(r);
  if (last_year) {
    if (month == 12) add(lines, person, "3", 2, 1, r.amount(29, 41));
    return;
  }
  add(lines, person, "3", 1, month, r.amount(16, 28));
  add(lines, person, "3", 6, month, r.amount(84, 96));
  if (month == 1) add(lines, person, "3", 2, 1, r.amount(29, 41));
}

}  // namespace

void write_variable_income(Conversion& c) {
  // Only the variable-income rows (TIPO_BEM 4) are replaced; the table's other rows stay.
  c.target.remove_rows(7, [](const core::Record& row) { return row.integer("TIPO_BEM") == 4; });
  Lines lines;
  for (const CheckedRecord* r : records_of(c.file, {40, 42})) {
    const OfficialRecord record(r->text, r->line);
    if (r->type == "40") stock_market(record, c.last_year(), lines);
    else funds(record, c.last_year(), lines);
  }
  // The map's order writes the rows sorted by person, then sheet, then line, with the declarant's
  // blank person first.
  for (const auto& [key, months] : lines) {
    const auto& [person, sheet, line] = key;
    core::Record row;
    row.set_number("TIPO_BEM", core::Decimal(4));
    row.set_number("RVAR_NRO", core::Decimal(line));
    row.set_text("DAY_TRADE", sheet);
    row.set_text("CPF_DEPE", person);
    for (int m = 1; m <= 12; ++m) row.set_number("REC_MES" + two(m), months[size_t(m)]);
    c.target.add_row(7, row);
  }
}

}  // namespace vormel::interchange::importing
