/*
 * Packs a folder's files into a fixed-name zip archive in the destination folder by running an
 * external archiver, and offers the checks and copies that backup relies on. make_archive drives
 * the flow: files_to_archive picks the names, each table is copied into a ScratchFolder under a
 * shared open-mode lock and a read lock (with_table_still), the archiver builds a temporary
 * archive there, and tested_listing with parse_listing confirms that every copied file is in it
 * before it replaces the old archive. copy_live_rows uses the same locking to write a table
 * holding only its undeleted rows. unsafe_listing and table_bytes_whole check archives and table
 * bytes before anything is restored from them. Scratch folders and temporary archives carry the
 * process id, so remove_stale_scratch can clear those left by a run that died.
 */
#include "shell/backup_archive.h"

#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <thread>

#include "core/cp850_literal.h"
#include "core/outside_program.h"
#include "core/text.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/lock_layout.h"
#include "storage/paths.h"

namespace vormel::shell::backup {

namespace fs = std::filesystem;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

// The name depends only on the contents, so each destination folder holds at most one archive of
// each kind, and a new one replaces the old.
std::string archive_name(Contents contents) { return contents == Contents::Program ? "VM_ZIP16.zip" : "RF_ZIP16.zip"; }

// Case-insensitive match on exactly 11 characters: "IMP", two digits, "16", then ".DBF" or ".DBT".
// For example "imp0916.dbf" is accepted, while "IMP916.DBF" (10 characters) and "IMP0915.DBF" are
// not.
bool is_table_file(std::string_view name) {
  const std::string u = upper(name);
  return u.size() == 11 && u.compare(0, 3, "IMP") == 0 && std::isdigit(static_cast<unsigned char>(u[3])) &&
         std::isdigit(static_cast<unsigned char>(u[4])) && u.compare(5, 2, "16") == 0 &&
         (u.compare(7, 4, ".DBF") == 0 || u.compare(7, 4, ".DBT") == 0);
}

// Program contents keep only the table files; any other contents keep every regular file except an
// archive of the same name. An unreadable folder yields an empty list, which make_archive reports
// as NoData. The names are sorted, so the order of the archive's entries does not depend on the
// directory's order.
std::vector<std::string> files_to_archive(const std::string& folder, Contents contents) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (contents == Contents::Program ? is_table_file(name) : name != archive_name(contents)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Returns nullopt only when the separator line is missing; a listing with a separator but no
// entries returns an empty vector.
std::optional<std::vector<ListedFile>> parse_listing(std::string_view text) {
  // The technical listing gives the archive's own block, a line of dashes, then one block
  // of "Name = value" lines per entry, blocks apart by an empty line.
  const size_t start = text.find("\n----------\n");
  if (start == std::string_view::npos) return std::nullopt;
  std::vector<ListedFile> files;
  std::optional<ListedFile> entry;
  // 12 is the length of "\n----------\n", so parsing starts on the first line after the dashes.
  size_t at = start + 12;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    // An empty line closes the current entry; it is pushed once and reset, so several empty lines
    // in a row add nothing.
    if (line.empty()) {
      if (entry) files.push_back(*entry);
      entry.reset();
      continue;
    }
    const size_t eq = line.find(" = ");
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 3);
    // A "Path" line also closes any entry still open, so a listing without empty lines between
    // blocks still yields every entry. Keys seen before the first Path are ignored.
    if (key == "Path") {
      if (entry) files.push_back(*entry);
      entry = ListedFile{std::string(value)};
    } else if (entry && key == "Size") {
      entry->size = std::strtoull(std::string(value).c_str(), nullptr, 10);
    } else if (entry && key == "Folder") {
      entry->folder = value == "+";
    } else if (entry && key == "Attributes") {
      // The folder flag is only ever raised here, so a "Folder = +" line is kept even if the
      // attributes come later. An attribute text that starts with "l", or has " l" in it, marks a
      // link.
      entry->folder = entry->folder || value.find('D') != std::string_view::npos;
      entry->link = value.starts_with("l") || value.find(" l") != std::string_view::npos;
    }
  }
  if (entry) files.push_back(*entry);
  return files;
}

// Returns the first problem found, as a message for the user, or "" when the listing may be
// extracted. Names are compared in upper case, so "a.dbf" and "A.DBF" count as the same file
// twice.
std::string unsafe_listing(const std::vector<ListedFile>& files, Contents contents) {
  std::set<std::string> seen;
  bool client_list = false;
  for (const ListedFile& f : files) {
    if (f.folder || f.path.empty() || f.path.find_first_of("/\\") != std::string::npos || f.path[0] == '.' ||
        std::any_of(f.path.begin(), f.path.end(), [](char ch) { return static_cast<unsigned char>(ch) < 32; }))
      return "O arquivo compactado tem um nome com pasta: " + f.path;
    if (f.link) return "O arquivo compactado tem um atalho: " + f.path;
    if (!seen.insert(upper(f.path)).second) return "O arquivo compactado tem duas vezes o arquivo " + f.path;
    if (contents == Contents::Program && !is_table_file(f.path))
      return s("O arquivo compactado tem um arquivo que não é tabela do VORMEL: "_cp) + f.path;
    client_list = client_list || upper(f.path) == "IMP0916.DBF";
  }
  // For Program contents an empty listing is reported as missing the declarations table, because
  // that check comes before the empty check.
  if (contents == Contents::Program && !client_list)
    return s("O arquivo compactado não contém as declarações (IMP0916.DBF)"_cp);
  if (files.empty()) return s("O arquivo compactado está vazio"_cp);
  return "";
}

// Yields an absolute, normalised path ending in "/". For example, with /home/u as the current
// folder, "data/x" becomes "/home/u/data/x/". Empty text, control characters or a failed
// conversion give nullopt.
std::optional<std::string> checked_folder(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  if (std::any_of(folder.begin(), folder.end(), [](char ch) { return static_cast<unsigned char>(ch) < 32; }))
    return std::nullopt;
  std::error_code ec;
  std::string path = fs::absolute(fs::path(folder), ec).lexically_normal().string();
  if (ec || path.empty() || path[0] != '/') return std::nullopt;
  if (path.back() != '/') path += '/';
  return path;
}

namespace {

// What a table's header says of its shape.
struct Shape {
  uint32_t count = 0, header = 0, length = 0;
};

// The header's 32-bit record count at byte 4 and the 16-bit header and record lengths at bytes 8
// and 10 are read little-endian. A header under 33 bytes, a zero record length or a header longer
// than the file rejects the shape.
std::optional<Shape> shape_of(std::string_view head, uint64_t size) {
  if (head.size() < 32) return std::nullopt;
  auto u = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(head[at + size_t(i)]);
    return v;
  };
  const Shape shape{u(4, 4), u(8, 2), u(10, 2)};
  if (shape.header < 33 || shape.length == 0 || shape.header > size) return std::nullopt;
  return shape;
}

// The header's count is what the length holds, with or without the end-of-file byte.
bool count_agrees(const Shape& shape, uint64_t size, char last) {
  // For example, header 97, record length 50 and count 3 give 247 bytes; 248 is also whole when
  // the last byte is 0x1A. Any other size means rows were cut off or added past the count.
  const uint64_t body = uint64_t(shape.count) * shape.length;
  if (size == shape.header + body) return true;
  return size == shape.header + body + 1 && last == '\x1A';
}

}  // namespace

// Whole means the size agrees with the header and each record begins with ' ' (live) or '*'
// (deleted).
bool table_bytes_whole(std::string_view bytes) {
  const auto shape = shape_of(bytes, bytes.size());
  if (!shape || !count_agrees(*shape, bytes.size(), bytes.empty() ? 0 : bytes.back())) return false;
  for (uint64_t r = 0; r < shape->count; ++r) {
    const char mark = bytes[shape->header + r * shape->length];
    if (mark != ' ' && mark != '*') return false;
  }
  return true;
}

// Applies the same test as table_bytes_whole, but reads from disk. shape_of has already required
// the size to be at least 33, so the seek to the last byte stays inside the file.
bool table_file_whole(const std::string& path) {
  // The header, then the records a run at a time: a table may be large.
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  std::string head(32, '\0');
  if (!in || ec || !in.read(head.data(), 32)) return false;
  const auto shape = shape_of(head, size);
  if (!shape) return false;
  char last = 0;
  in.seekg(std::streamoff(size - 1));
  in.get(last);
  if (!in || !count_agrees(*shape, size, last)) return false;
  in.seekg(shape->header);
  // Up to about 1 MiB of records per read, and at least one record even when a record is longer
  // than that.
  const size_t per_run = std::max<size_t>(1, (1u << 20) / shape->length);
  std::vector<char> run(per_run * shape->length);
  for (uint64_t done = 0; done < shape->count;) {
    const uint64_t n = std::min<uint64_t>(per_run, shape->count - done);
    if (!in.read(run.data(), std::streamsize(n * shape->length))) return false;
    for (uint64_t r = 0; r < n; ++r)
      if (run[r * shape->length] != ' ' && run[r * shape->length] != '*') return false;
    done += n;
  }
  return true;
}

// Runs the archiver's test command first and lists the archive only when the test succeeds. `why`
// may be null; when it is given, it receives the message for the first step that failed.
std::optional<std::vector<ListedFile>> tested_listing(const std::string& archive, const Archiver& archiver,
                                                      std::string* why) {
  const std::string folder = fs::path(archive).parent_path().string();
  const core::ProgramRun test = core::run_program({archiver.program, "t", "-y", "-bd", kNoPassword, archive}, folder,
                                                  archiver.seconds);
  if (!test.started) {
    if (why) *why = s("Não foi possível executar o compactador "_cp) + archiver.program;
    return std::nullopt;
  }
  if (!test.succeeded()) {
    if (why) *why = s("O arquivo compactado "_cp) + archive + s(" está danificado"_cp);
    return std::nullopt;
  }
  return archive_listing(archive, archiver, why);
}

std::optional<std::vector<ListedFile>> archive_listing(const std::string& archive, const Archiver& archiver,
                                                       std::string* why) {
  auto said = [&](const std::string& text) {
    if (why) *why = text;
    return std::nullopt;
  };
  const std::string folder = fs::path(archive).parent_path().string();
  // The listing's text output is handed to parse_listing. A listing that will not parse counts as
  // a damaged archive, just like a failed run.
  const core::ProgramRun list =
      core::run_program({archiver.program, "l", "-slt", kNoPassword, archive}, folder, archiver.seconds, true);
  if (!list.started) return said(s("Não foi possível executar o compactador "_cp) + archiver.program);
  if (!list.succeeded()) return said(s("O arquivo compactado "_cp) + archive + s(" está danificado"_cp));
  auto files = parse_listing(list.output);
  if (!files) return said(s("O arquivo compactado "_cp) + archive + s(" está danificado"_cp));
  return files;
}

namespace {

// Copies `from` into `to` through the process's one object of the file.
bool copy_file_bytes(const storage::File& from, const std::string& to) {
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(1 << 20);
  const off_t size = from.size();
  for (off_t at = 0; at < size;) {
    const size_t got = from.read_at(buffer.data(), buffer.size(), at);
    // A read that returns nothing ends the copy early. For a table, the table_file_whole check in
    // copy_table catches a copy that was cut short.
    if (got == 0) break;
    out.write(buffer.data(), std::streamsize(got));
    at += off_t(got);
  }
  out.close();
  return bool(out);
}

// A table held still while `copy` reads it: other terminals' writes are kept out by a
// read lock over the record range, which every record and append lock falls in, and its
// pack or rebuild by the shared open; both are held only while the bytes are copied.
enum class Copied { Whole, Busy, Failed };
Copied with_table_still(const std::string& path, int lock_seconds, const std::function<bool(storage::File&)>& copy) {
  std::unique_ptr<storage::Table> table;
  try {
    table = storage::Table::open(path, true);
  } catch (const storage::StorageError&) {
    return Copied::Failed;
  }
  // With lock_seconds 0 the locks are tried exactly once before Busy is returned. Otherwise they
  // are retried every 50 ms until the time runs out.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(lock_seconds);
  while (true) {
    // The shared open comes first and the record-range read lock second. When the range is taken
    // by another terminal, the open lock is let go before waiting, so that no lock is held across
    // the sleep.
    if (table->lock_open_mode(false)) {
      if (table->file()->try_lock(storage::kTableLockStart, storage::kTableLockLength, storage::LockKind::Read)) break;
      table->unlock_open_mode();
    }
    if (std::chrono::steady_clock::now() >= give_up) return Copied::Busy;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  bool copied = false;
  try {
    copied = copy(*table->file());
  } catch (const storage::StorageError&) {
    copied = false;
  }
  table->file()->unlock(storage::kTableLockStart, storage::kTableLockLength);
  table->unlock_open_mode();
  return copied ? Copied::Whole : Copied::Failed;
}

// A table and its memo file copied as they are, for the archive.
Copied copy_table(const std::string& from, const std::string& to, int lock_seconds) {
  const Copied copied = with_table_still(from, lock_seconds, [&](storage::File& file) {
    bool ok = copy_file_bytes(file, to);
    // The memo file goes with its table, under the same lock.
    const auto [folder, name] = storage::split_path(from);
    if (const auto memo = storage::find_file(folder, name.substr(0, name.size() - 4) + ".DBT")) {
      const auto memo_file = storage::open_shared(*memo, true);
      const std::string memo_to = to.substr(0, to.size() - 4) + fs::path(*memo).extension().string();
      ok = ok && memo_file && copy_file_bytes(*memo_file, memo_to);
    }
    return ok;
  });
  // A copy reported whole is read back from the destination; if its size or row marks disagree
  // with the header, it becomes Failed.
  return copied == Copied::Whole && !table_file_whole(to) ? Copied::Failed : copied;
}

uint64_t read_u32(const std::string& bytes, size_t at) {
  uint64_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
  return v;
}

}  // namespace

// Writes the table with its deleted rows left out to a temporary name beside the target, then
// swaps it in. A Busy or Failed result leaves the target as it was.
TableCopy copy_live_rows(const std::string& table_path, const std::string& destination, int lock_seconds) {
  const std::string name = storage::split_path(table_path).second;
  const std::string target = storage::file_path(destination, name);
  storage::TemporaryName temporary(storage::temporary_name(target));
  const Copied copied = with_table_still(table_path, lock_seconds, [&](storage::File& file) {
    std::string header(32, '\0');
    if (file.read_at(header.data(), 32, 0) != 32) return false;
    // The header and record lengths come from bytes 8 to 11, little-endian. The whole header,
    // field descriptors included, is reread so that it can be copied unchanged.
    const size_t header_length = uint8_t(header[8]) | size_t(uint8_t(header[9])) << 8;
    const size_t record_length = uint8_t(header[10]) | size_t(uint8_t(header[11])) << 8;
    header.resize(header_length);
    if (record_length == 0 || file.read_at(header.data(), header_length, 0) != header_length) return false;
    const uint64_t count = read_u32(header, 4);
    std::string out = header;
    std::vector<char> run(std::max<size_t>(1, (1u << 20) / record_length) * record_length);
    uint64_t kept = 0;
    for (uint64_t done = 0; done < count;) {
      const uint64_t n = std::min<uint64_t>(run.size() / record_length, count - done);
      if (file.read_at(run.data(), n * record_length, off_t(header_length + done * record_length)) != n * record_length)
        return false;
      for (uint64_t r = 0; r < n; ++r)
        if (run[r * record_length] != '*') {
          out.append(run.data() + r * record_length, record_length);
          ++kept;
        }
      done += n;
    }
    out.push_back('\x1A');
    // The kept count is written over bytes 4 to 7, little-endian. For example, 10 rows with 3
    // deleted become 07 00 00 00.
    for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = char(kept >> (8 * i) & 0xFF);
    std::remove(temporary.path().c_str());
    auto written = storage::File::create_new(temporary.path());
    written->write_at(out.data(), out.size(), 0);
    written->sync();
    // The memo file goes with its table, as it is.
    const auto [folder, base] = storage::split_path(table_path);
    if (const auto memo = storage::find_file(folder, base.substr(0, base.size() - 4) + ".DBT")) {
      const auto memo_file = storage::open_shared(*memo, true);
      const std::string memo_target = storage::file_path(destination, fs::path(*memo).filename().string());
      const std::string memo_temporary = storage::temporary_name(memo_target);
      if (!memo_file || !copy_file_bytes(*memo_file, memo_temporary)) return false;
      // The memo file replaces its target here, while the table's lock is still held. The table
      // itself is swapped in only after the lock is released.
      storage::replace_file(memo_temporary, memo_target);
    }
    return true;
  });
  if (copied == Copied::Busy) return TableCopy::Busy;
  if (copied == Copied::Failed) return TableCopy::Failed;
  try {
    // The copy's old index files describe its old rows.
    const std::string base = name.substr(0, name.size() - 4);
    // The index files named after the table, with "", "B" or "C" added before ".CDX", are removed
    // before the new table is in place. This keeps a stale index from pairing with the new rows.
    for (const char* suffix : {"", "B", "C"}) storage::remove_file(destination, base + suffix + ".CDX");
    storage::replace_file(temporary.path(), target);
    temporary.renamed();
  } catch (const storage::StorageError&) {
    return TableCopy::Failed;
  }
  return TableCopy::Copied;
}

namespace {

Result failed(Outcome outcome, std::vector<std::string> message, const std::string& archive = "") {
  Result r;
  r.outcome = outcome;
  r.message = std::move(message);
  r.archive = archive;
  return r;
}

}  // namespace

uint64_t free_bytes(const std::string& folder) {
  struct statvfs st {};
  // A folder whose space cannot be read reports UINT64_MAX, so make_archive's space check never
  // refuses in that case. The figure is the space free to unprivileged users.
  if (::statvfs(folder.c_str(), &st) != 0) return UINT64_MAX;
  return uint64_t(st.f_bavail) * st.f_frsize;
}

// Clears dead runs' folders with this prefix first, then recreates its own folder empty. made()
// tells whether the create succeeded; the destructor removes the folder unless it has been kept.
ScratchFolder::ScratchFolder(const std::string& parent, const std::string& prefix) {
  remove_stale_scratch(parent, prefix);
  name_ = prefix + std::to_string(::getpid()) + ".TMP";
  path_ = parent + name_ + "/";
  std::error_code ec;
  fs::remove_all(path_, ec);
  fs::create_directory(path_, ec);
  made_ = !ec;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!kept_) fs::remove_all(path_, ec);
}

void remove_stale_scratch(const std::string& parent, const std::string& prefix) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    // The pid follows the prefix. For example, "VM_ZIP16.zip.4321.TMP" with prefix "VM_ZIP16.zip."
    // gives 4321, because atol stops at the next dot.
    if (name.rfind(prefix, 0) != 0 || !name.ends_with(".TMP")) continue;
    const pid_t pid = pid_t(std::atol(name.c_str() + prefix.size()));
    std::error_code ignored;
    // An entry is removed only when no process with that id exists. An entry whose id now belongs
    // to another live process is left in place.
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
  }
}

// NoData, Refused (a table stayed locked), Failed and Done all carry the archive's path. Only Done
// also gives its size and the number of files.
Result make_archive(const std::string& origin, const std::string& destination, Contents contents,
                    const Archiver& archiver, int lock_seconds) {
  const std::string archive = destination + archive_name(contents);
  const std::vector<std::string> names = files_to_archive(origin, contents);
  const bool has_data = contents == Contents::Program
                            ? std::any_of(names.begin(), names.end(), [](const std::string& n) { return upper(n) == "IMP0916.DBF"; })
                            : !names.empty();
  if (!has_data)
    return failed(Outcome::NoData,
                  {"A pasta " + origin, contents == Contents::Program
                                            ? s("não contém dados do VORMEL."_cp)
                                            : s("não contém dados do programa da Receita."_cp)},
                  archive);
  // The free space is measured before the scratch copies are made, and the finished archive must
  // fit within it.
  const uint64_t free_before = free_bytes(destination);

  // The tables as they are at one moment each, copied beside the archive to be.
  ScratchFolder scratch(destination, archive_name(contents) + ".");
  if (!scratch.made()) return failed(Outcome::Failed, {"Problemas ao criar a pasta " + scratch.path()}, archive);
  std::vector<std::string> archived;
  for (const std::string& name : names) {
    // Memo files are skipped here because copy_table copies each one under its table's lock. They
    // are added to `archived` right after their table, matched case-insensitively.
    if (contents == Contents::Program && upper(name).ends_with(".DBT")) continue;  // copied with its table
    if (contents == Contents::Program) {
      const Copied copied = copy_table(origin + name, scratch.path() + name, lock_seconds);
      if (copied == Copied::Busy)
        return failed(Outcome::Refused,
                      {"O arquivo " + name + s(" está sendo gravado em algum terminal."_cp), s("Cópia não feita."_cp)},
                      archive);
      if (copied == Copied::Failed)
        return failed(Outcome::Failed, {s("Não foi possível copiar inteiro o arquivo "_cp) + origin + name}, archive);
      archived.push_back(name);
      const std::string memo = name.substr(0, name.size() - 4) + ".DBT";
      for (const std::string& other : names)
        if (upper(other) == upper(memo)) archived.push_back(other);
    } else {
      std::error_code ec;
      fs::copy_file(origin + name, scratch.path() + name, ec);
      if (ec) return failed(Outcome::Failed, {s("Não foi possível copiar o arquivo "_cp) + origin + name}, archive);
      archived.push_back(name);
    }
  }

  // The archive is made under a name of its own: the one already there stays until the
  // new one has been tested whole.
  // (Named like the scratch folder, so that one a killed run left is removed the same way.)
  const std::string temporary = archive + "." + std::to_string(::getpid()) + ".ZIP.TMP";
  storage::TemporaryName cleanup(temporary);
  std::error_code ec;
  fs::remove(temporary, ec);
  // The archiver runs inside the scratch folder, so its entries are bare names, which is what
  // unsafe_listing demands on restore. "--" stops a file name that begins with "-" from being read
  // as a switch.
  std::vector<std::string> argv{archiver.program, "a", "-tzip", "-y", "-bd", temporary, "--"};
  argv.insert(argv.end(), archived.begin(), archived.end());
  const core::ProgramRun run = core::run_program(argv, scratch.path(), archiver.seconds);
  if (!run.started)
    return failed(Outcome::Failed, {s("Não foi possível executar o compactador "_cp) + archiver.program}, archive);
  if (!run.succeeded() || !fs::exists(temporary, ec))
    return failed(Outcome::Failed, {"Erro ao criar o arquivo " + archive}, archive);
  const uint64_t size = fs::file_size(temporary, ec);
  if (size > free_before) return failed(Outcome::Failed, {s("Espaço Insuficiente"_cp)}, archive);

  std::string why;
  const auto listing = tested_listing(temporary, archiver, &why);
  if (!listing) return failed(Outcome::Failed, {"Erro ao criar o arquivo " + archive, why}, archive);
  std::set<std::string> listed;
  for (const ListedFile& f : *listing) listed.insert(f.path);
  // Each copied name must appear in the tested listing, compared exactly as written. A missing one
  // fails the run, and the old archive is kept.
  for (const std::string& name : archived)
    if (!listed.count(name))
      return failed(Outcome::Failed, {"Erro ao criar o arquivo " + archive, "Falta no arquivo compactado: " + name},
                    archive);

  // The new archive is synced before the rename, and its folder after it. Once renamed, the
  // temporary name is no longer removed on the way out.
  try {
    auto file = storage::File::open_existing(temporary, true);
    if (file) file->sync();
    storage::replace_file(temporary, archive);
    cleanup.renamed();
    storage::sync_folder_of(archive);
  } catch (const storage::StorageError& e) {
    return failed(Outcome::Failed, {"Erro ao criar o arquivo " + archive, e.text_cp850()}, archive);
  }
  Result r;
  r.outcome = Outcome::Done;
  r.archive = archive;
  r.archive_size = size;
  r.files = archived.size();
  return r;
}

}  // namespace vormel::shell::backup
