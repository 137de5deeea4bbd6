/*
 * Computes the figures of a DARF payment slip. darf_figures is the entry point. It first refuses a
 * missing or unacceptable payment date through VALI_DATA, then has CALCJU apply tax::late_charges
 * from the month that interest_start picks. A SELIC month missing from the table stops the
 * computation with a message that names that month. revenue_code and kind_of_code map kinds to
 * codes and back. late_filing_months and late_filing_fine work out the kind-6 fine, using
 * percent_of to truncate percentages to cents.
 */
#include "bookkeeping/darf.h"

#include <algorithm>

#include "bookkeeping/due_dates.h"
#include "core/cp850_literal.h"
#include "core/text.h"

namespace vormel::bookkeeping {

using namespace core::literals;

namespace {

constexpr int kSunday = 1, kSaturday = 7;

// Packs a date as YYYYMM so that months compare as plain integers: 15/03/2016 gives 201603.
int year_month(const Date& d) { return d.year() * 100 + d.month(); }

// `pct` percent of `amount`, truncated to cents.
Money percent_of(Money amount, const Decimal& pct) {
  // The multiplier for one hundredth, so that amount × pct × hundredth is pct percent of the
  // amount before DESPREZA truncates it. For example, 3 percent of 1234.56 is 37.0368, stored as
  // 37.03.
  static const Decimal hundredth = Decimal::from_units(1, 2);
  return Money::from(core::DESPREZA(amount.to_decimal() * pct * hundredth));
}

}  // namespace

// VariableIncome and InvestmentFund share 6015. Free yields an empty code because the user types
// its code.
std::string revenue_code(DarfKind kind) {
  switch (kind) {
    case DarfKind::Quota: return "0211";
    case DarfKind::CarneLeao: return "0190";
    case DarfKind::CapitalGain: return "4600";
    case DarfKind::VariableIncome:
    case DarfKind::InvestmentFund: return "6015";
    case DarfKind::LateFilingFine: return "5320";
    case DarfKind::Free: break;
  }
  return "";
}

DarfKind kind_of_code(std::string_view code) {
  // InvestmentFund is left out of the search, so 6015 always comes back as VariableIncome. Any
  // code not in the list falls through to Free.
  for (DarfKind k : {DarfKind::Quota, DarfKind::CarneLeao, DarfKind::CapitalGain, DarfKind::VariableIncome,
                     DarfKind::LateFilingFine})
    if (code == revenue_code(k)) return k;
  return DarfKind::Free;
}

tax::SelicSum ACHAJURO(int start, const Date& payment, const SelicRates& rates) {
  const int paid = year_month(payment);
  // Payment in the start month or earlier bears no interest, so the sum is zero. Otherwise the
  // SELIC is summed from the start month to the payment month. For example, start 201604 paid
  // 10/06/2016 calls selic_sum(201604, 201606).
  if (paid <= start) return {Decimal(0), 0};
  return tax::selic_sum(start, paid, rates);
}

int interest_start(const DarfRequest& r) {
  const int due = year_month(r.DF_VCTO);
  // Quota numbers above 1 count as later quotas, and so does an unknown quota (0) whose due month
  // is after April. Their interest runs from April of the due year if that is earlier than the due
  // month. Quota 3 due in June 2016 gives min(201606, 201604) = 201604. Other kinds always use
  // their due month.
  const bool later_quota = r.kind == DarfKind::Quota && (r.quota > 1 || (r.quota == 0 && r.DF_VCTO.month() > 4));
  return later_quota ? std::min(due, r.DF_VCTO.year() * 100 + 4) : due;
}

std::string missing_selic_message(int year_month) {
  // The month is padded to two digits: 201603 becomes "03/2016".
  return "Falta a Selic de " + core::pad_left(std::to_string(year_month % 100), 2, '0') + "/" + std::to_string(year_month / 100) +
         std::string(" no cadastro da Selic: os juros não podem ser calculados."_cp);
}

DarfResult CALCJU(const DarfRequest& r, const SelicRates& rates) {
  DarfResult out;
  DarfFigures& f = out.figures;
  // The principal and due date are filled before the charges so that a result stopped by a missing
  // SELIC month still carries them.
  f.IMPO_REAL = r.IMPO_REAL;
  f.DF_VCTO = r.DF_VCTO;
  // The late-filing fine bears no fine or interest, so its total is just the principal.
  if (r.kind != DarfKind::LateFilingFine) {
    const tax::LateCharges c = tax::late_charges(r.IMPO_REAL, r.DF_VCTO, r.DF_PGTO, interest_start(r), rates);
    f.DF_MULTA = c.fine_percent;
    f.VAL_MULTA = c.fine;
    if (c.missing_month != 0) {
      // The principal and the fine stand; the interest and the total cannot be known.
      out.missing_selic = c.missing_month;
      out.refusal = missing_selic_message(c.missing_month);
      return out;
    }
    f.DF_JURO = c.interest_percent;
    f.VAL_JURO = c.interest;
  }
  // Reached only when every SELIC month was found. A missing month returns earlier, leaving
  // VAL_TOTAL zero.
  f.VAL_TOTAL = f.IMPO_REAL + f.VAL_MULTA + f.VAL_JURO;
  return out;
}

// Strictly after: a payment on the due date itself is on time.
bool VEATRASO(const Date& due, const Date& payment) { return payment > due; }

std::string VALI_DATA(const Date& due, const Date& payment, const Date& first_working) {
  if (payment.weekday() == kSunday) return std::string("O dia lançado para pagamento é um Domingo"_cp);
  if (payment.weekday() == kSaturday) return std::string("O dia lançado para pagamento é um Sabado"_cp);
  // The weekend checks come first, so their specific messages win. A typed DDATAUTIL (a local
  // holiday) takes the place of PROX_DIA, and a late payment dated before that first working day
  // is refused.
  const Date first = first_working.is_empty() ? PROX_DIA(due) : first_working;
  if (VEATRASO(due, payment) && payment < first)
    return "O dia p/ pagamento deve ser maior ou igual a " + core::DTOC(first);
  if (bank_holiday(payment)) return std::string("O dia lançado para pagamento é um feriado bancário"_cp);
  return "";
}

DarfResult darf_figures(const DarfRequest& r, const SelicRates& rates) {
  std::string refusal;
  // Missing dates are refused before any date rule. A refused result keeps every figure at zero.
  if (r.DF_VCTO.is_empty()) refusal = std::string("Falta a data de vencimento do DARF"_cp);
  else if (r.DF_PGTO.is_empty()) refusal = std::string("Falta a data de pagamento do DARF"_cp);
  else refusal = VALI_DATA(r.DF_VCTO, r.DF_PGTO, r.DDATAUTIL);
  if (!refusal.empty()) {
    DarfResult out;
    out.refusal = std::move(refusal);
    return out;
  }
  return CALCJU(r, rates);
}

// Strictly under: a total of exactly 10.00 is paid on its own.
bool below_minimum(const DarfFigures& f) { return f.VAL_TOTAL < kMinimumDarf; }

int late_filing_months(const Date& deadline, const Date& filed) {
  if (filed <= deadline) return 0;
  // Counted by calendar months, so any day past the deadline is at least one month. Deadline
  // 29/04/2016 filed 30/04/2016 gives 0, raised to 1; filed 02/05/2016 gives 201605 − 201604 = 1.
  const int months = (filed.year() * 12 + filed.month()) - (deadline.year() * 12 + deadline.month());
  return std::max(1, months);
}

Money late_filing_fine(Money tax_due, int months_late) {
  if (months_late <= 0) return Money();
  // Months percent, capped at 20 percent, then raised to the minimum. For a tax of 10,000.00 at 3
  // months: 300.00, under the 2000.00 cap, so 300.00. For a tax of 1,000.00 it gives 30.00, raised
  // to 165.74. A fine on time (months ≤ 0) is zero, not the minimum.
  const Money by_months = percent_of(tax_due, Decimal(months_late));
  const Money most = percent_of(tax_due, Decimal(20));
  return std::max(kMinimumLateFilingFine, std::min(by_months, most));
}

}  // namespace vormel::bookkeeping
