#include "declaration/cut_short.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "core/text.h"
#include "storage/checksum.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::declaration {

namespace {

// Room for a note: a terminal names one client at a time, calcula --grava a batch.
constexpr size_t kNoteLimit = 4096;

std::string checksum_of(const storage::KeyValues& lines) {
  const std::string text = storage::key_values_text(lines);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", storage::crc32c(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return hex;
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool is_note_name(const std::string& name) {
  const std::string u = upper(name);
  if (u.size() < 9 || u.compare(u.size() - 4, 4, ".TXT") != 0) return false;
  return u == "GRAVA.TXT" || (u.rfind("SALVA", 0) == 0 && u.size() == 11);
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

std::string save_note_path(const std::string& folder, const std::string& terminal) {
  return folder + "SALVA" + terminal + ".TXT";
}

std::string results_note_path(const std::string& folder) { return folder + "GRAVA.TXT"; }

std::vector<std::string> note_cpfs(const std::string& path) {
  // A note being overwritten by its writer at this moment may read torn: read again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto lines = storage::read_key_values(path, kNoteLimit);
    if (!lines) return {};
    storage::KeyValues named;
    for (const auto& [key, value] : *lines) {
      if (key == "FIM") {
        if (value != checksum_of(named)) break;
        std::vector<std::string> cpfs;
        for (const auto& [k, v] : named)
          if (k == "CPF") cpfs.push_back(core::pad_right(v, 11));
        return cpfs;
      }
      named.emplace_back(key, value);
    }
  }
  return {"*"};
}

storage::SharedFile write_note(const std::string& path, const std::vector<std::string>& cpfs, bool* made) {
  storage::KeyValues lines;
  for (const auto& cpf : cpfs)
    if (cpf != "*") lines.emplace_back("CPF", core::trim(cpf));
  lines.emplace_back("FIM", checksum_of(lines));
  return storage::overwrite_key_values(path, lines, made);
}

std::string cut_short_message(const std::string& note_name) {
  const std::string u = upper(note_name);
  if (u == "GRAVA.TXT")
    return "A gravação dos resultados por calcula --grava foi interrompida; a declaração não será lida até que "
           "calcula --grava a grave de novo.";
  return "A gravação da declaração foi interrompida no terminal " + u.substr(5, 2) +
         "; ela não será lida até ser completada pela próxima importação desse terminal ou pela recuperação ao "
         "abri-la nele.";
}

void FolderNotes::list(const std::string& folder) {
  folder_ = folder;
  names_.clear();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return;
  listed_at_ = st.st_mtim;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir))
    if (is_note_name(entry->d_name)) names_.push_back(entry->d_name);
  ::closedir(dir);
}

std::string FolderNotes::naming(const std::string& folder, const std::string& cpf, const std::string& ignored) {
  // A note is made once per terminal and then kept: the folder's time says when to look.
  struct stat st {};
  if (folder != folder_ || ::stat(folder.c_str(), &st) != 0 || !same_time(st.st_mtim, listed_at_)) list(folder);
  const std::string key = core::pad_right(cpf, 11);
  for (const auto& name : names_) {
    if (!ignored.empty() && upper(name) == upper(ignored)) continue;
    for (const auto& named : note_cpfs(folder + name))
      if (named == "*" || named == key) return upper(name);
  }
  return "";
}

storage::SharedFile SaveNote::add(const std::string& cpf, bool* made) {
  std::vector<std::string> cpfs = note_cpfs(path_);
  std::erase(cpfs, "*");
  const std::string key = core::pad_right(cpf, 11);
  if (std::find(cpfs.begin(), cpfs.end(), key) == cpfs.end()) cpfs.push_back(key);
  return write_note(path_, cpfs, made);
}

void SaveNote::remove(const std::string& cpf) {
  std::vector<std::string> cpfs = note_cpfs(path_);
  std::erase(cpfs, "*");
  std::erase(cpfs, core::pad_right(cpf, 11));
  write_note(path_, cpfs);
}

bool put_row_back(storage::WorkArea& area, const std::string& bytes) {
  try {
    area.replace_record(bytes);
    return true;
  } catch (const storage::StorageError&) {
    std::string now;
    return area.table().read(area.recno(), now) && now == bytes;
  }
}

namespace {

// The byte of the note a run holds locked, beyond any of its text.
constexpr off_t kRunLock = 1'000'000'000;

}  // namespace

bool ResultsNote::take() {
  cut_short_ = note_cpfs(path_);
  std::erase(cut_short_, "*");
  bool made = false;
  if (!storage::find_file(folder_, "GRAVA.TXT")) write_note(path_, cut_short_, &made);
  if (made) storage::sync_folder(folder_);
  held_ = storage::open_shared(storage::file_path(folder_, "GRAVA.TXT"));
  if (!held_) throw storage::StorageError("Não foi possível abrir " + path_);
  if (held_->try_lock(kRunLock, 1, storage::LockKind::Write)) return true;
  held_.reset();
  return false;
}

void ResultsNote::write(const std::vector<std::string>& cpfs) {
  write_note(path_, cpfs);
  held_->sync();
}

void ResultsNote::name(const std::vector<std::string>& batch) {
  // What was stored since the last batch is on the disk now: no longer cut short.
  for (const auto& cpf : stored_) std::erase(cut_short_, cpf);
  stored_.clear();
  std::vector<std::string> cpfs = cut_short_;
  for (const auto& cpf : batch)
    if (std::find(cpfs.begin(), cpfs.end(), core::pad_right(cpf, 11)) == cpfs.end()) cpfs.push_back(core::pad_right(cpf, 11));
  write(cpfs);
}

void ResultsNote::stored(const std::string& cpf) { stored_.push_back(core::pad_right(cpf, 11)); }

void ResultsNote::torn(const std::string& cpf) {
  const std::string key = core::pad_right(cpf, 11);
  std::erase(stored_, key);
  if (std::find(cut_short_.begin(), cut_short_.end(), key) == cut_short_.end()) cut_short_.push_back(key);
}

void ResultsNote::finish() {
  for (const auto& cpf : stored_) std::erase(cut_short_, cpf);
  stored_.clear();
  // Not flushed: a note a crash keeps names clients stored whole, which a run stores again.
  write_note(path_, cut_short_);
}

}  // namespace vormel::declaration
