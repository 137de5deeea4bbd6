/*
 * Picks out one location's rural rows from a declaration and runs the rural computation on them. A
 * row with an empty ATV_BRASIL counts as Brazil's.
 */
#include "print/rural_activity.h"

namespace vormel::print {

bool of_location(const core::Record& row, const std::string& location) {
  const std::string a = row.text("ATV_BRASIL");
  // So "S" takes its own rows and the unmarked ones, while "N" takes only the rows marked "N".
  return a == location || (a.empty() && location == "S");
}

std::optional<RuralActivity> rural_activity(const tax::DeclarationData& d, const std::string& location) {
  RuralActivity a;
  a.brazil = location != "N";
  const bool vars_of_location = of_location(d.vars, location);
  const core::Record* row = nullptr;
  for (const core::Record& r : d.rural)
    if (!row && of_location(r, location)) row = &r;
  if (row) {
    // When the variables belong to the location they are the summary, even if matching rows exist.
    // Otherwise the first matching rural row is.
    a.summary = vars_of_location ? &d.vars : row;
  } else if (d.rural.empty() && vars_of_location && d.vars.text("TEMRURAL") == "S") {
    a.summary = &d.vars;
  } else {
    return std::nullopt;
  }
  for (const core::Record& r : d.rural_properties)
    if (of_location(r, location)) a.properties.push_back(r);
  for (const core::Record& r : d.rural_assets)
    if (of_location(r, location)) a.assets.push_back(r);
  for (const core::Record& r : d.rural_debts)
    if (of_location(r, location)) a.debts.push_back(r);
  for (const core::Record& r : d.rural_entries)
    if (of_location(r, location)) a.entries.push_back(r);
  // summary points into d, so the returned activity is only usable while the declaration lives.
  a.result = tax::CALCRUR(*a.summary, a.properties, a.debts, a.entries, a.brazil, d.vars.number("NVALDOLAR"));
  return a;
}

}  // namespace vormel::print
