// What the annual computation works on: the declaration's memory variables (the fields
// of its identification, summary, monthly and rural rows) and its multi-row sections,
// as plain data. The computation reads and writes these and nothing else.
#pragma once
#include <string>
#include <vector>

#include "core/date.h"
#include "tax/record.h"
#include "tax/selic_interest.h"

namespace vormel::tax {

struct DeclarationData {
  Record vars;                      // IMP09, IMP01, first IMP12 row, IMP15 fields by name
  std::vector<Record> income;       // IMP02 rows
  std::vector<Record> dependants;   // IMP03
  std::vector<Record> assets;       // IMP04
  std::vector<Record> debts;        // IMP05
  std::vector<Record> payments;     // IMP06 (the incentive pass writes I6_5 into them)
  std::vector<Record> upkeep;       // IMP10
  std::vector<Record> losses;       // IMP14
  std::vector<Record> monthly;      // IMP12, one row per person
  std::vector<Record> gains;        // IMP07: capital-gain operations and variable-income lines
  std::vector<Record> gain_parts;   // IMP08: cost parts and share movements of the operations
  std::vector<Record> rural;        // IMP15: the rural summary of each activity held here
  std::vector<Record> rural_properties;  // IMP16
  std::vector<Record> rural_assets;      // IMP17
  std::vector<Record> rural_debts;       // IMP18
  std::vector<Record> rural_entries;     // IMP19
  std::vector<Record> heir_shares;       // IMP20: the heirs' shares of the assets of an estate
  core::Date today;                 // the computation's "today" (the quota flag depends on it)
  std::vector<SelicMonth> selic;    // UFIRM: the carnê-leão's corrected column (none: not corrected)
};

}  // namespace vormel::tax
