// One location's rural activity as the printouts show it: the summary of Brazil ("S") or
// abroad ("N"), the rows of that location, and its result worked out by the rural
// computation itself (the printouts never redo its arithmetic).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tax/declaration_data.h"
#include "tax/rural.h"

namespace vormel::print {

struct RuralActivity {
  bool brazil = true;
  const core::Record* summary = nullptr;  // the IMP15 values of the location
  std::vector<core::Record> properties, assets, debts, entries;
  tax::RuralResult result;
};

// Whether a rural row belongs to the location (a row without one is Brazil's).
bool of_location(const core::Record& row, const std::string& location);

// Nothing when the client has no summary for the location. The activity in hand has its
// summary in the declaration's variables; the other one in its own row. A declaration held
// only in memory (no summary rows at all) counts its variables as the summary of its
// location when it is marked as rural.
std::optional<RuralActivity> rural_activity(const tax::DeclarationData& d, const std::string& location);

}  // namespace vormel::print
