/*
 * Reads the tables the office printouts need: client rows, status names and one client's income
 * statements. Each reader puts back what it disturbed: the client table's position, an area's
 * active order and the selected area. An area that was closed before the call is closed again. A
 * row that cannot be read is reported and skipped, and the rest are still returned.
 */
#include "print/office_sources.h"

#include "core/text.h"
#include "storage/damaged_rows.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"
#include "storage/row_reader.h"

namespace vormel::print {

namespace {

// Fixed work area numbers of the client, status and income statement tables.
constexpr int kClients = 9;      // IMP09
constexpr int kStatuses = 66;    // STATUS
constexpr int kStatements = 63;  // FOLHAPG

// The current row read whole; a row whose bytes are not its fields' values is told and
// gives nothing.
std::optional<core::Record> read_row(storage::Database& db, storage::WorkArea& area,
                                     const storage::RowReader& reader) {
  try {
    return reader.read(area);
  } catch (const storage::StorageError& e) {
    db.reporter().message(e.what());
    return std::nullopt;
  }
}

}  // namespace

std::vector<core::Record> client_table_rows(storage::Database& db) {
  std::vector<core::Record> rows;
  storage::WorkArea& clients = db.area(kClients);
  if (!clients.used()) return rows;
  const uint32_t at = clients.recno();
  const bool at_end = clients.eof();
  const storage::RowReader reader(clients.table());
  for (clients.go_top(); !clients.eof(); clients.skip()) {
    // A row whose CPF is not in stored form is reported as damaged and left out, not read.
    if (!storage::is_stored_cpf(clients.text("CPF"))) {
      db.report_damaged_row(clients, clients.recno());
      continue;
    }
    if (auto row = read_row(db, clients, reader)) rows.push_back(std::move(*row));
  }
  // A list at its end, or on record 0, is put back past its last row; otherwise it returns to the
  // row it was on.
  if (at_end || at == 0) clients.go_bottom(), clients.skip();
  else clients.go_to(at);
  return rows;
}

std::optional<core::Record> client_row(storage::Database& db, const std::string& cpf) {
  // Reads the whole table on each call and compares the trimmed CPF with each row's CPF.
  for (core::Record& row : client_table_rows(db))
    if (row.text("CPF") == core::trim(cpf)) return std::move(row);
  return std::nullopt;
}

StatusNames status_names(storage::Database& db) {
  StatusNames names;
  storage::QuietOpens quiet(db);
  const int caller = db.selected();
  const bool was_open = db.area(kStatuses).used();
  // When the status table cannot be opened, the names are empty and the caller's area is selected
  // again.
  if (!was_open && !db.ABERTURA(kStatuses)) {
    db.select(caller);
    return names;
  }
  storage::WorkArea& statuses = db.area(kStatuses);
  const size_t order = statuses.active_order();
  // Reads in order 0; when two rows share a COD, the later row's description wins.
  statuses.set_order(0);
  for (statuses.go_top(); !statuses.eof(); statuses.skip())
    names[static_cast<int>(statuses.number("COD").to_int())] = core::trim(statuses.text("DESCRICAO"));
  statuses.set_order(order);
  if (!was_open) db.close_area(kStatuses);
  db.select(caller);
  return names;
}

std::optional<std::vector<core::Record>> income_statements_of(storage::Database& db, const std::string& cpf) {
  // A missing FOLHAPG.DBF gives nullopt. A table that exists but will not open gives an empty list
  // instead.
  if (!storage::file_exists(db.folders.ARQDEF, "FOLHAPG.DBF")) return std::nullopt;
  std::vector<core::Record> rows;
  const int caller = db.selected();
  const bool was_open = db.area(kStatements).used();
  if (!was_open && !db.ABERTURA(kStatements)) {
    db.select(caller);
    return rows;
  }
  storage::WorkArea& statements = db.area(kStatements);
  const storage::RowReader reader(statements.table());
  const size_t order = statements.active_order();
  statements.set_order(1);
  // The key is the trimmed CPF padded to 11 characters, to match the key of order 1.
  statements.for_each_with_key(core::Value(core::pad_right(core::trim(cpf), 11)), [&] {
    if (auto row = read_row(db, statements, reader)) rows.push_back(std::move(*row));
  });
  statements.set_order(order);
  if (!was_open) db.close_area(kStatements);
  db.select(caller);
  return rows;
}

}  // namespace vormel::print
