#include "declaration/cut_short.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <optional>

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
  return u == "GRAVA.TXT" || ((u.rfind("SALVA", 0) == 0 || u.rfind("MANUT", 0) == 0) && u.size() == 11);
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

long long nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

// A folder's time moves by the clock's tick (milliseconds on some file systems): a listing
// made within a tick of the folder's last change may miss a note made in the same tick.
constexpr long long kTick = 50'000'000;

}  // namespace

std::string save_note_path(const std::string& folder, const std::string& terminal) {
  return folder + "SALVA" + terminal + ".TXT";
}

std::string results_note_path(const std::string& folder) { return folder + "GRAVA.TXT"; }

namespace {

// The lines of a note's text before its closing checksum; nullopt when that is wrong or
// missing.
std::optional<storage::KeyValues> parse_note_lines(const std::string& text) {
  storage::KeyValues named;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line without its end: cut short
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "FIM") {
      if (value != checksum_of(named)) return std::nullopt;
      return named;
    }
    named.emplace_back(key, value);
  }
  return std::nullopt;
}

// The CPFs of a note's text; nullopt when its closing checksum is wrong or missing.
std::optional<std::vector<std::string>> parse_note(const std::string& text) {
  const auto named = parse_note_lines(text);
  if (!named) return std::nullopt;
  std::vector<std::string> cpfs;
  for (const auto& [k, v] : *named)
    if (k == "CPF") cpfs.push_back(core::pad_right(v, 11));
  return cpfs;
}

// A note read whole (it is small), again when it read torn: its writer may be
// overwriting it at this moment. "*" when it stays torn.
template <typename Read>
std::vector<std::string> read_note(const Read& read) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::optional<std::string> text = read();
    // No note, or one just made that its writer has not written yet: no change under way.
    if (!text || text->empty()) return {};
    if (auto cpfs = parse_note(*text)) return *cpfs;
  }
  return {"*"};
}

}  // namespace

std::vector<std::string> note_cpfs(const std::string& path) {
  return read_note([&]() -> std::optional<std::string> {
    auto [folder, name] = storage::split_path(path);
    const std::optional<std::string> found = storage::find_file(folder, name);
    if (!found) return std::nullopt;
    try {
      auto file = storage::File::open_existing(*found, true);
      if (!file) return std::nullopt;
      std::string text(kNoteLimit, '\0');
      text.resize(file->read_at(text.data(), text.size(), 0));
      return text;
    } catch (const storage::StorageError&) {
      return std::nullopt;
    }
  });
}

storage::SharedFile write_note(const std::string& path, const std::vector<std::string>& cpfs, bool* made) {
  storage::KeyValues lines;
  for (const auto& cpf : cpfs)
    if (cpf != "*") lines.emplace_back("CPF", core::trim(cpf));
  lines.emplace_back("FIM", checksum_of(lines));
  return storage::overwrite_key_values(path, lines, made);
}

void write_note_whole(const std::string& path, storage::KeyValues lines) {
  const std::string sum = checksum_of(lines);
  lines.emplace_back("FIM", sum);
  storage::write_key_values(path, lines);
  storage::sync_folder_of(path);
}

std::optional<storage::KeyValues> note_lines(const std::string& path, bool* unreadable) {
  if (unreadable) *unreadable = false;
  auto [folder, name] = storage::split_path(path);
  const std::optional<std::string> found = storage::find_file(folder, name);
  if (!found) return std::nullopt;
  std::string text;
  try {
    auto file = storage::File::open_existing(*found, true);
    if (!file) return std::nullopt;
    text.assign(kNoteLimit, '\0');
    text.resize(file->read_at(text.data(), text.size(), 0));
  } catch (const storage::StorageError&) {
    if (unreadable) *unreadable = true;
    return std::nullopt;
  }
  auto lines = parse_note_lines(text);
  if (!lines && unreadable) *unreadable = true;
  return lines;
}

std::string cut_short_message(const std::string& note_name) {
  const std::string u = upper(note_name);
  if (u.rfind("MANUT", 0) == 0)
    return "Uma exclusão, recuperação, transferência, troca de CPF ou cópia de parte de declaração foi "
           "interrompida no terminal " +
           u.substr(5, 2) + "; a declaração não será lida até ser completada pelo próximo comando que abrir a pasta.";
  if (u == "GRAVA.TXT")
    return "A gravação dos resultados por calcula --grava foi interrompida; a declaração não será lida até que "
           "calcula --grava a grave de novo.";
  return "A gravação da declaração foi interrompida no terminal " + u.substr(5, 2) +
         "; ela não será lida até ser completada pela próxima importação desse terminal ou pela recuperação ao "
         "abri-la nele.";
}

void FolderNotes::list(const std::string& folder) {
  folder_ = folder;
  notes_.clear();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return;
  listed_at_ = st.st_mtim;
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  settled_ = nanoseconds(now) - nanoseconds(st.st_mtim) > kTick;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir))
    if (is_note_name(entry->d_name)) {
      try {
        // Held open: a note is overwritten in place, so its reads need no open.
        if (auto file = storage::File::open_existing(folder + entry->d_name, true))
          notes_.push_back({upper(entry->d_name), std::move(file)});
      } catch (const storage::StorageError&) {
        notes_.push_back({upper(entry->d_name), nullptr});  // there, unreadable: names every client
      }
    }
  ::closedir(dir);
}

std::string FolderNotes::naming(const std::string& folder, const std::string& cpf, const std::string& ignored) {
  // A note is made once per terminal and then kept: the folder's time says when to look.
  struct stat st {};
  if (folder != folder_ || !settled_ || ::stat(folder.c_str(), &st) != 0 || !same_time(st.st_mtim, listed_at_))
    list(folder);
  const std::string key = core::pad_right(cpf, 11);
  for (const auto& note : notes_) {
    if (!ignored.empty() && note.name == upper(ignored)) continue;
    const std::vector<std::string> cpfs = read_note([&]() -> std::optional<std::string> {
      if (!note.file) return std::string("?");  // unreadable: never taken for no note
      std::string text(kNoteLimit, '\0');
      text.resize(note.file->read_at(text.data(), text.size(), 0));
      return text;
    });
    for (const auto& named : cpfs)
      if (named == "*" || named == key) return note.name;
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
  }
  // An order that could not follow (or be made again: a full disk) is left behind: the
  // row goes back into the table alone, in place, which needs no room, and an order
  // older than its table is made again from it before its next use.
  try {
    std::string now;
    if (area.table().read(area.recno(), now) && now == bytes) return true;
    area.table().write(area.recno(), bytes);
    return area.table().read(area.recno(), now) && now == bytes;
  } catch (const storage::StorageError&) {
    return false;
  }
}

namespace {

// The byte of the note a run holds locked, beyond any of its text.
constexpr off_t kRunLock = 1'000'000'000;

}  // namespace

bool ResultsNote::take() {
  bool made = false;
  if (!storage::find_file(folder_, "GRAVA.TXT")) write_note(path_, {}, &made);
  if (made) storage::sync_folder(folder_);
  held_ = storage::open_shared(storage::file_path(folder_, "GRAVA.TXT"));
  if (!held_) throw storage::StorageError("Não foi possível abrir " + path_);
  if (!held_->try_lock(kRunLock, 1, storage::LockKind::Write)) {
    held_.reset();
    return false;
  }
  // What an earlier run left named stays named until this one stores it.
  cut_short_ = note_cpfs(path_);
  std::erase(cut_short_, "*");
  return true;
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
