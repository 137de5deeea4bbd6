// The carnê-leão computations behind the monthly grid of screen 2, on the declaration
// being worked on: each month's due recomputed as a cell is typed, the column totals,
// and the person's table rebuilt from his entry rows.
#pragma once
#include <functional>

#include "core/date.h"
#include "declaration/workspace.h"
#include "entry/carne_leao_calls.h"

namespace vormel::declaration {

entry::CarneLeaoCalls carne_leao_calls(Workspace& workspace, std::function<core::Date()> today);

}  // namespace vormel::declaration
