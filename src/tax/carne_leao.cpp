/*
 * Builds and works the monthly carnê-leão table of one person, a Record whose fields monthly_field
 * names from a column and a month. livro_caixa_of replays the year from January to carry excess
 * livro-caixa forward. VE_LEAO uses it to write the due column 6 and its total, and FX_RT writes
 * the month-13 sums of all seven columns. CORR_DARF compares due with paid in each month and,
 * through carne_leao_due_date and late_payment, writes the shortfall corrected to a payment date
 * into column 7. income_for_paid runs the monthly table backwards from the paid amount.
 */
#include "tax/carne_leao.h"

#include <algorithm>

#include "core/text.h"
#include "tax/tax_tables.h"

namespace vormel::tax {

namespace {

Money max0(Money m) { return m > Money() ? m : Money(); }

Money cell(const Record& t, int column, int month) { return t.money(monthly_field(column, month)); }

// Gives YYYYMM, e.g. March 2015 gives 201503, the form late_charges takes and missing_month
// reports.
int year_month(const core::Date& d) { return d.year() * 100 + d.month(); }

}  // namespace

std::string monthly_field(int column, int month) {
  // Month 13 pads to "13", so column 7's year total is "I2_713".
  return "I2_" + std::to_string(column) + core::pad_left(std::to_string(month), 2, '0');
}

Money counted_carne_leao(const Record& table, int month, bool paid_only) {
  const Money paid = cell(table, 5, month), due = cell(table, 6, month);
  return paid_only ? paid : std::max(paid, due);
}

Money monthly_carne_leao(Money base, int month, const YearConstants& k) {
  return base > Money() ? monthly_tax(base, month, k) : Money();
}

LivroCaixaMonth livro_caixa_of(const Record& table, int month) {
  Money carried;
  LivroCaixaMonth m;
  // Replays every month from January, because what a month may deduct depends on every carry
  // before it; m ends holding the requested month. E.g. January income 1000 with expenses 1500
  // deducts 1000 and carries 500; February income 2000 without expenses deducts the carried 500
  // and carries 0.
  for (int mm = 1; mm <= month; ++mm) {
    const Money available = cell(table, 3, mm) + carried;
    // Floored at zero, so a negative income never gives a negative deduction.
    const Money income = max0(cell(table, 1, mm) + cell(table, 2, mm));
    m.deducted = std::min(available, income);
    m.carried = available - m.deducted;
    carried = m.carried;
  }
  return m;
}

void VE_LEAO(Record& table, int month, const YearConstants& k) {
  if (month < 1 || month > 12) return;
  // Months before `month` keep their stored due; the later ones are recomputed because a carried
  // livro-caixa links each month to the ones before it.
  for (int mm = month; mm <= 12; ++mm) {
    const Money base =
        cell(table, 1, mm) + cell(table, 2, mm) - livro_caixa_of(table, mm).deducted - cell(table, 4, mm);
    table.set_money(monthly_field(6, mm), monthly_carne_leao(base, mm, k));
  }
  Money due;
  // The year total sums all twelve months, including those not recomputed.
  for (int mm = 1; mm <= 12; ++mm) due += cell(table, 6, mm);
  table.set_money(monthly_field(6, 13), due);
}

void FX_RT(Record& table) {
  for (int c = 1; c <= 7; ++c) {
    Money sum;
    for (int mm = 1; mm <= 12; ++mm) sum += cell(table, c, mm);
    table.set_money(monthly_field(c, 13), sum);
  }
}

std::optional<Money> income_for_paid(const Record& table, int month, const YearConstants& k) {
  const Money paid = cell(table, 5, month);
  if (paid <= Money()) return std::nullopt;
  const ProgressiveTable t = monthly_table(month, k);
  const Money deductions = cell(table, 3, month) + cell(table, 4, month);
  // From the top bracket down: the base whose tax is the amount paid, if it lies in that
  // bracket. The tax grows with the base, so exactly one bracket holds it.
  for (int b = 3; b >= 0; --b) {
    const core::Decimal rate = t.rates[size_t(b)];
    // The bracket's tax is base × rate − deduction, so the base is (paid + deduction) / rate,
    // divided to six places and then rounded half up to cents.
    const Money base = Money::from(*core::Decimal::divide((paid + t.deductions[size_t(b)]).to_decimal(), rate, 6),
                                   core::Rounding::HalfUp);
    const bool above = base > t.bounds[size_t(b)];
    const bool below = b == 3 || base <= t.bounds[size_t(b + 1)];
    // The month's livro-caixa and deductions are added back and the income from abroad taken off,
    // leaving the income from individuals, floored at zero.
    if (above && below) return max0(base + deductions - cell(table, 2, month));
  }
  return std::nullopt;
}

core::Date carne_leao_due_date(int month) {
  const int year = month == 12 ? 2016 : 2015;
  const int due_month = month == 12 ? 1 : month + 1;
  // The first day of the month after the due month, minus one day, is the due month's last day;
  // e.g. month 11 gives 1 January 2016 − 1 = 31 December 2015, which the next line moves to 30
  // December.
  core::Date d = *core::Date::from_ymd(due_month == 12 ? year + 1 : year, due_month == 12 ? 1 : due_month + 1, 1) - 1;
  if (d.month() == 12 && d.day() == 31) d = d - 1;
  while (d.weekday() == 1 || d.weekday() == 7) d = d - 1;
  return d;
}

LatePayment late_payment(Money amount, core::Date due, core::Date payment, const std::vector<SelicMonth>& rates) {
  LatePayment p;
  p.total = amount;
  // When the amount is not positive, there is no payment date, or the payment is on or before the
  // due date, the total is the bare amount.
  if (amount <= Money() || payment.is_empty() || !(payment > due)) return p;
  const LateCharges c = late_charges(amount, due, payment, year_month(due), rates);
  // With a SELIC month missing, the total stays the bare amount with fine and interest zero, so
  // callers must check missing_month.
  if (c.missing_month != 0) {
    p.missing_month = c.missing_month;
    return p;
  }
  p.fine = c.fine;
  p.interest = c.interest;
  p.total = amount + p.fine + p.interest;
  return p;
}

int CORR_DARF(Record& table, core::Date payment, const std::vector<SelicMonth>& rates) {
  int missing = 0;
  Money sum;
  for (int mm = 1; mm <= 12; ++mm) {
    const Money difference = cell(table, 6, mm) - cell(table, 5, mm);
    Money corrected;
    if (difference > Money()) {
      const LatePayment late = late_payment(difference, carne_leao_due_date(mm), payment, rates);
      if (late.missing_month != 0) {
        // Only the first missing month in calendar order is returned; this month's column-7 value
        // stays zero.
        if (missing == 0) missing = late.missing_month;
      } else {
        corrected = late.total;
      }
    }
    // Every month is written, so a month without a shortfall, or with a missing rate, overwrites
    // any earlier value with zero.
    table.set_money(monthly_field(7, mm), corrected);
    sum += corrected;
  }
  table.set_money(monthly_field(7, 13), sum);
  return missing;
}

}  // namespace vormel::tax
