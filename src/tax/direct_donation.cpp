#include "tax/direct_donation.h"

#include <algorithm>

#include "tax/computation.h"

namespace vormel::tax {

DonationRoom direct_donation_room(Money I13_21, const std::vector<Record>& payments) {
  DonationRoom room;
  for (const Record& p : payments) {
    const int code = p.integer("I6_3");
    const Money deductible = p.money("I6_4") - p.money("I6_5");
    if (code >= 40 && code <= 44) room.NAPLICA += deductible;
    else if (code == 39) room.NAPLECA += deductible;
  }
  // The incentive pass gives code 39 what is left of the 6% after codes 40 to 44, and
  // never more than 3%: a donation beyond either would not be deductible.
  const Money overall = percent_of(I13_21, 6) - room.NAPLICA - room.NAPLECA;
  const Money own = percent_of(I13_21, 3) - room.NAPLECA;
  room.limit = std::min(overall, own);
  return room;
}

}  // namespace vormel::tax
