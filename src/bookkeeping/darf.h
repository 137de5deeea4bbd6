// DARF payment slips: their kinds and revenue codes, and the one late-payment rule of
// the program (Lei 9.430/96, art. 61), in exact decimals.
//
// - Fine (DF_MULTA): 0.33% for every calendar day from the day after the due date up to
//   the payment date, at most 20%; none when paid on or before the due date.
// - Interest (DF_JURO): the SELIC rates of the months after the due month up to the month
//   before payment, plus 1% for the month of payment; none when paid within the due month.
//   The quotas of the annual tax after the first bear it from April (the month the
//   declaration is due), so even on time: 1% for the second quota paid in May, 1% + the
//   SELIC of May for the third paid in June.
// - VAL_MULTA and VAL_JURO are the percents of the principal, truncated to cents
//   (DESPREZA); VAL_TOTAL adds them to the principal.
// - A SELIC month the table lacks is never taken as 0: the computation stops and names it.
// - The late-filing fine (code 5320) is the principal itself: no fine or interest on it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/fixed.h"
#include "tax/selic_interest.h"

namespace vormel::bookkeeping {

using core::Date;
using core::Decimal;
using core::Money;
using SelicRates = std::vector<tax::SelicMonth>;  // the rows of UFIRM

// QUEDARF.
enum class DarfKind {
  Quota = 1,           // 0211, a quota of the annual tax
  CarneLeao = 2,       // 0190
  CapitalGain = 3,     // 4600
  VariableIncome = 4,  // 6015
  InvestmentFund = 5,  // 6015
  LateFilingFine = 6,  // 5320
  Free = 7,            // any code, typed
};

// DF_CODIG of a kind ("" for a free DARF, whose code is typed).
std::string revenue_code(DarfKind kind);
// The kind a typed code is computed as: 0211, 0190, 4600, 6015 and 5320 as above (6015 as
// variable income), any other code as a free DARF.
DarfKind kind_of_code(std::string_view code);

struct DarfRequest {
  DarfKind kind = DarfKind::Free;
  Money IMPO_REAL;  // the principal
  Date DF_VCTO;     // the due date
  Date DF_PGTO;     // the payment date
  // For an annual-tax quota: its number; 0 when it is not known, and then a quota due
  // after April is taken as one after the first.
  int quota = 0;
  // DDATAUTIL when the user typed one (a local holiday); empty = PROX_DIA(DF_VCTO).
  Date DDATAUTIL;
};

struct DarfFigures {
  Money IMPO_REAL;
  Decimal DF_MULTA, DF_JURO;  // percents
  Money VAL_MULTA, VAL_JURO, VAL_TOTAL;
  Date DF_VCTO;
};

struct DarfResult {
  DarfFigures figures;
  // Empty when the figures are whole. Otherwise why not, in CP850: a payment date refused
  // (the figures are then all zero) or a SELIC month missing (`missing_selic`; the
  // principal and the fine are filled, the interest and the total are not).
  std::string refusal;
  int missing_selic = 0;  // YYYYMM
  bool ok() const { return refusal.empty(); }
};

// ACHAJURO: the interest percent of a payment on `payment` when the interest runs from
// the month `start` (YYYYMM): 0 when paid in that month or before.
tax::SelicSum ACHAJURO(int start, const Date& payment, const SelicRates& rates);
// The month (YYYYMM) the interest of a slip runs from: the due month, April for the
// quotas after the first.
int interest_start(const DarfRequest& r);
// The message naming a SELIC month missing from the table (CP850).
std::string missing_selic_message(int year_month);

// CALCJU: fine and interest of a slip, the payment date taken as valid.
DarfResult CALCJU(const DarfRequest& r, const SelicRates& rates);

// VEATRASO: whether the payment is late (after the due date), when the fine applies and
// the first working day after the due date may be typed.
bool VEATRASO(const Date& due, const Date& payment);
// VALI_DATA: "" when the banks take a payment on `payment` for a slip due on `due`, else
// the refusal (CP850): a Sunday, a Saturday, a day after the due date but before the first
// working day after it (`first_working`, empty = PROX_DIA(due)), a bank holiday.
std::string VALI_DATA(const Date& due, const Date& payment, const Date& first_working = {});

// VALI_DATA, then CALCJU: what the slips' screens and the batch command call.
DarfResult darf_figures(const DarfRequest& r, const SelicRates& rates);

// A slip under 10.00 is not paid on its own but added to others of the same code.
inline constexpr Money kMinimumDarf = Money::from_units(1000);
bool below_minimum(const DarfFigures& f);  // the total is under 10.00
inline constexpr std::string_view kBelowMinimumNotice = "VALOR INFERIOR A R$ 10,00 - NAO PAGAR";
inline constexpr std::string_view kBelowMinimumNotice2 = " SOME C/OUTROS DARFS DO MESMO CODIGO ";

// The late-filing fine (kind 6): 1% of the tax due (I13_23) for each month or fraction of
// a month late, at most 20% of that tax, and never under 165.74, not even with no tax due.
inline constexpr Money kMinimumLateFilingFine = Money::from_units(16574);
// Months late of a declaration filed on `filed` whose deadline was `deadline`: 0 when on
// time; otherwise the months after the deadline's month up to the filing month, at least 1.
int late_filing_months(const Date& deadline, const Date& filed);
Money late_filing_fine(Money tax_due, int months_late);

}  // namespace vormel::bookkeeping
