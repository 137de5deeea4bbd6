/*
 * Builds the synthetic work folders the benchmarks read. Each of tables 1 to 20 is written
 * straight to its DBF file from rows that depend only on the declaration and row numbers. Every
 * table is then opened once so the index engine builds its index files. RowMaker encodes one
 * record at a time from the table's layout, fill_row chooses the field values, and rows_of says
 * how many rows each declaration has in each table, both for writing and for counting. A folder is
 * built under a per-process scratch name and renamed into the cache, keyed by generator version
 * and size. working_copy copies a cached folder and remembers the copy by size until
 * remove_working_copies.
 */
#include "declaration_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "storage/catalogue.h"
#include "storage/database.h"
#include "storage/dbf_table.h"

namespace vormel::bench {

namespace {

namespace fs = std::filesystem;
using core::Date;
using core::Decimal;
using core::Value;

// (low + (i*7919 + k*104729) % spread) falls in [low, low + spread): i = 1, k = 0, low = 1000,
// spread = 90000 gives 8919, which is multiplied by 100 and passed to from_units with 2.
Decimal amount(int i, int k, int low, int spread) {
  return Decimal::from_units((low + (i * 7919 + k * 104729) % spread) * 100LL, 2);
}
// Years 1950 to 1999, months 1 to 12, days 1 to 28, so every date exists and dereferencing the
// result of from_ymd holds; i = 13 gives 1963-02-14.
Date date_of(int i) { return *Date::from_ymd(1950 + i % 50, 1 + i % 12, 1 + i % 28); }
std::string numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

// One record of a table at a time, encoded as the table stores it.
class RowMaker {
 public:
  // Offsets start at 1 because byte 0 of a DBF record is the deletion flag; the blank record of
  // spaces leaves every field empty and the record not deleted.
  explicit RowMaker(int table) : layout_(storage::layout_of(table)) {
    int offset = 1;
    for (size_t n = 0; n < layout_.size(); ++n) {
      // Fields of widths 11 and 1 get offsets 1 and 12, for a record of 13 bytes.
      at_[layout_[n].name] = {n, offset};
      offset += layout_[n].width;
    }
    blank_.assign(size_t(offset), ' ');
  }
  const storage::Layout& layout() const { return layout_; }
  // Must come before each record's sets: set overwrites only its own field's bytes, so without it
  // a field left unset would keep the previous row's value.
  void start() { record_ = blank_; }
  void set(const std::string& name, const Value& value) {
    auto it = at_.find(name);
    // A generator that names a field its table lacks stops the build here instead of writing rows
    // without that value.
    if (it == at_.end()) throw std::logic_error("the generator names a field its table lacks: " + name);
    const storage::FieldSpec& f = layout_[it->second.first];
    record_.replace(size_t(it->second.second), size_t(f.width), storage::encode_field(f, value, "bench"));
  }
  const std::string& record() const { return record_; }

 private:
  storage::Layout layout_;
  std::map<std::string, std::pair<size_t, int>> at_;  // field → (index, offset)
  std::string blank_, record_;
};

// The fields of row k (0-based) of declaration i in table n, beyond CPF.
void fill_row(RowMaker& r, int table, int i, int k) {
  // Declaration 0 is the large one: it has kBigRows rows in tables 2, 4 and 6, and in table 2 its
  // third row (k == 2) gets "D" and "N" in place of "J" and "S".
  const bool big = i == 0;
  switch (table) {
    case 1: r.set("I3_01", amount(i, k, 1000, 90000)); break;
    case 2:
      r.set("I1_1", std::string(big && k == 2 ? "D" : "J"));
      r.set("I1_2", numbered("FONTE PAGADORA ", i * 3 + k));
      r.set("I1_3", numbered("12.345.678/0001-", 10 + k));
      r.set("I1_11", std::string(big && k == 2 ? "N" : "S"));
      r.set("I1_4", amount(i, k, 20000, 150000));
      r.set("I1_5", amount(i, k, 100, 9000));
      r.set("I1_6", amount(i, k, 500, 5000));
      r.set("I1_7", amount(i, k, 1000, 6000));
      r.set("DT_LC", date_of(i + k));
      break;
    case 3:
      r.set("NOMEDEPEN", numbered("DEPENDENTE ", i * 3 + k));
      r.set("CODIDEPEN", Decimal(k ? 21 : 11));
      r.set("DATADEPEN", date_of(i + 40 + k));
      break;
    case 4:
      r.set("I7_0", Decimal(10 * (k + 1)));
      r.set("I7_1", Decimal(11 + k % 60));
      r.set("I7_2", numbered("APARTAMENTO NA RUA ", i));
      r.set("I7_3", amount(i, k, 1000, 80000));
      r.set("I7_4", amount(i, k, 1000, 90000));
      break;
    case 5: r.set("I8_0", Decimal(k + 1)); r.set("I8_1", Decimal(11)); r.set("I8_3", amount(i, k, 1000, 50000)); break;
    case 6: {
      const int codes[] = {1, 10, 36, 40, 50};
      r.set("I6_1", numbered("BANCO ", k));
      // Cycles through the five codes by (i + k) % 5.
      r.set("I6_3", Decimal(codes[(i + k) % 5]));
      r.set("I6_4", amount(i, k, 200, 8000));
      break;
    }
    case 7: case 8: r.set("BEM_NRO", Decimal(k + 1)); break;
    case 9:
      r.set("NOMECONTR", numbered("CLIENTE ", i));
      r.set("USAPADRAO", std::string(i % 2 ? "S" : "N"));
      r.set("ESTATUS", Decimal(i % 7));
      r.set("UF", std::string("SP"));
      r.set("NASCIMENTO", date_of(i));
      r.set("TEMRURAL", std::string(i % 25 == 0 ? "S" : "N"));
      r.set("ATV_BRASIL", std::string("S"));
      break;
    case 10:
      r.set("CODDESP", Decimal(10 + k));
      r.set("DESCDESP", std::string("CONSULTA MEDICA"));
      r.set("VALODESP", amount(i, k, 100, 3000));
      break;
    case 11: r.set("OBSERV", std::string("FALTA O RECIBO")); r.set("CODERR", Decimal(k + 1)); break;
    case 12:
      // Row numbers 1 and 2 are fixed here; rows_of gives table 12 at most one row per
      // declaration.
      r.set("I2_101", amount(i, 1, 1000, 4000));
      r.set("I2_601", amount(i, 2, 10, 300));
      break;
    case 13:
      r.set("CDCONTA", std::string("0101"));
      r.set("NROITEM", Decimal(k + 1));
      r.set("VALODESP", amount(i, k, 100, 2000));
      break;
    case 14: r.set("DESCRICAO", std::string("PREJUIZO A COMPENSAR")); r.set("PREJUIZO", amount(i, k, 100, 5000)); break;
    case 15:
      r.set("ATV_BRASIL", std::string("S"));
      r.set("I3_01OR", amount(i, k, 1000, 20000));
      r.set("I3_01OD", amount(i, k, 100, 5000));
      break;
    case 19:
      r.set("ATV_BRASIL", std::string("S"));
      r.set("DT_LC", date_of(i));
      r.set("VALOR", amount(i, k, 100, 9000));
      break;
    // The heir's CPF is the next declaration's.
    case 20: r.set("NOMEDEPEN", numbered("HERDEIRO ", i)); r.set("CPFHERDE", cpf_of(i + 1)); break;
    default: r.set("ATV_BRASIL", std::string("S")); break;  // 16, 17, 18
  }
}

// Writes table n of the folder whole: header, records, end-of-file byte, without the
// storage layer's per-row appends (which would take minutes at 100,000 declarations).
void write_table(const std::string& folder, int table, int declarations) {
  // The header holds the record count, so every declaration's rows are counted before any record
  // is written.
  RowMaker maker(table);
  uint32_t count = 0;
  for (int i = 0; i < declarations; ++i) count += uint32_t(rows_of(table, i));
  storage::QuietReporter reporter;
  // The database is opened only to get the table's path, to which ".DBF" is appended.
  const std::string path = storage::Database(reporter, {folder, folder, "00"}).table_path(table) + ".DBF";
  std::ofstream out(path, std::ios::binary);
  out << storage::encode_header(maker.layout(), count, false);
  for (int i = 0; i < declarations; ++i)
    for (int k = 0, rows = rows_of(table, i); k < rows; ++k) {
      maker.start();
      // Every row starts with its declaration's CPF; fill_row then sets the table's own fields.
      maker.set("CPF", cpf_of(i));
      fill_row(maker, table, i, k);
      out << maker.record();
    }
  // The DBF end-of-file byte follows the last record.
  out.put('\x1A');
  // A failed flush throws, so a short table never enters the cache.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Opens every table of the folder alone once: the index engine builds (or rebuilds) any
// order it does not find right.
void bring_indexes_up_to_date(const std::string& folder) {
  storage::QuietReporter reporter;
  storage::Database db(reporter, {folder, folder, "00"});
  // Tables 1 to 20 are opened and closed one at a time; any table that will not open throws,
  // naming the table and the folder.
  for (int n = 1; n <= 20; ++n) {
    if (!db.ABERTURA(n, true)) throw std::runtime_error("cannot open table " + std::to_string(n) + " of " + folder);
    db.close_area(n);
  }
}

std::string temporary_root() {
  const char* t = std::getenv("TMPDIR");
  // TMPDIR when it is set and not empty, else /tmp; always with a trailing slash.
  return std::string(t && *t ? t : "/tmp") + "/";
}

double build_seconds = 0;
// Holds each copy's path without its trailing slash, keyed by folder size.
std::map<int, std::string> copies;  // by size

}  // namespace

// i = 0 gives 12345678901, and each step adds 98765431 modulo 10^11, printed as 11 zero-padded
// digits: i = 1 gives 12444444332. The step is odd and not a multiple of 5, so no two declarations
// below 10^11 share a CPF.
std::string cpf_of(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%011llu", (12345678901ULL + static_cast<unsigned long long>(i) * 98765431ULL) % 100000000000ULL);
  return text;
}

// The counts are 0 or 1 where a comparison is returned. Declaration 0 also meets every i % n == 0
// test, so it has one row in each of tables 5, 7, 8 and 11 to 20, and no dependants.
int rows_of(int table, int i) {
  const bool big = i == 0;
  switch (table) {
    case 1: case 9: return 1;
    case 2: return big ? kBigRows : 1 + i % 3;
    case 3: return big ? 0 : i % 3;
    case 4: return big ? kBigRows : 1 + i % 3;
    case 6: return big ? kBigRows : 1 + i % 4;
    case 5: case 19: return i % 10 == 0;
    case 10: return i % 3;
    case 11: case 12: return i % 5 == 0;
    case 13: return i % 3 == 0;
    case 14: case 20: return i % 20 == 0;
    case 15: case 16: return i % 25 == 0;
    case 7: case 8: return i % 50 == 0;
    default: return i % 40 == 0;  // 17, 18
  }
}

// Declaration 0 alone comes to 75 rows: 20 in each of tables 2, 4 and 6, none in tables 3 and 10,
// and 1 in each of the 15 others.
long rows_in_folder(int declarations) {
  long rows = 0;
  for (int n = 1; n <= 20; ++n)
    for (int i = 0; i < declarations; ++i) rows += rows_of(n, i);
  return rows;
}

double last_build_seconds() { return build_seconds; }

// The file of table 9 marks a finished folder: the final name only ever appears through a whole
// rename, so a half-built folder never sits under it.
std::string cached_declaration_folder(int declarations) {
  const std::string cache = temporary_root() + "vormel-bench-cache/";
  // With version 2 and 10,000 declarations this gives ".../vormel-bench-cache/g2-10000/".
  const std::string folder = cache + "g" + std::to_string(kGeneratorVersion) + "-" + std::to_string(declarations) + "/";
  build_seconds = 0;
  if (!fs::exists(folder + "IMP0916.DBF")) {
    auto start = std::chrono::steady_clock::now();
    fs::create_directories(cache);
    // The process id keeps concurrent runs out of each other's scratch.
    const std::string building = cache + "building-" + std::to_string(::getpid()) + "/";
    fs::remove_all(building);
    fs::create_directories(building);
    for (int n = 1; n <= 20; ++n) write_table(building, n, declarations);
    bring_indexes_up_to_date(building);
    // Whole or not at all: a run killed while building leaves only its own scratch.
    std::error_code taken;
    // parent_path of a path ending in "/" is the folder itself, so this renames the whole folder.
    // The error code catches the failure when the target already exists, and no exception is
    // thrown.
    fs::rename(fs::path(building).parent_path(), fs::path(folder).parent_path(), taken);
    if (taken) fs::remove_all(building);  // another run built it meanwhile
    // Covers writing the tables and building their indexes.
    build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Runs on every call, whether the folder was just built or taken from the cache.
  bring_indexes_up_to_date(folder);
  return folder;
}

std::string working_copy(int declarations) {
  // The map keeps no trailing slash, so one is added on every return.
  if (auto made = copies.find(declarations); made != copies.end()) return made->second + "/";
  const std::string source = cached_declaration_folder(declarations);
  std::string name = temporary_root() + "vormel-bench-XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in name's own buffer, so name then holds the new folder's
  // path.
  if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a folder under " + temporary_root());
  fs::copy(source, name, fs::copy_options::recursive);
  copies[declarations] = name;
  return name + "/";
}

void remove_working_copies() {
  // Removes only the copies this process made.
  for (const auto& [size, folder] : copies) fs::remove_all(folder);
  copies.clear();
}

}  // namespace vormel::bench
