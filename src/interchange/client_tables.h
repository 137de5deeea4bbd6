// A client's rows of the declaration tables, by table number (1..20), as plain records:
// last year's rows read for a conversion, and this year's rows it builds before anything
// is written.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/record.h"
#include "storage/database.h"

namespace vormel::interchange {

using Rows = std::vector<core::Record>;

struct ClientTables {
  std::map<int, Rows> rows;

  const Rows& of(int table) const;
  Rows& add(int table) { return rows[table]; }
  // The first row of a table (a blank record when there is none).
  const core::Record& first(int table) const;
  bool has(int table) const { return !of(table).empty(); }
};

// Writes every row of `client` into the declaration tables of `dest` (its work folder),
// each table under its table lock, the identification (IMP09) last so that the client
// shows in the folder only once the rest is there. When a table cannot be written the
// rows already added are taken away again (marked deleted, their CPF blanked), so a
// client is written whole or not at all. Fields the destination lacks are left out;
// every row gets `cpf`. False with `error` (CP850) when nothing was kept.
bool write_client(storage::Database& dest, const std::string& cpf, const ClientTables& client, std::string& error);

}  // namespace vormel::interchange
