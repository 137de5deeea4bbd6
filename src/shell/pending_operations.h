// What an operation on whole declarations left cut short in a work folder (a crash, a
// kill), completed before the folder is used: at the program's start, when the current
// folder changes, and by every batch command that opens a folder.
#pragma once
#include "storage/database.h"

namespace vormel::shell {

// Completes the pending operations of `folder` (LOCARQ when empty). Those whose tables
// another terminal holds stay pending: the readers keep refusing their clients.
void complete_interrupted_operations(storage::Database& db, const std::string& folder = "");

}  // namespace vormel::shell
