// The usage log (USOLOG of the program folder): every session of work on a declaration,
// written when the declaration is closed.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "dashboard/season_figures.h"

namespace vormel::dashboard {

// The log's rows of these clients (CPFs as 11 digits), in the order they were written;
// none when the program folder has no log. Read without the log's lock: nothing is
// changed, and a row being added meanwhile is either read whole or not yet.
std::vector<UsageEntry> usage_of(const std::string& program_folder, const std::set<std::string>& cpfs);

}  // namespace vormel::dashboard
