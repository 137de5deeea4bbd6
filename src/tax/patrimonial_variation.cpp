/*
 * Sums the start and end values of every asset row and every debt row; the struct's methods derive
 * the changes and the net variation from these four totals.
 */
#include "tax/patrimonial_variation.h"

namespace vormel::tax {

PatrimonialVariation patrimonial_variation(const DeclarationData& d) {
  PatrimonialVariation v;
  for (const auto& a : d.assets) {
    v.assets_start += a.money("I7_3");
    v.assets_end += a.money("I7_4");
  }
  for (const auto& b : d.debts) {
    v.debts_start += b.money("I8_3");
    v.debts_end += b.money("I8_4");
  }
  return v;
}

}  // namespace vormel::tax
