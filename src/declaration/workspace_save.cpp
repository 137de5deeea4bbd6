// SALVATUDO and SALVA_PARC: the working copies prepared (assets and debts numbered, the
// rural summary row from the variables) and the client's rows of each folder table
// replaced by them, in the order the declaration keeps them.
#include <algorithm>

#include "core/text.h"
#include "declaration/balance_inputs.h"
#include "declaration/cut_short.h"
#include "declaration/saved_declaration.h"
#include "declaration/workspace.h"
#include "storage/catalogue.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/key_expression.h"
#include "storage/layout_check.h"

namespace vormel::declaration {

namespace {

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// The order the rows of a table are stored in when it differs from its copy's order:
// income by the date of the entry, payments by their code.
std::string saving_key(int table) {
  if (table == 2) return "DTOS(DT_LC)";
  if (table == 6) return "STR(I6_3,2)";
  return {};
}

}  // namespace

void Workspace::write_rural_summary() {
  // The summary row of the activity in hand, from the variables the rural forms edit.
  storage::WorkArea& rural = db_.area(35);
  bool found = false;
  for (rural.go_top(); !rural.eof(); rural.skip())
    if (rural.text("ATV_BRASIL") == owner.activity) {
      found = true;
      break;
    }
  if (!found && !rural.try_append(rural.new_record({{"CPF", owner.cpf}, {"ATV_BRASIL", owner.activity}}))) return;
  write_fields(rural, vars);
  rural.set("ATV_BRASIL", owner.activity);
}

void Workspace::prepare_copies() {
  // Assets and debts are numbered 10, 20, 30... in their order.
  for (auto [table, field] : {std::pair{4, "I7_0"}, std::pair{5, "I8_0"}}) {
    storage::WorkArea& a = db_.area(table + 20);
    std::vector<std::pair<core::Decimal, uint32_t>> order;
    a.set_order(0);
    for (a.go_top(); !a.eof(); a.skip()) order.emplace_back(a.number(field), a.recno());
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i < order.size(); ++i) {
      a.go_to(order[i].second);
      const long number = long(i + 1) * 10;
      a.set(field, core::Decimal(number < 9999 ? number : long(i + 1)));
    }
    a.set_order(1);
  }
  // Capital gains of the holder's own goods name the holder as the one who sold.
  storage::WorkArea& gains = db_.area(27);
  for (gains.go_top(); !gains.eof(); gains.skip())
    if (core::trim(gains.text("CPFALIEN")).empty() && gains.number("TIPO_BEM") != core::Decimal(4)) gains.set("CPFALIEN", owner.cpf);
  if (vars.text("TEMRURAL") == "S") write_rural_summary();
}

std::vector<uint32_t> Workspace::rows_in_saving_order(int table) {
  storage::WorkArea& copy = db_.area(table + 20);
  std::vector<uint32_t> rows;
  const std::string key = saving_key(table);
  if (key.empty()) {
    copy.set_order(1);
    for (copy.go_top(); !copy.eof(); copy.skip()) rows.push_back(copy.recno());
    return rows;
  }
  // Equal keys keep the order of the copy.
  const storage::KeyExpression expression = storage::KeyExpression::compile(key, copy.table());
  std::vector<std::pair<std::string, uint32_t>> keyed;
  copy.set_order(1);
  for (copy.go_top(); !copy.eof(); copy.skip()) keyed.emplace_back(expression.evaluate(copy.record_bytes()), copy.recno());
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& k : keyed) rows.push_back(k.second);
  return rows;
}

std::vector<uint32_t> Workspace::client_records(int table, storage::WorkArea& folder) {
  std::vector<uint32_t> records;
  folder.set_order(1);
  for (bool found = folder.seek(owner.cpf); found && !folder.eof() && folder.text("CPF") == owner.cpf; folder.skip())
    if (owner.owns(table, folder)) records.push_back(folder.recno());
  std::sort(records.begin(), records.end());
  return records;
}

bool Workspace::table_failed(int table, const storage::StorageError& e) {
  db_.area(table).unlock();
  if (!keep_open) db_.close_area(table);
  db_.reporter().message(e.text_cp850());
  return false;
}

std::vector<std::string> Workspace::rows_to_save(int table) {
  storage::WorkArea& folder = db_.area(table);
  storage::WorkArea& copy = db_.area(table + 20);
  const storage::Layout layout = storage::layout_of_table(folder.table());
  const bool same = layout == storage::layout_of_table(copy.table());
  std::vector<std::string> rows;
  for (uint32_t recno : rows_in_saving_order(table)) {
    copy.go_to(recno);
    std::string row = same ? copy.record_bytes() : storage::record_in_layout(copy.table(), copy.record_bytes(), layout);
    row[0] = ' ';
    rows.push_back(std::move(row));
  }
  copy.set_order(1);
  return rows;
}

bool Workspace::replace_rows(int table) {
  storage::WorkArea& folder = db_.area(table);
  if (!(keep_open && folder.used()) && !db_.ABERTURA(table)) return false;
  std::vector<std::string> rows;
  try {
    rows = rows_to_save(table);
  } catch (const storage::StorageError& e) {
    return table_failed(table, e);
  }
  return replace_open_rows(table, rows);
}

bool Workspace::replace_open_rows(int table, const std::vector<std::string>& rows) {
  storage::WorkArea& folder = db_.area(table);
  db_.select(table);
  // A table the declaration has no rows in, before or now, is not locked: the client is
  // this terminal's (its in-use mark), so no other writes its rows meanwhile.
  try {
    if (rows.empty() && client_records(table, folder).empty()) {
      if (table != 9 && !keep_open) db_.close_area(table);
      return true;
    }
  } catch (const storage::StorageError& e) {
    return table_failed(table, e);
  }
  if (!db_.FIL_LOCK(30)) {
    if (!keep_open) db_.close_area(table);
    return false;
  }
  try {
    // The client's rows now: their slots are reused in order.
    const std::vector<uint32_t> slots = client_records(table, folder);
    size_t used = 0;
    for (const std::string& row : rows) {
      if (used < slots.size()) {
        folder.go_to(slots[used++]);
        undo_.push_back({table, folder.recno(), folder.record_bytes()});
        folder.replace_record(row);
      } else {
        // Appended whole under the table lock; the new record is ours.
        undo_.push_back({table, folder.record_count() + 1, {}});
        if (!folder.try_append(row)) throw storage::StorageError("append");
      }
    }
    // Rows the declaration no longer has: never again the client's. The deleted mark and
    // the blank CPF go in one write, so no crash leaves a live row without its CPF.
    for (; used < slots.size(); ++used) {
      folder.go_to(slots[used]);
      undo_.push_back({table, folder.recno(), folder.record_bytes()});
      folder.replace_record(folder.released_record());
    }
  } catch (const storage::StorageError& e) {
    return table_failed(table, e);
  }
  folder.unlock();
  for (auto& f : folder.files()) written_.push_back(f);
  if (table != 9 && !keep_open) db_.close_area(table);
  return true;
}

std::vector<int> Workspace::tables_to_save() {
  // The identification, then the others, the heirs of an estate last.
  std::vector<int> order;
  for (int table : copied_tables())
    if (table != 20 && !(table >= 15 && table <= 19 && vars.text("TEMRURAL") != "S")) order.push_back(table);
  order.push_back(20);
  return order;
}

bool Workspace::clear_in_use_mark(SaveResult& result) {
  storage::WorkArea& clients = db_.area(9);
  if (!(keep_open && clients.used())) db_.ABERTURA(9);
  db_.select(9);
  bool freed = false;
  try {
    if (clients.seek(owner.cpf, storage::Seek::Exact) && db_.REC_LOCK(5)) {
      clients.set("NUSUAT", std::string("  "));
      freed = true;
    }
  } catch (const storage::StorageError& e) {
    db_.reporter().message(e.text_cp850());
  }
  clients.unlock();
  if (!freed) {
    result.ok = false;
    result.failed.push_back("IMP0916");
  }
  return freed;
}

void Workspace::settle_for_save() {
  // The identification row keeps the in-use mark until everything else is written.
  vars.set_text("NUSUAT", db_.folders.NUSU);
  if (!operator_name.empty()) vars.set_text("NOMEAG", operator_name);
  tax::DeclarationData rows = data();
  add_save_summary(rows, vars);
  add_gains_summary(rows.gains, rows.gain_parts, vars);
  prepare_copies();
  keep_variables();
}

bool Workspace::prepare_save(PreparedSave& out) {
  storage::QuietOpens quiet(db_);
  try {
    settle_for_save();
    out.owner = owner;
    out.tables.clear();
    for (int table : tables_to_save()) {
      if (!db_.area(table).used() && !db_.ABERTURA(table)) return false;
      out.tables.emplace_back(table, rows_to_save(table));
    }
  } catch (const storage::StorageError& e) {
    db_.reporter().message(e.text_cp850());
    return false;
  }
  return true;
}

SaveResult Workspace::write_prepared(const PreparedSave& prepared) {
  storage::QuietOpens quiet(db_);
  SaveResult result;
  owner = prepared.owner;
  undo_.clear();
  for (const auto& [table, rows] : prepared.tables) {
    if (!db_.area(table).used() && !db_.ABERTURA(table)) {
      result.ok = false;
    } else if (!replace_open_rows(table, rows)) {
      result.ok = false;
    }
    if (!result.ok) {
      result.failed.push_back("IMP" + two(table) + "16");
      break;
    }
  }
  if (result.ok) clear_in_use_mark(result);
  written_.clear();
  if (!result.ok) result.undone = undo_save();
  undo_.clear();
  return result;
}

SaveResult Workspace::save(bool final) {
  storage::QuietOpens quiet(db_);
  SaveResult result;
  try {
    settle_for_save();
  } catch (const storage::StorageError& e) {
    // Not even the working copies took the values: nothing goes to the folder.
    db_.reporter().message(e.text_cp850());
    return {false, {"TMP_09", "TMP_01"}};
  }
  // The folder's note names the client, on the disk, before the first row changes: a save
  // cut short is never read as the client's declaration.
  SaveNote note(db_.folders.LOCARQ, db_.folders.NUSU);
  try {
    bool made = false;
    const storage::SharedFile written = note.add(owner.cpf, &made);
    if (hooks.copies_ready) hooks.copies_ready({written});
    else written->sync();
    if (made) storage::sync_folder(db_.folders.LOCARQ);
  } catch (const storage::StorageError& e) {
    // The folder's rows are untouched: the note goes again, when it can.
    db_.reporter().message(e.text_cp850());
    SaveResult refused{false, {"SALVA" + db_.folders.NUSU + ".TXT"}, true};
    try {
      note.remove(owner.cpf);
    } catch (const storage::StorageError&) {
      refused.undone = false;
    }
    return refused;
  }
  undo_.clear();
  // The tables in the order of the save: the identification, then the others, the heirs
  // of an estate last.
  const std::vector<int> order = tables_to_save();
  int done = 0;
  for (int table : order) {
    stage("Salvando IMP" + two(table));
    if (!replace_rows(table)) {
      result.ok = false;
      result.failed.push_back("IMP" + two(table) + "16");
      // What was written goes back: nothing more is written (a full disk would only
      // leave more to put back).
      break;
    }
    progress(++done, int(order.size()));
  }
  if (result.ok && final) {
    // Saved: the declaration is free again.
    if (clear_in_use_mark(result)) vars.set_text("NUSUAT", "  ");
    if (!keep_open)
      for (int table : copied_tables()) db_.close_area(table + 20);
  }
  // Saved only once it is on the disk.
  try {
    storage::sync_written_files();
  } catch (const storage::StorageError& e) {
    db_.reporter().message(e.text_cp850());
    result.ok = false;
    result.failed.push_back("disco");
  }
  written_.clear();
  // A save that failed leaves the folder as it was, when the rows can be put back (on the
  // disk); otherwise the note stays and the readers say the save was cut short.
  if (!result.ok) result.undone = undo_save();
  undo_.clear();
  try {
    if (result.ok || result.undone) note.remove(owner.cpf);
  } catch (const storage::StorageError& e) {
    // The rows are whole; the note that stays makes the readers wait for the completion.
    db_.reporter().message(e.text_cp850());
  }
  return result;
}

bool Workspace::undo_save() {
  // Every row that can be put back is, even when another cannot.
  bool all = true;
  try {
    int locked = 0;
    for (auto row = undo_.rbegin(); row != undo_.rend(); ++row) {
      storage::WorkArea& folder = db_.area(row->table);
      if (locked != row->table) {
        if (locked) db_.area(locked).unlock();
        locked = 0;
        if (!folder.used() && !db_.ABERTURA(row->table)) {
          all = false;
          continue;
        }
        db_.select(row->table);
        if (!db_.FIL_LOCK(30)) {
          all = false;
          continue;
        }
        locked = row->table;
      }
      if (locked != row->table) continue;  // a table that could not be used
      if (row->recno > folder.record_count()) continue;  // an append that never counted
      folder.go_to(row->recno);
      if (!row->before.empty()) {
        all = put_row_back(folder, row->before) && all;
        continue;
      }
      // A row the save appended: deleted and without its CPF, in one write, as the rows a
      // save leaves over.
      if (folder.text("CPF") != owner.cpf) continue;  // another's
      all = put_row_back(folder, folder.released_record()) && all;
    }
    if (locked) db_.area(locked).unlock();
    if (!keep_open)
      for (int table : copied_tables())
        if (table != 9) db_.close_area(table);
    storage::sync_written_files();
    return all;
  } catch (const storage::StorageError& e) {
    db_.reporter().message(e.text_cp850());
    return false;
  }
}

}  // namespace vormel::declaration
