#include "tax/selic_interest.h"

namespace vormel::tax {

int next_month(int year_month) { return year_month % 100 == 12 ? year_month + 89 : year_month + 1; }
int previous_month(int year_month) { return year_month % 100 == 1 ? year_month - 89 : year_month - 1; }

SelicSum selic_sum(int start, int end, const std::vector<SelicMonth>& rates) {
  if (start > end) return {core::Decimal(0), 0};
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

}  // namespace vormel::tax
