// The reorganisation of a work folder after imports: every declaration table packed and
// its index orders built anew, one table at a time, each while this terminal holds it
// alone.
#pragma once
#include <vector>

#include "storage/database.h"

namespace vormel::shell {

// REORG of the current work folder (IMP01..IMP20 of LOCARQ), with the progress boxes.
// A table another terminal is using is left as it is (its orders are kept right on every
// write anyway) and returned, by number, among those not reorganised.
std::vector<int> REORG(storage::Database& db);

}  // namespace vormel::shell
