/*
 * Writes a save group to a text journal and reads it back. The journal is a header, the folder,
 * the save count, then for each save a CPF line with its table count, and for each table a line
 * with its number, row count and row width followed by the raw fixed-width rows; "FIM " and a
 * CRC-32C of everything before it close it. Parsing checks that trailer first, then walks the
 * pieces with a Reader and rejects any mismatch of counts, widths or ending. Writing overwrites
 * the file in place and flushes it, and dropping truncates it to empty.
 */
#include "declaration/save_group.h"

#include <cstdio>

#include "core/check_digits.h"
#include "core/text.h"
#include "storage/checksum.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace vormel::declaration {

namespace {

constexpr std::string_view kHeader = "VORMEL GRUPO 1\n";

// Reads the journal's pieces front to back; any piece missing or malformed fails it.
class Reader {
 public:
  // Reader keeps only a view into the caller's bytes, so those bytes must outlive it.
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  // The text up to the next newline.
  std::optional<std::string_view> line() {
    const size_t end = rest_.find('\n');
    // A last line with no newline counts as missing, and rest_ stays unchanged.
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view l = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return l;
  }
  std::optional<std::string_view> bytes(size_t n) {
    if (rest_.size() < n) return std::nullopt;
    std::string_view b = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return b;
  }
  bool done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::optional<unsigned long> number(std::string_view text) {
  // Empty or non-digit text is refused, and nine digits at most keeps the value within an unsigned
  // long even of 32 bits.
  if (text.empty() || text.size() > 9 || !core::all_digits(std::string(text))) return std::nullopt;
  return std::stoul(std::string(text));
}

// "WORD a b c" split at its spaces.
std::vector<std::string_view> words(std::string_view l) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // The loop runs one past the end so the last word is pushed too; doubled spaces give empty
  // words, so "a  b" yields "a", "", "b".
  for (size_t i = 0; i <= l.size(); ++i)
    if (i == l.size() || l[i] == ' ') {
      out.push_back(l.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

std::string checksum(std::string_view bytes) {
  char hex[9];
  // Eight zero-padded lowercase hex digits; with "FIM " and the newline the trailer is exactly 13
  // bytes.
  std::snprintf(hex, sizeof hex, "%08x", storage::crc32c(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return hex;
}

}  // namespace

std::string group_journal_path(const std::string& work_files, const std::string& terminal) {
  return work_files + "TMP_GR" + terminal + ".DAT";
}

std::string group_journal_bytes(const SaveGroup& group) {
  std::string out(kHeader);
  out += "PASTA " + group.folder + "\n";
  out += "SALVAS " + std::to_string(group.saves.size()) + "\n";
  for (const PreparedSave& save : group.saves) {
    // Neither the CPF nor the activity may hold a space, since the parser expects exactly four
    // words here.
    out += "CPF " + save.owner.cpf + " " + save.owner.activity + " " + std::to_string(save.tables.size()) + "\n";
    for (const auto& [table, rows] : save.tables) {
      // The first row sets the width every row must match; an empty table records width 0.
      const size_t width = rows.empty() ? 0 : rows.front().size();
      out += "TABELA " + std::to_string(table) + " " + std::to_string(rows.size()) + " " + std::to_string(width) + "\n";
      for (const std::string& row : rows) {
        if (row.size() != width) throw storage::StorageError("TMP_GR: rows of IMP" + std::to_string(table) + " differ");
        out += row;
      }
    }
  }
  out += "FIM " + checksum(out) + "\n";
  return out;
}

std::optional<SaveGroup> parse_group_journal(std::string_view bytes) {
  // The trailer must be the last 13 bytes and its checksum must match all bytes before it, so a
  // journal cut short, or one with stray bytes after the trailer, fails here.
  const size_t end = bytes.rfind("FIM ");
  if (end == std::string_view::npos || bytes.size() != end + 13 || bytes.back() != '\n' ||
      bytes.substr(end + 4, 8) != checksum(bytes.substr(0, end)))
    return std::nullopt;
  Reader in(bytes.substr(0, end));
  SaveGroup group;
  if (in.bytes(kHeader.size()) != kHeader) return std::nullopt;
  const auto folder = in.line();
  if (!folder || folder->substr(0, 6) != "PASTA ") return std::nullopt;
  group.folder = std::string(folder->substr(6));
  const auto count_line = in.line();
  const auto count = count_line ? words(*count_line) : std::vector<std::string_view>{};
  if (count.size() != 2 || count[0] != "SALVAS" || !number(count[1])) return std::nullopt;
  for (unsigned long s = 0, saves = *number(count[1]); s < saves; ++s) {
    const auto head_line = in.line();
    const auto head = head_line ? words(*head_line) : std::vector<std::string_view>{};
    // The CPF must be 11 characters, as it is stored padded.
    if (head.size() != 4 || head[0] != "CPF" || head[1].size() != 11 || !number(head[3])) return std::nullopt;
    PreparedSave save;
    save.owner.cpf = std::string(head[1]);
    save.owner.activity = std::string(head[2]);
    for (unsigned long t = 0, tables = *number(head[3]); t < tables; ++t) {
      const auto table_line = in.line();
      const auto table = table_line ? words(*table_line) : std::vector<std::string_view>{};
      if (table.size() != 4 || table[0] != "TABELA" || !number(table[1]) || !number(table[2]) || !number(table[3]))
        return std::nullopt;
      std::vector<std::string> rows;
      for (unsigned long r = 0, n = *number(table[2]); r < n; ++r) {
        // Rows are taken by width, not by newline, so their bytes may hold newlines or spaces.
        const auto row = in.bytes(*number(table[3]));
        if (!row) return std::nullopt;
        rows.emplace_back(*row);
      }
      save.tables.emplace_back(int(*number(table[1])), std::move(rows));
    }
    group.saves.push_back(std::move(save));
  }
  // Bytes left over before the trailer mean the counts and the content disagree.
  if (!in.done()) return std::nullopt;
  return group;
}

void write_group_journal(const std::string& path, const SaveGroup& group) {
  const std::string bytes = group_journal_bytes(group);
  auto [folder, name] = storage::split_path(path);
  const std::optional<std::string> found = storage::find_file(folder, name);
  std::unique_ptr<storage::File> file = found ? storage::File::open_existing(*found) : nullptr;
  // A freshly made file also needs its folder entry flushed, which is done below.
  const bool made = !file;
  if (!file) file = storage::File::create_new(path);
  file->write_at(bytes.data(), bytes.size(), 0);
  // Writing in place over a longer old journal leaves its tail behind, so the file is cut to the
  // new length.
  if (file->size() > off_t(bytes.size())) file->truncate(off_t(bytes.size()));
  file->sync();
  if (made) storage::sync_folder(folder);
}

std::optional<SaveGroup> read_group_journal(const std::string& path) {
  auto [folder, name] = storage::split_path(path);
  const std::optional<std::string> found = storage::find_file(folder, name);
  if (!found) return std::nullopt;
  try {
    auto file = storage::File::open_existing(*found, true);
    if (!file) return std::nullopt;
    std::string bytes(size_t(file->size()), '\0');
    // A short read shrinks the buffer, and parsing then fails instead of reading zero bytes as
    // rows.
    bytes.resize(file->read_at(bytes.data(), bytes.size(), 0));
    return parse_group_journal(bytes);
  } catch (const storage::StorageError&) {
    return std::nullopt;
  }
}

void drop_group_journal(const std::string& path) {
  auto [folder, name] = storage::split_path(path);
  const std::optional<std::string> found = storage::find_file(folder, name);
  if (!found) return;
  // The file is emptied, not removed; empty bytes then parse as no journal.
  if (auto file = storage::File::open_existing(*found)) file->truncate(0);
}

bool group_journal_holds(const std::string& work_files, const std::string& terminal, const std::string& folder,
                         const std::string& cpf) {
  const auto group = read_group_journal(group_journal_path(work_files, terminal));
  // A journal made for another folder does not count.
  if (!group || group->folder != folder) return false;
  for (const PreparedSave& save : group->saves)
    if (save.owner.cpf == core::pad_right(cpf, 11)) return true;
  return false;
}

}  // namespace vormel::declaration
