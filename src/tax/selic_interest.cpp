/*
 * Computes the charges on a late payment from a list of monthly SELIC rates, with months held as
 * YYYYMM integers. selic_sum walks the months strictly between two months and adds up their rates.
 * late_charges uses it from the interest start month to the payment month, and adds a daily fine
 * counted from the due date.
 */
#include "tax/selic_interest.h"

#include <algorithm>

namespace vormel::tax {

// Example: 201512 + 89 gives 201601, and 201601 − 89 gives 201512.
int next_month(int year_month) { return year_month % 100 == 12 ? year_month + 89 : year_month + 1; }
int previous_month(int year_month) { return year_month % 100 == 1 ? year_month - 89 : year_month - 1; }

SelicSum selic_sum(int start, int end, const std::vector<SelicMonth>& rates) {
  if (start > end) return {core::Decimal(0), 0};
  // Equal months, or consecutive ones, run no iteration and give 1; 201601 to 201604 sums the
  // rates of 201602 and 201603, plus 1.
  SelicSum sum{core::Decimal(1), 0};
  for (int month = next_month(start); month < end; month = next_month(month)) {
    const SelicMonth* found = nullptr;
    for (const SelicMonth& m : rates)
      if (m.year_month == month) found = &m;
    if (found) sum.percent += found->rate;
    else if (sum.missing == 0) sum.missing = month;
  }
  return sum;
}

core::Decimal selic_interest(int start, int end, const std::vector<SelicMonth>& rates) {
  return selic_sum(start, end, rates).percent;
}

LateCharges late_charges(const core::Money& amount, const core::Date& due, const core::Date& payment,
                         int interest_from, const std::vector<SelicMonth>& rates) {
  LateCharges c;
  if (payment.is_empty() || due.is_empty()) return c;
  static const core::Decimal hundredth = core::Decimal::from_units(1, 2);
  auto percent_of = [&](const core::Decimal& pct) {
    return core::Money::from(core::DESPREZA(amount.to_decimal() * pct * hundredth));
  };
  if (payment > due) {
    // Example: 10 days late gives 3.30%; 61 days would give 20.13%, capped at 20.
    c.fine_percent = std::min(core::Decimal(20), core::Decimal::from_units(33, 2) * core::Decimal(int64_t(payment - due)));
    c.fine = percent_of(c.fine_percent);
  }
  const int paid = payment.year() * 100 + payment.month();
  // The fine is still returned when there is no interest.
  if (paid <= interest_from) return c;
  const SelicSum sum = selic_sum(interest_from, paid, rates);
  if (sum.missing != 0) {
    // The fine is kept; interest stays unset.
    c.missing_month = sum.missing;
    return c;
  }
  c.interest_percent = sum.percent;
  c.interest = percent_of(c.interest_percent);
  return c;
}

}  // namespace vormel::tax
