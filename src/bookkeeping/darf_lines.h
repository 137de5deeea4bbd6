// PREENCHE: what a DARF says besides its figures, by its kind: the period of assessment
// and the five text lines of 35 characters printed in its left part, telling what the
// principal was made of. Amounts have a point every three digits and a decimal comma.
#pragma once
#include <array>
#include <string>

#include "bookkeeping/darf.h"

namespace vormel::bookkeeping {

struct DarfText {
  Date DF_PERIODO;
  std::array<std::string, 5> DF_OUTR;  // CP850, blank lines empty
};

// A month's tax of a monthly DARF (carnê-leão, capital gain, variable income, fund).
struct MonthTax {
  int month = 1;  // of the base year
  Money due;      // the tax of the month
  Money paid;     // what was paid of it already
  // Carnê-leão: the month's income (individuals and abroad), livro-caixa and deductions.
  Money income, livro_caixa, deductions;
  // Capital gain, variable income, fund: the base of the tax.
  Money base;
};

// The principal a month's tax leaves to pay: what is due less what was paid, never below 0.
Money unpaid(const MonthTax& m);

// Quota n of `quotas` of the annual tax.
DarfText quota_text(int n, int quotas, Money principal);
// The carnê-leão of a month: its make-up, or the difference when part was paid.
DarfText carne_leao_text(const MonthTax& m);
// Capital gain, variable income or investment fund of a month.
DarfText gain_text(DarfKind kind, const MonthTax& m);
// The late-filing fine: the limits, the months late and the fine, for the tax due (I13_23).
DarfText late_filing_text(Money tax_due, int months_late, Money fine);

}  // namespace vormel::bookkeeping
