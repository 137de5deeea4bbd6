#include "interchange/pending_import.h"

#include "core/text.h"
#include "declaration/working_copies.h"
#include "storage/error.h"

namespace vormel::interchange {

storage::KeyValues pending_import_lines(const std::string& folder) { return {{"PASTA", folder}}; }

std::optional<PendingImport> pending_import(const std::string& work_files, const std::string& terminal) {
  const auto sealed = declaration::sealed_state(work_files, terminal);
  if (!sealed || sealed->cpf.empty()) return std::nullopt;
  PendingImport pending{core::pad_right(sealed->cpf, 11), ""};
  for (const auto& [key, value] : sealed->notes)
    if (key == "PASTA") pending.folder = value;
  if (pending.folder.empty()) return std::nullopt;
  return pending;
}

void clear_pending_import(const std::string& work_files, const std::string& terminal) {
  // The import is saved whether or not the note goes: one left makes the next import
  // save the same copies again, which changes nothing.
  try {
    declaration::drop_sealed_notes(work_files, terminal);
  } catch (const storage::StorageError&) {
  }
}

}  // namespace vormel::interchange
