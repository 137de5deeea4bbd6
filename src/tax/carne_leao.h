// The monthly carnê-leão of one person: his table of the year (an IMP12 row, fields
// I2_<c><mm>, c = 1..7, mm = 01..12 and 13 for the year) and the tax of each month.
//
//   1 income from individuals   2 income from abroad (reais)   3 livro-caixa expenses
//   4 deductions (dependants, official social security, alimony)   5 carnê-leão paid
//   6 carnê-leão due   7 the unpaid difference corrected to a payment date
//
// The due of a month is the monthly table of that month (January to March 2015 the
// first, from April the second) on individuals + abroad − livro-caixa − deductions.
// Livro-caixa expenses above the month's income are carried to the following months of
// the year (RIR/1999, art. 76, § 2); what is left in December is lost. The other
// deductions are not carried.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "tax/record.h"
#include "tax/selic_interest.h"
#include "tax/year_constants.h"

namespace vormel::tax {

// "I2_603": column 6 of March; month 13 is the year.
std::string monthly_field(int column, int month);

// The carnê-leão a month of the table counts as paid in the declaration (lines 29 and
// 30, and the DARF paid of the official document): what was paid, or, when not only
// the paid amount counts (`paid_only` is the declaration's SO_REC), the larger of paid
// and due, the difference being paid late by a DARF.
Money counted_carne_leao(const Record& table, int month, bool paid_only);

// The tax of one month on its base (never below 0), truncated to cents.
Money monthly_carne_leao(Money base, int month, const YearConstants& k = base_year_2015());

// The livro-caixa a month deducts: its own expenses and those carried from earlier
// months, up to the month's income; the rest goes on to the next month.
struct LivroCaixaMonth {
  Money deducted, carried;
};
LivroCaixaMonth livro_caixa_of(const Record& table, int month);

// VE_LEAO: the due of `month` and of the months after it (a carried livro-caixa makes
// them depend on it), and the due's total in month 13.
void VE_LEAO(Record& table, int month, const YearConstants& k = base_year_2015());
// FX_RT: month 13 of every column, the sum of the months.
void FX_RT(Record& table);

// The mode-4 inverse computation of a month: the income from individuals that makes the
// month's due equal the paid amount, with the deductions and the livro-caixa of the
// month; nullopt when nothing is paid. The bracket taken is the one the income falls in.
std::optional<Money> income_for_paid(const Record& table, int month, const YearConstants& k = base_year_2015());

// The carnê-leão of a month is due on the last working day of the following month
// (Saturday and Sunday go back to Friday; 31 December is no banking day).
core::Date carne_leao_due_date(int month);

// A late payment by Lei 9.430/1996, art. 61: the fine counts the calendar days from the
// day after the due date, 0.33% a day up to 20%; the interest is the SELIC of the
// months after the due month up to the month before the payment, plus 1% for the
// payment month, and nothing when the payment is in the due month. Amounts truncated.
struct LatePayment {
  Money fine, interest, total;
  int missing_month = 0;  // YYYYMM of a SELIC rate the table lacks (then nothing is computed)
};
LatePayment late_payment(Money amount, core::Date due, core::Date payment, const std::vector<SelicMonth>& rates);

// CORR_DARF: column 7, each month's due above its paid amount corrected to `payment`,
// month 13 the sum. Returns the first SELIC month missing (YYYYMM), 0 when none: the
// months that need it are left at 0 rather than computed with a rate taken as nothing.
int CORR_DARF(Record& table, core::Date payment, const std::vector<SelicMonth>& rates);

}  // namespace vormel::tax
