// The patrimonial variation of the year: how much the declared net worth (assets less
// debts) grew from 31/12/2014 to 31/12/2015. An increase must be covered by the year's
// resources, or it is an unexplained increase taxed as income (Lei 7.713/1988, art. 3,
// par. 1; RIR/1999, art. 55, XIII).
//
// A debt paid in the year is already in it, as the fall of that debt from one year end to
// the other; the amount paid the declaration reports beside the debt (I8_7) is not taken
// off again.
#pragma once
#include "tax/declaration_data.h"

namespace vormel::tax {

struct PatrimonialVariation {
  Money assets_start, assets_end;  // Σ I7_3, Σ I7_4
  Money debts_start, debts_end;    // Σ I8_3, Σ I8_4

  Money assets_change() const { return assets_end - assets_start; }
  Money debts_change() const { return debts_end - debts_start; }
  // (assets at the end + debts at the start) − (assets at the start + debts at the end);
  // negative when the net worth fell.
  Money total() const { return assets_change() - debts_change(); }
};

PatrimonialVariation patrimonial_variation(const DeclarationData& d);

}  // namespace vormel::tax
