// Assets (IMP04) and debts (IMP05). This year's file gives both year-end values; last
// year's file gives its closing value as this year's opening and closing one.
#include "core/check_digits.h"
#include "core/text.h"
#include "interchange/import_target.h"

namespace vormel::interchange::importing {

namespace {

int code_of(const std::string& digits) {
  const std::string t = core::trim(digits);
  return !t.empty() && core::all_digits(t) && t.size() < 4 ? std::stoi(t) : 0;
}

// Assets whose value last year's file cannot tell this year (shares in funds, deposits,
// credits...): they come with 0.01 for the operator to fill in.
bool value_to_fill_in(int code) { return (code >= 41 && code <= 50) || (code >= 61 && code <= 79); }

void write_assets(Conversion& c) {
  c.target.remove_rows(4);
  const bool last_year = c.last_year();
  int line = 1, next_item = 1;
  bool after_empty = false;
  for (const Asset& a : c.file.assets) {
    const int code = code_of(a.code);
    core::Record row;
    if (last_year) {
      // The 31/12/2014 value, which last year's file holds as its closing one.
      if (a.I7_4.is_zero()) continue;
      const core::Decimal value = value_to_fill_in(code) ? *core::Decimal::parse("0.01") : a.I7_4;
      row.set_number("I7_3", a.I7_4);
      row.set_number("I7_9", a.I7_4);
      row.set_number("I7_4", value);
    } else {
      row.set_number("I7_3", a.I7_9);
      row.set_number("I7_9", a.I7_9);
      row.set_number("I7_4", a.I7_4);
      row.set_text("ENDEIMO", a.ENDEIMO);
      row.set_text("NUMIMO", a.NUMIMO);
      row.set_text("COMPIMO", a.COMPIMO);
      row.set_text("BAIRIMO", a.BAIRIMO);
      row.set_text("CEPIMO", a.CEPIMO);
      row.set_text("UFIMO", a.UFIMO);
      row.set_text("MUNICIMO", a.MUNICIMO);
      row.set_text("MATRICU", a.MATRICU);
      row.set_text("LIVRORG", a.LIVRORG);
      row.set_text("CARTORIO", a.CARTORIO);
      row.set_number("AREAIMO", a.AREAIMO);
      row.set_text("REGISTRO", a.registered ? "S" : "N");
      row.set_text("UNIDADE", a.hectares ? "N" : "S");
    }
    row.set_number("I7_0", core::Decimal(line));
    // An asset after one without values continues its description: no item number.
    row.set_number("I7_1", core::Decimal(after_empty ? 0 : next_item++));
    row.set_number("I7_5", core::Decimal(code));
    row.set_text("I7_2", a.I7_2);
    row.set_text("I7_7", a.I7_7 == "0" ? "N" : "S");
    row.set_text("I7_8", a.I7_8);
    c.target.add_row(4, row);
    line += 10;
    after_empty = a.I7_9.is_zero() && a.I7_4.is_zero();
  }
}

void write_debts(Conversion& c) {
  c.target.remove_rows(5);
  int line = 1, item = 1;
  for (const Debt& debt : c.file.debts) {
    core::Record row;
    row.set_number("I8_0", core::Decimal(line));
    row.set_number("I8_1", core::Decimal(item));
    row.set_number("I8_5", core::Decimal(code_of(debt.code)));
    row.set_text("I8_2", debt.I8_2);
    if (c.last_year()) {
      for (const char* field : {"I8_3", "I8_4", "I8_6"}) row.set_number(field, debt.I8_3);
    } else {
      row.set_number("I8_3", debt.I8_6);
      row.set_number("I8_6", debt.I8_6);
      row.set_number("I8_4", debt.I8_3);
    }
    c.target.add_row(5, row);
    line += 10;
    ++item;
  }
}

}  // namespace

void write_assets_and_debts(Conversion& c) {
  write_assets(c);
  write_debts(c);
}

}  // namespace vormel::interchange::importing
