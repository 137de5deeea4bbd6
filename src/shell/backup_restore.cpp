#include "shell/backup_restore.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "core/cp850_literal.h"
#include "core/outside_program.h"
#include "shell/backup_extract.h"
#include "storage/database.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/file_registry.h"
#include "storage/paths.h"

namespace vormel::shell::backup {

namespace fs = std::filesystem;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

constexpr const char* kNoteFirstLine = "VORMEL RESTAURA 1";

struct Note {
  std::string scratch;             // folder name inside the target
  std::vector<std::string> files;  // to put in place
};

std::optional<Note> read_note(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != kNoteFirstLine) return std::nullopt;
  Note note;
  bool whole = false;
  while (std::getline(in, line)) {
    if (line.rfind("PASTA ", 0) == 0) note.scratch = line.substr(6);
    else if (line.rfind("ARQUIVO ", 0) == 0) note.files.push_back(line.substr(8));
    else if (line == "FIM") whole = true;
  }
  // Only plain names: a note is never a way to move files from elsewhere.
  auto plain = [](const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
  };
  if (!whole || !plain(note.scratch) || !std::all_of(note.files.begin(), note.files.end(), plain)) return std::nullopt;
  return note;
}

// The note written under another name, flushed and renamed into place: it is either
// whole or absent. The file stays open for the lines of progress.
std::unique_ptr<storage::File> write_note(const std::string& target, const Note& note) {
  std::string text = std::string(kNoteFirstLine) + "\nPASTA " + note.scratch + "\n";
  for (const std::string& f : note.files) text += "ARQUIVO " + f + "\n";
  text += "FIM\n";
  const std::string path = target + kRestoreNote;
  storage::TemporaryName temporary(storage::temporary_name(path));
  std::remove(temporary.path().c_str());
  auto file = storage::File::create_new(temporary.path());
  file->write_at(text.data(), text.size(), 0);
  file->sync();
  storage::replace_file(temporary.path(), path);
  temporary.renamed();
  file->renamed_to(path);
  return file;
}

// The tables of `folder` held by this process alone while their files are replaced; the
// holds are dropped, and the process's objects of the old files forgotten, at the end.
class HeldAlone {
 public:
  ~HeldAlone() { release(); }
  // False when another terminal has the table open.
  bool hold(const std::string& path) {
    std::unique_ptr<storage::Table> table;
    try {
      table = storage::Table::open(path);
    } catch (const storage::StorageError&) {
      return true;  // a table that does not open is replaced, not in use
    }
    if (!table->lock_open_mode(true)) return false;
    held_.push_back(std::move(table));
    return true;
  }
  void release() {
    if (!held_.empty()) release_in_background().wait();
  }
  // The holds dropped now; the old files, once replaced, are closed by threads of their
  // own: the last close of a replaced file frees its blocks, a few milliseconds each
  // that mostly wait on the file system, so they are waited for together.
  std::future<void> release_in_background() {
    std::vector<std::string> paths;
    std::vector<storage::SharedFile> files;
    for (auto& t : held_) {
      paths.push_back(t->path());
      files.push_back(t->file());
    }
    held_.clear();
    for (const auto& p : paths) storage::forget_shared(p);
    return std::async(std::launch::async, [files = std::move(files)]() mutable {
      std::vector<std::thread> closers;
      for (auto& f : files) closers.emplace_back([file = std::move(f)]() mutable { file.reset(); });
      for (auto& c : closers) c.join();
    });
  }

 private:
  std::vector<std::unique_ptr<storage::Table>> held_;
};

bool is_dbf(const std::string& name) {
  return name.size() > 4 && (name.compare(name.size() - 4, 4, ".DBF") == 0 || name.compare(name.size() - 4, 4, ".dbf") == 0);
}

// The index files of a table ("IMP0916.CDX", "IMP0916B.CDX", "IMP0916C.CDX"): they
// describe the old rows, and are built again from the new table.
void remove_indexes(const std::string& folder, const std::string& table) {
  const std::string base = table.substr(0, table.size() - 4);
  for (const char* suffix : {"", "B", "C"}) storage::remove_file(folder, base + suffix + ".CDX");
}

// Holds every table of `folder` the note or the archive names, and every declaration
// table there, alone; the name of one another terminal has open, else "".
std::string busy_table(HeldAlone& held, const std::string& folder, const std::vector<std::string>& files) {
  std::vector<std::string> tables;
  for (const std::string& f : files)
    if (is_dbf(f)) tables.push_back(f);
  for (const std::string& f : files_to_archive(folder, Contents::Program))
    if (is_dbf(f)) tables.push_back(f);
  for (const std::string& name : tables)
    if (const auto path = storage::find_file(folder, name); path && !held.hold(*path)) return name;
  return "";
}

// The files of the note put in place (those still in the scratch folder), then the note
// and the scratch folder removed. `note_file`, when open, gets a line per rename.
// `renamed`, when given, is called once every file is in place, before the note goes.
void put_in_place(const std::string& target, const Note& note, storage::File* note_file,
                  const std::function<void()>& renamed = {}) {
  const std::string scratch = target + note.scratch + "/";
  for (const std::string& f : note.files)
    if (is_dbf(f)) remove_indexes(target, f);
  // No flush of the folder after each rename: the note is replayed from what is still
  // in the scratch folder, so any renames a crash kept do; one flush before the note
  // goes makes them all last.
  off_t at = note_file ? note_file->size() : 0;
  for (const std::string& f : note.files) {
    const std::string from = scratch + f;
    if (::access(from.c_str(), F_OK) != 0) continue;  // put in place before a crash
    // The table keeps the name the folder already gives it, whatever its case.
    const std::string to = storage::file_path(target, f);
    if (::rename(from.c_str(), to.c_str()) != 0)
      throw storage::StorageError("Não foi possível colocar " + f + " em " + target);
    if (note_file) {
      const std::string done = "FEITO " + f + "\n";
      note_file->write_at(done.data(), done.size(), at);
      at += off_t(done.size());
    }
  }
  if (renamed) renamed();
  storage::sync_folder_of(target + kRestoreNote);
  std::remove((target + kRestoreNote).c_str());
  storage::sync_folder_of(target + kRestoreNote);
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

Result refused(std::vector<std::string> message, const std::string& archive, Outcome outcome = Outcome::Refused) {
  Result r;
  r.outcome = outcome;
  r.message = std::move(message);
  r.archive = archive;
  return r;
}

// Whether the scratch folder holds the files of `files` and nothing else, each a plain
// file of its listed size ("" when it does, else the name of one that is not right).
std::string misfit(const ScratchFolder& scratch, const std::vector<ListedFile>& files) {
  std::error_code ec;
  for (const ListedFile& f : files) {
    const std::string path = scratch.path() + f.path;
    // A plain file only: a link in an archive could point anywhere.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || fs::file_size(path, ec) != f.size) return f.path;
  }
  size_t present = 0;
  for (const auto& entry : fs::directory_iterator(scratch.path(), ec)) {
    ++present;
    if (present > files.size()) return entry.path().filename().string();
  }
  return ec ? scratch.name() : "";
}

// The files flushed, so that they are on the disk before the note says they may be put
// in place.
void flush_files(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<storage::SharedFile> files;
  for (const std::string& f : names) {
    auto file = storage::File::open_existing(folder + f, true);
    if (!file) throw storage::StorageError("O arquivo " + folder + f + " sumiu.");
    files.emplace_back(std::move(file));
  }
  storage::sync_files(files);
  storage::sync_folder_of(folder + "x");
}

// The files of `files` (already in the scratch folder) checked, then put in place in
// `target` under the note, every table of the target held alone meanwhile. `source` is
// the archive or folder they came from, for the messages.
Result put_scratch_in_place(ScratchFolder& scratch, const std::vector<ListedFile>& files, const std::string& target,
                            Contents contents, const std::string& source, bool from_archive = true) {
  const std::string untouched = "A pasta " + target + s(" não foi alterada."_cp);
  auto damaged = [&](const std::string& name) {
    return refused({from_archive ? s("O arquivo compactado "_cp) + source + s(" está danificado"_cp)
                                 : s("A cópia em "_cp) + source + s(" está danificada"_cp),
                    "(" + name + s(" não está inteiro)"_cp), untouched},
                   source);
  };
  Note note;
  note.scratch = scratch.name();
  for (const ListedFile& f : files) note.files.push_back(f.path);
  if (const std::string wrong = misfit(scratch, files); !wrong.empty()) return damaged(wrong);

  // The flush mostly waits for the disk and the checks read pages still in memory: both
  // at once. (The flush is waited for on every way out, its future's destructor waits.)
  auto flushed = std::async(std::launch::async, [&] { flush_files(scratch.path(), note.files); });
  if (contents == Contents::Program) {
    // Every record of every table is read: the tables are read side by side.
    std::vector<std::future<bool>> whole;
    for (const std::string& f : note.files)
      whole.push_back(std::async(std::launch::async, [path = scratch.path() + f, table = is_dbf(f)] {
        return !table || table_file_whole(path);
      }));
    for (size_t i = 0; i < note.files.size(); ++i)
      if (!whole[i].get()) return damaged(note.files[i]);
    for (const std::string& f : note.files) {
      if (!is_dbf(f)) continue;
      const std::string path = scratch.path() + f;
      try {
        storage::Table::open(path, true);
      } catch (const storage::StorageError& e) {
        return refused({e.text_cp850(), untouched}, source);
      }
      storage::forget_shared(path);
    }
  }

  // Nobody else may hold the tables while they are replaced.
  HeldAlone held;
  if (contents == Contents::Program) {
    if (const std::string busy = busy_table(held, target, note.files); !busy.empty()) {
      Result r = refused({"A pasta " + target + s(" está em uso em algum terminal."_cp),
                          s("Feche o VORMEL nos demais terminais e tente de novo."_cp)},
                         source);
      r.busy_table = busy;
      return r;
    }
  }
  try {
    flushed.get();
    auto note_file = write_note(target, note);
    scratch.keep();
    // The old files are closed while the folder is flushed and the note removed.
    std::future<void> closed;
    put_in_place(target, note, note_file.get(), [&] { closed = held.release_in_background(); });
    closed.get();
  } catch (const storage::StorageError& e) {
    return refused({e.text_cp850()}, source, Outcome::Failed);
  }
  Result r;
  r.outcome = Outcome::Done;
  r.archive = source;
  std::error_code ec;
  r.archive_size = fs::is_regular_file(source, ec) ? fs::file_size(source, ec) : 0;
  r.files = note.files.size();
  return r;
}

}  // namespace

Interrupted finish_interrupted_restore(const std::string& folder, std::string* why) {
  const auto path = storage::find_file(folder, kRestoreNote);
  if (!path) {
    remove_stale_scratch(folder, kRestoreScratchPrefix);
    return Interrupted::None;
  }
  const auto note = read_note(*path);
  if (!note) {
    if (why) *why = s("A nota de restauração "_cp) + *path + s(" não pode ser lida."_cp);
    return Interrupted::Failed;
  }
  HeldAlone held;
  if (!busy_table(held, folder, note->files).empty()) return Interrupted::Busy;
  try {
    put_in_place(folder, *note, nullptr);
  } catch (const storage::StorageError& e) {
    if (why) *why = e.text_cp850();
    return Interrupted::Failed;
  }
  return Interrupted::Finished;
}

Result restore_archive(const std::string& origin, const std::string& target, Contents contents,
                       const Archiver& archiver) {
  const std::string archive = origin + archive_name(contents);
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) return refused({s("Não encontrado o arquivo compactado "_cp) + archive}, archive);
  const std::vector<std::string> untouched{"A pasta " + target + s(" não foi alterada."_cp)};

  // A restore cut short earlier is finished first: this one starts from a whole folder.
  std::string why;
  switch (finish_interrupted_restore(target, &why)) {
    case Interrupted::Busy:
      return refused({"A pasta " + target + s(" está em uso em algum terminal."_cp),
                      s("Feche o VORMEL nos demais terminais e tente de novo."_cp)},
                     archive);
    case Interrupted::Failed: return refused({why}, archive, Outcome::Failed);
    default: break;
  }

  // The listing (read from the archive's directory) says before anything is extracted
  // that only plain tables would be; the extraction itself checks every file's CRC.
  const auto listing = archive_listing(archive, archiver, &why);
  if (!listing) return refused({why, untouched[0]}, archive);
  if (const std::string unsafe = unsafe_listing(*listing, contents); !unsafe.empty())
    return refused({unsafe, untouched[0]}, archive);
  uint64_t total = 0;
  for (const ListedFile& f : *listing) total += f.size;
  if (free_bytes(target) < total) return refused({s("Espaço insuficiente em "_cp) + target, untouched[0]}, archive);

  // Extracted whole beside the tables, and checked there.
  ScratchFolder scratch(target, kRestoreScratchPrefix);
  if (!scratch.made()) return refused({"Problemas ao criar a pasta " + scratch.path()}, archive, Outcome::Failed);
  const core::ProgramRun run = extract_archive(archive, *listing, scratch.path(), archiver);
  if (!run.started)
    return refused({s("Não foi possível executar o compactador "_cp) + archiver.program}, archive, Outcome::Failed);
  if (!run.succeeded())
    return refused({s("O arquivo compactado "_cp) + archive + s(" está danificado"_cp), untouched[0]}, archive);
  return put_scratch_in_place(scratch, *listing, target, contents, archive);
}

Result restore_copy(const std::string& origin, const std::string& target) {
  const std::vector<std::string> names = files_to_archive(origin, Contents::Program);
  if (names.empty()) {
    Result r = refused({"O " + origin + s(" não contém dados do VORMEL"_cp)}, origin, Outcome::NoData);
    return r;
  }
  std::string why;
  switch (finish_interrupted_restore(target, &why)) {
    case Interrupted::Busy:
      return refused({"A pasta " + target + s(" está em uso em algum terminal."_cp),
                      s("Feche o VORMEL nos demais terminais e tente de novo."_cp)},
                     origin);
    case Interrupted::Failed: return refused({why}, origin, Outcome::Failed);
    default: break;
  }
  uint64_t total = 0;
  std::vector<ListedFile> files;
  std::error_code ec;
  for (const std::string& name : names) {
    files.push_back({name, fs::file_size(origin + name, ec)});
    total += files.back().size;
  }
  if (free_bytes(target) < total)
    return refused({s("Espaço insuficiente em "_cp) + target, "A pasta " + target + s(" não foi alterada."_cp)}, origin);
  ScratchFolder scratch(target, kRestoreScratchPrefix);
  if (!scratch.made()) return refused({"Problemas ao criar a pasta " + scratch.path()}, origin, Outcome::Failed);
  for (ListedFile& f : files) {
    fs::copy_file(origin + f.path, scratch.path() + f.path, ec);
    if (ec) return refused({s("Não foi possível copiar o arquivo "_cp) + origin + f.path}, origin, Outcome::Failed);
    f.size = fs::file_size(scratch.path() + f.path, ec);
  }
  return put_scratch_in_place(scratch, files, target, Contents::Program, origin, false);
}

void rebuild_indexes(storage::Database& db) {
  for (int n = 1; n <= 20; ++n) {
    auto [folder, base] = storage::split_path(db.table_path(n));
    if (!storage::file_exists(folder, base + ".DBF")) continue;
    db.ABERTURA(n);
    db.close_area(n);
  }
}

}  // namespace vormel::shell::backup
