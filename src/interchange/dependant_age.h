// VE_IDADE: whether a dependant brought from another year's declaration may still be
// one in base year 2015. Children and stepchildren (codes 21, 24) who turned 22 are
// asked about (they stay only when disabled); a poor minor (41) past 21 and a student
// (22, 25) past 24 leave the list with a notice.
#pragma once
#include <string>

#include "core/date.h"
#include "interchange/official_import.h"

namespace vormel::interchange {

enum class AgeRule { Keep, Ask, Drop };

// The rule for a dependant of that code born on that date (an empty date keeps).
AgeRule dependant_age_rule(int code, const core::Date& birth);

// Applies the rule, asking or telling through `questions`; true when the dependant is
// brought over. `name` is CP850.
bool VE_IDADE(int code, const core::Date& birth, const std::string& name, ImportQuestions& questions);

}  // namespace vormel::interchange
