/*
 * Builds reference tables from tab-separated UTF-8 text sources and keeps code lists in step with
 * them. A source is read whole, parsed into a layout and CP850 rows, and turned into a table by
 * make_table, which also writes a memo file when the layout has an M field. Beside each table a
 * stamp file keeps the FNV-1a fingerprint of the source bytes it was made from.
 * reference_table_outdated compares that stamp with the current source, and
 * rebuild_reference_table writes the table to a temporary file, removes the old indexes and
 * renames it over the table, then writes the new stamp. reference_table_outdated never reports the
 * tables in kMadeOnlyWhenMissing.
 */
#include "storage/reference_data.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/cp850.h"
#include "core/date.h"
#include "core/decimal.h"
#include "core/text.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/file_registry.h"
#include "storage/layout_text.h"
#include "storage/paths.h"

#ifndef VORMEL_SOURCE_DATA
// A relative path used when the build defines no other folder, so it resolves against the working
// directory.
#define VORMEL_SOURCE_DATA "data"
#endif

namespace vormel::storage {

namespace {

// Reads the /proc/self/exe link, a Linux-only source, and returns its folder with a trailing
// slash, or empty when the link cannot be read.
std::string program_folder() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return split_path(std::string(buffer, size_t(n))).first;
}

// Always yields at least one field: "a\t\tb" gives {"a", "", "b"} and an empty line gives {""}.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// "\n" becomes CR LF and any other escaped character stands for itself, so "a\nb" gives "a", CR
// LF, "b"; a lone trailing backslash is kept.
std::string unescape_memo(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      if (next == 'n') out += "\r\n";
      else out += next;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A memo file in the dBASE III way: 512-byte blocks, block 0 holding the next free one;
// returns the first block of each text.
std::vector<uint32_t> write_memo_file(const std::string& path, const std::vector<std::string>& texts) {
  // Block 0 is the header, so the first text starts at block 1.
  std::string bytes(512, '\0');
  std::vector<uint32_t> blocks;
  for (const auto& t : texts) {
    if (t.empty()) {
      // Block 0 in a row means the row has no memo text.
      blocks.push_back(0);
      continue;
    }
    blocks.push_back(uint32_t(bytes.size() / 512));
    bytes += t;
    bytes += "\x1A\x1A";
    // Each text ends with two 0x1A bytes and is padded to a block boundary: a 600-byte text at
    // block 1 fills bytes up to 1536, and the next text starts at block 3.
    bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
  }
  uint32_t next = uint32_t(bytes.size() / 512);
  // The next free block number goes into the first four bytes, low byte first.
  for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(next >> (8 * i));
  TemporaryName temporary(temporary_name(path));
  {
    auto file = File::create_new(temporary.path());
    file->write_at(bytes.data(), bytes.size(), 0);
    file->sync();
  }
  replace_file(temporary.path(), path);
  temporary.renamed();
  return blocks;
}

// Tables the office changes (or with a memo file): made from their source only when missing.
constexpr const char* kMadeOnlyWhenMissing[] = {"UFIRM", "STATUS", "CONTAS", "TABLOGR", "HELPTXT", "PRINTS"};

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw StorageError("Não foi possível ler " + path + ".");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FNV-1a over the source's bytes: any edit of the file makes another fingerprint.
std::string fingerprint(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  // Always 16 lowercase hex digits, zero-padded, which is the text stored in the stamp.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The stamp beside a table: "OCUPACAO.DBF" has "OCUPACAO.REF".
std::pair<std::string, std::string> stamp_of(const std::string& table_path) {
  auto [folder, name] = split_path(table_path);
  // A name with no dot keeps its whole name before ".REF".
  return {folder, name.substr(0, name.rfind('.')) + ".REF"};
}

std::string read_stamp(const std::string& table_path) {
  auto [folder, name] = stamp_of(table_path);
  auto path = find_file(folder, name);
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  // A missing stamp file gives an empty text, which never equals a 16-digit fingerprint, so the
  // table counts as made from another source.
  return core::trim(line);
}

void write_stamp(const std::string& table_path, const std::string& stamp) {
  auto [folder, name] = stamp_of(table_path);
  // Reuses the existing stamp's name in whatever case it has on disk, else the name in the case
  // given.
  const std::string path = file_path(folder, name);
  TemporaryName temporary(temporary_name(path));
  {
    auto file = File::create_new(temporary.path());
    const std::string line = stamp + "\n";
    file->write_at(line.data(), line.size(), 0);
    file->sync();
  }
  replace_file(temporary.path(), path);
  temporary.renamed();
}

ReferenceSource parse_reference_source(const std::string& bytes, const std::string& path) {
  std::istringstream in(bytes);
  ReferenceSource source;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    throw StorageError(path + ", linha " + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    // Strips the CR of CRLF files so the last field does not carry it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Prefix test; a later @table line replaces an earlier one.
    if (line.rfind("@table ", 0) == 0) {
      source.table = core::trim(line.substr(7));
      continue;
    }
    if (line.rfind("@fields ", 0) == 0) {
      try {
        // A later @fields line replaces the layout for the rows after it.
        source.layout = parse_layout(line.substr(8));
      } catch (const StorageError& e) {
        fail(e.what());
      }
      continue;
    }
    if (source.layout.empty()) fail("registro antes de @fields");
    std::vector<std::string> fields = split_tabs(line);
    if (fields.size() != source.layout.size())
      fail(std::to_string(fields.size()) + " campos em vez de " + std::to_string(source.layout.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
      // Characters with no CP850 form become 0x7F and are rejected, and so is a literal 0x7F in
      // the source.
      std::string text = core::cp850::from_utf8(fields[i], '\x7F');
      if (text.find('\x7F') != std::string::npos) fail("caractere fora da página 850 em \"" + fields[i] + "\"");
      const FieldSpec& f = source.layout[i];
      if (f.type == 'M') text = unescape_memo(text);
      else if (f.type == 'C' && int(text.size()) > f.width) fail("\"" + fields[i] + "\" não cabe em " + f.name);
      fields[i] = text;
    }
    source.rows.push_back(std::move(fields));
  }
  if (source.table.empty() || source.layout.empty()) throw StorageError(path + ": falta @table ou @fields.");
  return source;
}

// Writes the table of `source` at `path` (and its memo file beside it); false when
// another terminal made it meanwhile.
bool make_table(ReferenceSource source, const std::string& source_path, const std::string& path) {
  std::vector<std::string> memo_texts;
  int memo_field = -1;
  for (size_t i = 0; i < source.layout.size(); ++i)
    if (source.layout[i].type == 'M') memo_field = int(i);
  if (memo_field >= 0) {
    for (const auto& row : source.rows) memo_texts.push_back(row[size_t(memo_field)]);
    auto [dbf_folder, dbf_name] = split_path(path);
    std::string base = dbf_name.substr(0, dbf_name.rfind('.'));
    auto blocks = write_memo_file(dbf_folder + base + ".DBT", memo_texts);
    // The memo text in each row is replaced by its block number as text, or by empty text for
    // block 0.
    for (size_t r = 0; r < source.rows.size(); ++r)
      source.rows[r][size_t(memo_field)] = blocks[r] ? std::to_string(blocks[r]) : "";
  }

  std::vector<std::string> records;
  for (const auto& row : source.rows) {
    std::string record = " ";
    for (size_t i = 0; i < row.size(); ++i) {
      const FieldSpec& f = source.layout[i];
      core::Value value = row[i];
      if (f.type == 'N') {
        auto n = core::Decimal::parse(row[i]);
        // An empty number field stays blank; only text that is present but does not parse is
        // rejected.
        if (!row[i].empty() && !n) throw StorageError(source_path + ": número inválido \"" + row[i] + "\"");
        value = n ? core::Value(*n) : core::Value(std::string());
      } else if (f.type == 'D') {
        value = core::STOD(row[i]);
      } else if (f.type == 'L') {
        value = row[i] == "T";
      } else if (f.type == 'M') {
        std::string digits = row[i];
        // The block number is right-aligned in ten characters: block 3 gives nine blanks then "3".
        record += std::string(10 - std::min<size_t>(10, digits.size()), ' ') + digits;
        continue;
      }
      record += encode_field(f, value, source_path);
    }
    records.push_back(std::move(record));
  }
  // False, per the comment above, when another terminal made the table meanwhile; the memo file
  // has already been written by then.
  return Table::create(path, source.layout, records);
}

}  // namespace

std::string reference_data_folder() {
  if (const char* env = std::getenv("VORMEL_DATA"); env && *env) {
    std::string folder = env;
    // Ensures the trailing slash that file names are appended to.
    return folder.back() == '/' ? folder : folder + "/";
  }
  std::string exe = program_folder();
  for (const std::string& candidate : {exe + "data/", exe + "../data/", exe + "../share/vormel/data/"})
    if (file_exists(candidate, "README.md")) return candidate;
  return std::string(VORMEL_SOURCE_DATA) + "/";
}

ReferenceSource read_reference_source(const std::string& path) {
  return parse_reference_source(read_bytes(path), path);
}

bool has_reference_source(const std::string& name) {
  return find_file(reference_data_folder(), name + ".txt").has_value();
}

bool build_reference_table(const std::string& name, const std::string& path) {
  auto source_path = find_file(reference_data_folder(), name + ".txt");
  if (!source_path) return false;
  const std::string bytes = read_bytes(*source_path);
  // The stamp is written only when this call made the table and the table follows its source.
  if (make_table(parse_reference_source(bytes, *source_path), *source_path, path) && follows_its_source(name))
    write_stamp(path, fingerprint(bytes));
  // True even when another terminal made the table first: the table exists either way.
  return true;
}

bool follows_its_source(const std::string& name) {
  // Upper-cased with the CP850 rule, so "ufirm" matches "UFIRM".
  const std::string upper = core::cp850::upper(name);
  for (const char* kept : kMadeOnlyWhenMissing)
    if (upper == kept) return false;
  return has_reference_source(name);
}

bool reference_table_outdated(const std::string& name, const std::string& path) {
  if (!follows_its_source(name)) return false;
  auto source_path = find_file(reference_data_folder(), name + ".txt");
  if (!source_path) return false;
  const std::string bytes = read_bytes(*source_path);
  if (read_stamp(path) == fingerprint(bytes)) return false;
  // A source with rows always replaces the table; a source without rows replaces only a table with
  // no records, or one that cannot be opened.
  if (!parse_reference_source(bytes, *source_path).rows.empty()) return true;
  try {
    return Table::open(path)->record_count() == 0;
  } catch (const StorageError&) {
    return true;  // not a sound table: nothing of the office's to keep
  }
}

void rebuild_reference_table(const std::string& name, const std::string& path,
                             const std::vector<std::string>& index_files) {
  auto source_path = find_file(reference_data_folder(), name + ".txt");
  if (!source_path) return;
  const std::string bytes = read_bytes(*source_path);
  ReferenceSource source = parse_reference_source(bytes, *source_path);
  for (const auto& f : source.layout)
    if (f.type == 'M') throw StorageError(path + ": uma tabela com memo só é feita quando falta.");
  TemporaryName scratch(temporary_name(path));
  make_table(std::move(source), *source_path, scratch.path());
  // The old orders point at the old records; without them the next opening builds new ones.
  for (const auto& index : index_files) {
    auto [folder, file] = split_path(index);
    remove_file(folder, file);
  }
  replace_file(scratch.path(), path);
  scratch.renamed();
  forget_shared(path);
  // The stamp is written last: if this step fails, the stamp still holds the old fingerprint, and
  // the next check reports the table outdated and rebuilds it.
  write_stamp(path, fingerprint(bytes));
}

}  // namespace vormel::storage
