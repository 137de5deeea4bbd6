// The room left for a direct donation to a children's fund made in the declaration
// itself (payment code 39): at most 3% of the tax due by the table, and within the 6%
// that the incentive donations (codes 40 to 44) and code 39 share.
#pragma once
#include <vector>

#include "tax/record.h"

namespace vormel::tax {

struct DonationRoom {
  Money NAPLICA;  // deductible incentive donations, codes 40 to 44
  Money NAPLECA;  // deductible children's-fund donations, code 39
  Money limit;    // what a new code-39 donation may still be (zero or less: nothing)
};

// Over the payments as the incentive pass left them (I6_5 the part that did not fit),
// for the tax due I13_21.
DonationRoom direct_donation_room(Money I13_21, const std::vector<Record>& payments);

}  // namespace vormel::tax
