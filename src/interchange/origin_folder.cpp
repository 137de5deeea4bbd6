/*
 * Opens last year's numbered tables from a conversion's origin folder, read-only, in work areas 21
 * to 40. It indexes each table's records by trimmed CPF, so one client's rows can be fetched
 * without scanning. open must run before clients or client. Table 9 is the client register:
 * without it the folder cannot be used, while any other missing table just leaves its section
 * empty. The destructor closes all twenty areas, whether or not open filled them.
 */
#include "interchange/origin_folder.h"

#include <algorithm>

#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "storage/paths.h"

namespace vormel::interchange {

namespace {

std::string table_name(const std::string& prefix, int table, const std::string& suffix) {
  // Table 9 with prefix "IMP" and suffix "15" gives "IMP0915".
  return prefix + core::pad_left(std::to_string(table), 2, '0') + suffix;
}

}  // namespace

OriginFolder::OriginFolder(storage::Database& db, std::string folder, std::string prefix, std::string suffix)
    : db_(db), folder_(core::BAR_DIR(folder)), prefix_(std::move(prefix)), suffix_(std::move(suffix)) {}

OriginFolder::~OriginFolder() {
  // Table n always lives in area n + 20, here as in open and client.
  for (int table = 1; table <= 20; ++table) db_.close_area(table + 20);
}

bool OriginFolder::has_register(const std::string& folder, const std::string& prefix, const std::string& suffix) {
  return storage::file_exists(core::BAR_DIR(folder), table_name(prefix, 9, suffix) + ".DBF");
}

bool OriginFolder::open() {
  storage::CheckedLayouts any_layout(db_, false);
  storage::WhileAlive<&storage::Database::read_only> only_read(db_, true);
  storage::QuietOpens quiet(db_);
  for (int table = 1; table <= 20; ++table) {
    const std::string name = table_name(prefix_, table, suffix_);
    if (!storage::file_exists(folder_, name + ".DBF")) {
      if (table == 9) return false;
      continue;  // a missing table: that section is empty
    }
    // The area is named by its number as text, and the path is given without ".DBF".
    if (!db_.ABREARQ(std::to_string(table + 20), false, folder_ + name)) {
      if (table == 9) return false;
      continue;
    }
    storage::WorkArea& a = db_.area(table + 20);
    auto& index = rows_[table];
    // Order 0 reads the table in record order, so the index holds record numbers in file order.
    a.set_order(0);
    // A multimap keeps duplicate CPFs, so a client with several rows in one table gets them all.
    for (a.go_top(); !a.eof(); a.skip()) index.emplace(core::trim(a.text("CPF")), a.recno());
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> OriginFolder::clients() {
  std::vector<std::pair<std::string, std::string>> out;
  // Area 29 holds table 9, the register; when it is not in use the list is empty.
  storage::WorkArea& a = db_.area(29);
  if (!a.used()) return out;
  for (a.go_top(); !a.eof(); a.skip()) {
    const std::string cpf = core::trim(a.text("CPF"));
    if (!cpf.empty()) out.emplace_back(cpf, a.text("NOMECONTR"));
  }
  return out;
}

ClientTables OriginFolder::client(const std::string& cpf) {
  ClientTables out;
  for (auto& [table, index] : rows_) {
    storage::WorkArea& a = db_.area(table + 20);
    auto [from, to] = index.equal_range(cpf);
    std::vector<uint32_t> records;
    for (auto it = from; it != to; ++it) records.push_back(it->second);
    // Sorting by record number gives the client's rows in file order.
    std::sort(records.begin(), records.end());
    for (uint32_t r : records) {
      a.go_to(r);
      // Deleted rows were indexed by open but are skipped here.
      if (a.deleted()) continue;
      out.add(table).push_back(declaration::record_of(a));
    }
  }
  return out;
}

}  // namespace vormel::interchange
