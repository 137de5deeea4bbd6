// The rules of the calculation screen that do not compute figures: which model a
// declaration may use, when the model may be switched and when the number of quotas may
// be typed.
#pragma once
#include <string>
#include <vector>

#include "tax/record.h"

namespace vormel::tax {

// A final declaration of an estate or an exit declaration: always the complete model,
// with no quotas to choose and no simulator.
bool final_or_exit(const Record& vars);

// MUDA: the notice that refuses switching the model (empty when it may be switched).
std::vector<std::string> model_switch_refusal(const Record& vars);

// VE_QUOT: the number of quotas may be typed only when there is tax to pay and the
// declaration is neither final nor exit.
bool VE_QUOT(const Record& vars);

}  // namespace vormel::tax
