// The monthly SELIC rates as the program folder's table UFIRM keeps them.
#pragma once
#include <optional>

#include "bookkeeping/darf.h"
#include "storage/database.h"

namespace vormel::bookkeeping {

// The months with a rate, in table order; a row whose rate is blank or zero is a month
// not yet typed and is left out (so it is named as missing, never taken as 0). A reader
// of a folder without the table (read_only) gets no months; nullopt when the table could
// not be opened (the storage layer has said why). The table is closed again when it was
// not open before.
std::optional<SelicRates> read_selic(storage::Database& db);

}  // namespace vormel::bookkeeping
