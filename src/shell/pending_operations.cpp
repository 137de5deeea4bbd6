/*
 * Completes a folder's pending whole-declaration work. The folder is the argument, or LOCARQ when
 * that is empty, and nothing happens when there is no such folder or it does not exist. A
 * StorageError is reported as a CP850 message rather than propagated.
 */
#include "shell/pending_operations.h"

#include "storage/error.h"
#include "storage/paths.h"
#include "upkeep/whole_declarations.h"

namespace vormel::shell {

void complete_interrupted_operations(storage::Database& db, const std::string& folder) {
  const std::string where = folder.empty() ? db.folders.LOCARQ : folder;
  if (where.empty() || !storage::folder_exists(where)) return;
  try {
    upkeep::WholeDeclarations(db.reporter(), {db.folders.ARQDEF, db.folders.NUSU}).complete_pending(where);
  } catch (const storage::StorageError& e) {
    db.reporter().message(e.text_cp850());
  }
}

}  // namespace vormel::shell
