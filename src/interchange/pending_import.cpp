#include "interchange/pending_import.h"

#include "core/text.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace vormel::interchange {

namespace {

std::string note_path(const std::string& work_files, const std::string& terminal) {
  return work_files + "TMP_IM" + terminal + ".TXT";
}

}  // namespace

std::pair<std::string, storage::KeyValues> pending_import_note(const std::string& work_files, const std::string& terminal,
                                                               const PendingImport& pending) {
  return {note_path(work_files, terminal), {{"CPF", core::trim(pending.cpf)}, {"PASTA", pending.folder}}};
}

std::optional<PendingImport> pending_import(const std::string& work_files, const std::string& terminal) {
  const auto values = storage::read_key_values(note_path(work_files, terminal));
  if (!values) return std::nullopt;
  PendingImport pending;
  for (const auto& [key, value] : *values) {
    if (key == "CPF") pending.cpf = value;
    if (key == "PASTA") pending.folder = value;
  }
  if (pending.cpf.empty() || pending.folder.empty()) return std::nullopt;
  pending.cpf = core::pad_right(pending.cpf, 11);
  return pending;
}

void clear_pending_import(const std::string& work_files, const std::string& terminal) {
  auto [folder, name] = storage::split_path(note_path(work_files, terminal));
  storage::remove_file(folder, name);
}

}  // namespace vormel::interchange
