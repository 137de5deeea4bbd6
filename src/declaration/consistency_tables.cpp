#include "declaration/consistency_tables.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::declaration {

namespace {

// Whether a table can be read: read only, a declaration table the folder does not have
// yet is not made (it has no rows), as the saved tables are opened.
bool present(storage::Database& db, int area) {
  if (!db.read_only || area > 20) return true;
  auto [folder, base] = storage::split_path(db.table_path(area));
  return storage::file_exists(folder, base + ".DBF");
}

// Opens a reference table for the time of a reading; false when it is not available.
class Reading {
 public:
  Reading(storage::Database& db, int area) : db_(db), area_(area), opened_(!db.area(area).used()) {
    storage::QuietOpens quiet(db);
    ok_ = db.area(area).used() || (present(db, area) && db.ABERTURA(area) && db.area(area).used());
  }
  ~Reading() {
    if (opened_ && ok_) db_.close_area(area_);
  }
  bool ok() const { return ok_; }
  storage::WorkArea& area() { return db_.area(area_); }

 private:
  storage::Database& db_;
  int area_;
  bool opened_, ok_ = false;
};

// The rows of one client in an open table's CPF order.
std::vector<uint32_t> client_rows(storage::WorkArea& a, const std::string& cpf) {
  std::vector<uint32_t> rows;
  a.set_order(1);
  for (bool found = a.seek(cpf, storage::Seek::Exact); found && !a.eof() && a.text("CPF") == cpf; a.skip())
    rows.push_back(a.recno());
  return rows;
}

}  // namespace

maintenance::Catalogue load_catalogue(storage::Database& db) {
  maintenance::Catalogue catalogue;
  Reading r(db, 54);
  if (!r.ok()) return catalogue;
  storage::WorkArea& a = r.area();
  for (a.go_top(); !a.eof(); a.skip())
    catalogue[int(a.number("CODERR").to_int())] = {a.text("DESCRI"), int(a.number("GRAU").to_int()),
                                                   int(a.number("PAGINA").to_int())};
  return catalogue;
}

maintenance::CodeLists load_code_lists(storage::Database& db) {
  maintenance::CodeLists lists;
  if (Reading r(db, 64); r.ok()) {
    storage::WorkArea& a = r.area();
    for (a.go_top(); !a.eof(); a.skip()) {
      const std::string state = core::trim(a.text("UNIFED"));
      if (state.empty()) lists.states.insert(core::trim(a.text("NOMEMUNI")).substr(0, 2));  // "SP - SAO PAULO"
      else lists.municipalities.insert(state + core::trim(a.text("NROMUNI")));
    }
  }
  if (Reading r(db, 55); r.ok()) {
    storage::WorkArea& a = r.area();
    for (a.go_top(); !a.eof(); a.skip()) lists.banks.insert(core::trim(a.text("NUMBAN")));
  }
  if (Reading r(db, 60); r.ok()) {
    storage::WorkArea& a = r.area();
    for (a.go_top(); !a.eof(); a.skip()) lists.countries.insert(core::trim(a.text("CODPAIS")));
  }
  return lists;
}

maintenance::FolderDependants load_folder_dependants(storage::Database& db) {
  maintenance::FolderDependants claims;
  Reading r(db, 3);
  if (!r.ok()) return claims;
  storage::WorkArea& a = r.area();
  a.set_order(0);
  // The whole table in record order, read in large runs.
  a.for_each_in_order([&] {
    const std::string dependant = core::trim(a.text("CPFDEPEN"));
    const std::string holder = core::trim(a.text("CPF"));
    if (dependant.empty() || holder.empty() || a.number("CODIDEPEN") >= core::Decimal(98)) return;
    std::vector<std::string>& holders = claims[dependant];
    if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
  });
  a.set_order(1);
  return claims;
}

namespace {

std::vector<maintenance::NoteRow> note_rows(storage::WorkArea& a, const std::vector<uint32_t>& rows) {
  std::vector<maintenance::NoteRow> notes;
  for (uint32_t recno : rows) {
    a.go_to(recno);
    notes.push_back({a.text("OBSERV"), int(a.number("CODERR").to_int()), int(a.number("PAGINA").to_int())});
  }
  return notes;
}

// The rows the check writes after the typed notes: the separator and the problems.
std::vector<maintenance::NoteRow> new_rows(const std::vector<maintenance::NoteRow>& before,
                                           const std::vector<maintenance::Problem>& problems) {
  std::vector<maintenance::NoteRow> after = maintenance::notes_after_check(before, problems);
  size_t typed = 0;
  for (const auto& n : before) typed += n.code == 0;
  return std::vector<maintenance::NoteRow>(after.begin() + long(typed), after.end());
}

// The fields a row of the check fills, looked up once.
struct NoteFields {
  const storage::Field *cpf, *text, *code, *page;
  explicit NoteFields(const storage::Table& t)
      : cpf(t.field("CPF")), text(t.field("OBSERV")), code(t.field("CODERR")), page(t.field("PAGINA")) {
    if (!cpf || !text || !code || !page) throw storage::StorageError("A tabela " + t.path() + " não tem os campos das notas.");
  }
};

// A stored row of the check given another note: its other bytes as they are.
std::string with_note(storage::Table& t, const NoteFields& f, std::string record, const maintenance::NoteRow& row) {
  t.put(*f.text, record, core::Value(core::pad_right(row.text, 75)));
  t.put(*f.code, record, core::Decimal(row.code));
  t.put(*f.page, record, core::Decimal(row.page));
  return record;
}

std::string record_of_note(storage::Table& t, const NoteFields& f, const std::string& cpf,
                           const maintenance::NoteRow& row) {
  std::string record = t.blank_record();
  t.put(*f.cpf, record, core::Value(core::pad_right(cpf, 11)));
  return with_note(t, f, std::move(record), row);
}

}  // namespace

void rewrite_working_notes(storage::WorkArea& copy, const std::string& cpf,
                           const std::vector<maintenance::Problem>& problems) {
  // The copy holds the client's rows only, in the order the notes screen shows them.
  const size_t order = copy.active_order();
  copy.set_order(0);
  std::vector<uint32_t> rows;
  for (copy.go_top(); !copy.eof(); copy.skip()) rows.push_back(copy.recno());
  const std::vector<maintenance::NoteRow> before = note_rows(copy, rows);
  for (size_t i = 0; i < rows.size(); ++i)
    if (before[i].code != 0) {
      copy.go_to(rows[i]);
      copy.erase();
    }
  const NoteFields fields(copy.table());
  for (const auto& row : new_rows(before, problems))
    if (!copy.try_append(record_of_note(copy.table(), fields, cpf, row))) throw storage::StorageError("append");
  copy.set_order(order);
  copy.go_top();
}

bool rewrite_stored_notes(storage::Database& db, const std::string& cpf_given,
                          const std::vector<maintenance::Problem>& problems) {
  const std::string cpf = core::pad_right(cpf_given, 11);
  storage::WorkArea& notes = db.area(11);
  db.select(11);
  if (!db.FIL_LOCK(30)) return false;
  try {
    std::vector<uint32_t> rows = client_rows(notes, cpf);
    std::sort(rows.begin(), rows.end());
    std::vector<maintenance::NoteRow> before;
    std::vector<std::string> records, releases;
    for (uint32_t recno : rows) {
      notes.go_to(recno);
      before.push_back({notes.text("OBSERV"), int(notes.number("CODERR").to_int()), int(notes.number("PAGINA").to_int())});
      records.push_back(notes.record_bytes());
      releases.push_back(notes.released_record());
    }
    // The slots of the last check after the last typed note are used again, in order;
    // the typed notes are not touched and stay before the new rows.
    size_t last_typed = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      if (before[i].code == 0) last_typed = i + 1;
    std::vector<size_t> free_slots, dropped;
    for (size_t i = 0; i < rows.size(); ++i)
      if (before[i].code != 0) (i >= last_typed ? free_slots : dropped).push_back(i);
    // Every row of the check written together: the table and its orders once.
    std::vector<storage::WorkArea::RowWrite> writes;
    storage::Table& table = notes.table();
    const NoteFields fields(table);
    size_t used = 0;
    for (const auto& row : new_rows(before, problems)) {
      if (used < free_slots.size()) {
        const size_t i = free_slots[used++];
        writes.push_back({rows[i], with_note(table, fields, records[i], row)});
      } else {
        writes.push_back({0, record_of_note(table, fields, cpf, row)});
      }
    }
    for (; used < free_slots.size(); ++used) dropped.push_back(free_slots[used]);
    // Rows no longer the client's: the deleted mark and the blank CPF in one write.
    for (size_t i : dropped) writes.push_back({rows[i], releases[i]});
    notes.write_rows(writes);
  } catch (const storage::StorageError& e) {
    notes.unlock();
    db.reporter().message(e.text_cp850());
    return false;
  }
  notes.unlock();
  return true;
}

}  // namespace vormel::declaration
