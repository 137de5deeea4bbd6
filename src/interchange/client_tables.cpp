/*
 * Holds a client's rows grouped by table and writes them into a database: tables go in the order
 * client.rows yields them, with table 9 moved last. Each table is opened, locked for the whole
 * file and given its rows, which are stamped with the client's CPF. On a failure, the records
 * appended so far are replaced again by take_back. Written files are synced at the end.
 */
#include "interchange/client_tables.h"

#include <utility>

#include "storage/error.h"
#include "storage/file_registry.h"

namespace vormel::interchange {

namespace {

constexpr int kRegister = 9;
constexpr int kLockSeconds = 30;

// Lets of() return a reference for a table with no rows.
const Rows kNone;

// The row's values the table has a field for, with the client's CPF.
storage::WorkArea::FieldValues values_for(storage::WorkArea& area, const std::string& cpf, const core::Record& row) {
  // CPF is always the client's, whatever the row holds; fields the table lacks are dropped.
  storage::WorkArea::FieldValues values{{"CPF", core::Value(cpf)}};
  for (const auto& [name, value] : row.values())
    if (name != "CPF" && area.table().field(name)) values.emplace_back(name, value);
  return values;
}

// Takes a row appended by this conversion away again, in one write.
void take_back(storage::WorkArea& area, uint32_t recno) {
  area.go_to(recno);
  area.replace_record(area.released_record());
}

}  // namespace

const Rows& ClientTables::of(int table) const {
  auto it = rows.find(table);
  return it == rows.end() ? kNone : it->second;
}

// A table with no rows yields a shared empty record instead of failing.
const core::Record& ClientTables::first(int table) const {
  static const core::Record blank;
  const Rows& r = of(table);
  return r.empty() ? blank : r.front();
}

bool write_client(storage::Database& dest, const std::string& cpf, const ClientTables& client, std::string& error) {
  std::vector<int> order;
  for (const auto& [table, rows] : client.rows)
    if (table != kRegister && !rows.empty()) order.push_back(table);
  if (client.has(kRegister)) order.push_back(kRegister);

  std::vector<std::pair<int, uint32_t>> added;
  // Tables that are not open or cannot be locked keep their rows, and storage errors while taking
  // rows back are swallowed so every table still gets its turn.
  auto undo = [&] {
    for (int table : order) {
      if (!dest.area(table).used()) continue;
      storage::WorkArea& area = dest.area(table);
      dest.select(table);
      if (!dest.FIL_LOCK(kLockSeconds)) continue;  // told: the rows stay, their client incomplete
      try {
        for (const auto& [t, recno] : added)
          if (t == table) take_back(area, recno);
      } catch (const storage::StorageError&) {
      }
      area.unlock();
    }
  };
  std::vector<storage::SharedFile> written;
  for (int table : order) {
    if (!dest.ABERTURA(table)) {
      // Names the table as IMP with two digits: table 9 gives "IMP09", table 24 gives "IMP24".
      error = "IMP" + std::string(table < 10 ? "0" : "") + std::to_string(table);
      undo();
      return false;
    }
    storage::WorkArea& area = dest.area(table);
    dest.select(table);
    if (!dest.FIL_LOCK(kLockSeconds)) {
      error = "IMP" + std::string(table < 10 ? "0" : "") + std::to_string(table);
      undo();
      return false;
    }
    try {
      for (const core::Record& row : client.of(table)) {
        // A refused append is raised as a StorageError so it takes the same undo path as a thrown
        // one.
        if (!area.try_append(area.new_record(values_for(area, cpf, row)))) throw storage::StorageError("append");
        added.emplace_back(table, area.recno());
      }
    } catch (const storage::StorageError& e) {
      // The lock is released first because undo locks each table again itself.
      area.unlock();
      error = e.text_cp850();
      undo();
      return false;
    }
    area.unlock();
    for (auto& f : area.files()) written.push_back(f);
  }
  // A sync failure returns false without undo, so the appended rows remain.
  try {
    storage::sync_written_files();
  } catch (const storage::StorageError& e) {
    error = e.text_cp850();
    return false;
  }
  return true;
}

}  // namespace vormel::interchange
