// The SELIC interest of a late payment, in percent: 1 for the month of payment plus the
// monthly rates of the months in between.
#pragma once
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/fixed.h"

namespace vormel::tax {

struct SelicMonth {
  int year_month = 0;  // 201605
  core::Decimal rate;  // TJM, percent in the month
};

struct SelicSum {
  core::Decimal percent;
  int missing = 0;  // the first month in between the list has no rate for (YYYYMM); 0 = none
};

// From the month after `start` to the month before `end` (both YYYYMM), the rates of the
// months the list has, plus 1; 0 when `start` is after `end`. A month in between that the
// list lacks adds nothing to the percent and is named in `missing`.
SelicSum selic_sum(int start, int end, const std::vector<SelicMonth>& rates);

// The percent of selic_sum, months missing from the list counting as 0.
core::Decimal selic_interest(int start, int end, const std::vector<SelicMonth>& rates);

// The charges of a payment made after its due date (Lei 9.430 art. 61), the one rule of
// the whole program: the fine counts the calendar days from the day after the due date,
// 0.33% a day up to 20%; the interest is selic_sum from `interest_from` (YYYYMM, the due
// month or, for the later quotas of the annual tax, April) to the payment's month, and
// nothing when the payment falls in that month or before it. Both truncated to cents by
// DESPREZA. A SELIC month missing from the list is named and the interest not computed.
struct LateCharges {
  core::Decimal fine_percent, interest_percent;
  core::Money fine, interest;
  int missing_month = 0;
};
LateCharges late_charges(const core::Money& amount, const core::Date& due, const core::Date& payment,
                         int interest_from, const std::vector<SelicMonth>& rates);

// YYYYMM of the month after / before.
int next_month(int year_month);
int previous_month(int year_month);

}  // namespace vormel::tax
