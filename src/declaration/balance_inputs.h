// What the full recomputation of an open declaration takes from outside its own rows,
// and what only a save counts: the spouse's figures as the spouse's declaration has them
// now, and the summary of capital gains and variable income for the list of
// declarations.
#pragma once
#include <vector>

#include "core/record.h"
#include "storage/database.h"

namespace vormel::declaration {

// The spouse's figures taken again, without a question, from the spouse's identification
// row (in the folder where it was found the last time, else in this one), when this
// declaration takes them from there (I9_4 "S"). A spouse's declaration that itself is
// marked to take them, or whose model is not chosen yet, is left to the spouse form,
// which asks. True when the figures were taken.
bool refresh_spouse_figures(storage::Database& db, core::Record& vars);

// NRGCAPIT, DFGCAPIT, NRRVARIV and DFRVARIV over the capital-gain operations (IMP07 with
// their cost parts of IMP08) and the variable-income sheets as the computation works
// them out, counted afresh: the months with tax due less tax paid and its sum (−1
// months: operations without tax due). Variable income counts the months with tax to
// pay of the operations or the funds.
void add_gains_summary(const std::vector<core::Record>& gains, const std::vector<core::Record>& parts,
                       core::Record& vars);

}  // namespace vormel::declaration
