/*
 * Looks for a client in the folders of the operator's list (area 50) other than the current one,
 * opening each one's client list in turn.
 */
#include "declaration/other_folders.h"

#include <vector>

#include "core/text.h"
#include "entry/form_env.h"
#include "storage/paths.h"

namespace vormel::declaration {

std::string folder_holding_client(storage::Database& db, const std::string& cpf) {
  storage::WorkArea& list = db.area(50);
  if (!list.used()) return {};
  const std::string current = core::BAR_FORA(db.folders.LOCARQ);
  std::vector<std::string> folders;
  for (list.go_top(); !list.eof(); list.skip()) {
    const std::string folder = core::trim(list.text("DIRETOR"));
    // Blank entries, the current folder and folders without IMP0916.DBF are not searched.
    if (!folder.empty() && folder != current && storage::file_exists(core::BAR_DIR(folder), "IMP0916.DBF"))
      folders.push_back(core::BAR_DIR(folder));
  }
  for (const auto& folder : folders) {
    if (!entry::open_other_clients(db, folder)) continue;
    const bool here = db.area(entry::kOtherFolderArea).seek(core::pad_right(cpf, 11), storage::Seek::Exact);
    // Closed before the result is checked, so no other folder's list stays open.
    db.close_area(entry::kOtherFolderArea);
    if (here) return folder;
  }
  return {};
}

}  // namespace vormel::declaration
