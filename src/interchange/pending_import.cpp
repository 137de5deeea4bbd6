#include "interchange/pending_import.h"

#include "core/text.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace vormel::interchange {

namespace {

std::string note_path(const std::string& work_files, const std::string& terminal) {
  return work_files + "TMP_IM" + terminal + ".TXT";
}

}  // namespace

void note_pending_import(const std::string& work_files, const std::string& terminal, const PendingImport& pending) {
  const std::string path = note_path(work_files, terminal);
  const std::string text = "CPF=" + core::trim(pending.cpf) + "\nPASTA=" + pending.folder + "\n";
  // Written beside and renamed over, flushed: the note is whole or absent.
  storage::TemporaryName temporary(storage::temporary_name(path));
  {
    auto file = storage::File::create_new(temporary.path());
    file->write_at(text.data(), text.size(), 0);
    file->sync();
  }
  storage::replace_file(temporary.path(), path);
  temporary.renamed();
}

std::optional<PendingImport> pending_import(const std::string& work_files, const std::string& terminal) {
  auto [folder, name] = storage::split_path(note_path(work_files, terminal));
  const std::optional<std::string> path = storage::find_file(folder, name);
  if (!path) return std::nullopt;
  std::string text;
  try {
    auto file = storage::File::open_existing(*path);
    if (!file) return std::nullopt;
    text.resize(4096);
    text.resize(file->read_at(text.data(), text.size(), 0));
  } catch (const storage::StorageError&) {
    return std::nullopt;
  }
  PendingImport pending;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind("CPF=", 0) == 0) pending.cpf = line.substr(4);
    if (line.rfind("PASTA=", 0) == 0) pending.folder = line.substr(6);
    start = end + 1;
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
