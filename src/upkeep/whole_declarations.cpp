#include "upkeep/whole_declarations.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/check_digits.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/cut_short.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/layout_check.h"
#include "storage/paths.h"
#include "upkeep/declaration_parts.h"
#include "upkeep/estate_shares.h"
#include "upkeep/folder_tables.h"
#include "upkeep/operation_note.h"

namespace vormel::upkeep {

using namespace core::literals;

bool OperationResult::all_done() const {
  if (!refused.empty()) return false;
  for (const auto& d : declarations)
    if (d.outcome != Outcome::Done) return false;
  return true;
}

namespace {

std::string s(std::string_view cp850) { return std::string(cp850); }

std::string key_of(const std::string& cpf) { return core::pad_right(core::trim(cpf), 11); }

// The folders of an operation, held together: their tables locked, or none.
using Held = std::vector<std::unique_ptr<FolderTables>>;

// ---- The phases. Each finds its rows by CPF and may run again from its start. ----

void release_rows(FolderTables& f, int n, const std::set<std::string>& cpfs, bool live, bool deleted) {
  storage::WorkArea& a = f.table(n);
  for (const RowAt& row : f.rows_of(n, cpfs)) {
    if (row.deleted ? !deleted : !live) continue;
    a.go_to(row.recno);
    a.replace_record(a.released_record());
  }
}

void delete_live_rows(FolderTables& f, int n, const std::set<std::string>& cpfs) {
  storage::WorkArea& a = f.table(n);
  for (const RowAt& row : f.rows_of(n, cpfs)) {
    if (row.deleted) continue;
    a.go_to(row.recno);
    a.erase();
  }
}

std::set<std::string> set_of(const std::vector<std::string>& cpfs) { return {cpfs.begin(), cpfs.end()}; }

// Whole deletion. Phase 1: what an earlier deletion of these CPFs left recoverable is
// given up, so the recovery brings back this deletion alone. Phase 2: the rows deleted,
// the identification last.
void delete_phase(FolderTables& f, const std::vector<std::string>& cpfs, int phase) {
  const auto keys = set_of(cpfs);
  for (int n : tables_identification_last()) {
    if (phase == 1) release_rows(f, n, keys, false, true);
    else delete_live_rows(f, n, keys);
  }
}

// The rural annex given up (never recoverable on its own), then the identification says so.
void delete_rural(FolderTables& f, const std::vector<std::string>& cpfs) {
  const auto keys = set_of(cpfs);
  for (int n = 15; n <= 19; ++n) release_rows(f, n, keys, true, true);
  storage::WorkArea& clients = f.table(9);
  for (const RowAt& row : f.rows_of(9, keys)) {
    if (row.deleted) continue;
    clients.go_to(row.recno);
    std::string record = clients.record_bytes();
    storage::Table& t = clients.table();
    t.put(*t.field("TEMRURAL"), record, std::string("N"));
    t.put(*t.field("ATV_BRASIL"), record, std::string(""));
    if (record != clients.record_bytes()) clients.replace_record(record);
  }
}

// The chosen deleted declarations brought back: every other table first, the
// identification last (its last deleted row; older ones given up). A CPF whose
// identification is live is done (or was never to be done).
void recover_rows(FolderTables& f, const std::vector<std::string>& cpfs) {
  std::set<std::string> keys = set_of(cpfs);
  for (const RowAt& row : f.rows_of(9, keys))
    if (!row.deleted) keys.erase(row.cpf);
  if (keys.empty()) return;
  for (int n : tables_identification_last()) {
    storage::WorkArea& a = f.table(n);
    const std::vector<RowAt> rows = f.rows_of(n, keys);
    std::map<std::string, uint32_t> last;  // the identification row to bring back
    if (n == 9)
      for (const RowAt& row : rows) last[row.cpf] = row.recno;
    for (const RowAt& row : rows) {
      if (!row.deleted) continue;
      a.go_to(row.recno);
      if (n == 9 && last[row.cpf] != row.recno) a.replace_record(a.released_record());
      else a.recall();
    }
  }
}

void change_cpf_rows(FolderTables& f, const std::string& old_cpf, const std::string& new_cpf) {
  for (int n : tables_identification_last()) {
    storage::WorkArea& a = f.table(n);
    for (const RowAt& row : f.rows_of(n, {old_cpf})) {
      if (row.deleted) continue;
      a.go_to(row.recno);
      a.set("CPF", new_cpf);
    }
  }
}

// The tables a transfer carries besides the identification, in the order written.
std::vector<int> tables_of_range(TransferRange range) {
  std::vector<int> out;
  for (int n : tables_identification_last()) {
    const bool rural = n >= 15 && n <= 19;
    if (n == 9 || (range == TransferRange::IncomeTax && rural) || (range == TransferRange::RuralAnnex && !rural))
      continue;
    out.push_back(n);
  }
  return out;
}

// Whether the declaration of `cpf` has a rural annex: its identification says so or it has
// rows of one.
bool has_rural_annex(FolderTables& f, const std::string& cpf) {
  if (f.seek_live_identification(cpf) && f.table(9).text("TEMRURAL") == "S") return true;
  for (int n = 15; n <= 19; ++n)
    for (const RowAt& row : f.rows_of(n, {cpf}))
      if (!row.deleted) return true;
  return false;
}

// The origin's row of table n (the area on it) in the destination's layout, live.
std::string row_for(storage::WorkArea& source, storage::WorkArea& target) {
  const storage::Layout layout = storage::layout_of_table(target.table());
  std::string record = layout == storage::layout_of_table(source.table())
                           ? source.record_bytes()
                           : storage::record_in_layout(source.table(), source.record_bytes(), layout);
  record[0] = ' ';
  return record;
}

void append_row(storage::WorkArea& target, const std::string& record) {
  if (!target.try_append(record)) throw storage::StorageError("Não foi possível acrescentar à " + target.path());
}

void put_text(storage::WorkArea& a, std::string& record, const char* field, const std::string& value) {
  storage::Table& t = a.table();
  t.put(*t.field(field), record, value);
}

// A part carried: the destination's identification written in place (one write, so it
// never goes missing while its rural annex stays): the origin's with the destination's
// word on its rural annex (the income tax), or the destination's saying it has the
// origin's rural annex now. The origin's is appended when the destination has none.
void carry_identification(FolderTables& from, FolderTables& to, const std::string& cpf, TransferRange range) {
  if (!from.seek_live_identification(cpf)) return;
  storage::WorkArea& source = from.table(9);
  storage::WorkArea& target = to.table(9);
  std::string record = row_for(source, target);
  const std::string activity = source.text("ATV_BRASIL");
  if (!to.seek_live_identification(cpf)) {
    if (range == TransferRange::IncomeTax) {
      put_text(target, record, "TEMRURAL", "N");
      put_text(target, record, "ATV_BRASIL", "");
    }
    append_row(target, record);
    return;
  }
  if (range == TransferRange::IncomeTax) {
    put_text(target, record, "TEMRURAL", target.text("TEMRURAL"));
    put_text(target, record, "ATV_BRASIL", target.text("ATV_BRASIL"));
  } else {
    record = target.record_bytes();
    put_text(target, record, "TEMRURAL", "S");
    put_text(target, record, "ATV_BRASIL", activity);
  }
  if (record != target.record_bytes()) target.replace_record(record);
}

// Phase 1 of a transfer: the destination's rows of the CPFs given up and the origin's
// appended, the identification last. Phase 2 (a move): the origin's rows given up, so the
// declaration is whole in the destination alone.
void copy_rows(FolderTables& from, FolderTables& to, const std::vector<std::string>& cpfs, TransferRange range) {
  const auto keys = set_of(cpfs);
  std::vector<int> tables = tables_of_range(range);
  if (range == TransferRange::Whole) tables.push_back(9);
  for (int n : tables) {
    release_rows(to, n, keys, true, false);
    storage::WorkArea& source = from.table(n);
    storage::WorkArea& target = to.table(n);
    for (const RowAt& row : from.rows_of(n, keys)) {
      if (row.deleted) continue;
      source.go_to(row.recno);
      append_row(target, row_for(source, target));
    }
  }
  if (range != TransferRange::Whole)
    for (const std::string& cpf : cpfs) carry_identification(from, to, cpf, range);
}

void give_up_rows(FolderTables& f, const std::vector<std::string>& cpfs, TransferRange range) {
  if (range == TransferRange::RuralAnnex) return delete_rural(f, cpfs);
  const auto keys = set_of(cpfs);
  for (int n : tables_of_range(range)) release_rows(f, n, keys, true, true);
  // The income tax moved: a rural annex left keeps its identification.
  std::set<std::string> gone;
  for (const std::string& cpf : cpfs)
    if (range == TransferRange::Whole || !has_rural_annex(f, cpf)) gone.insert(cpf);
  release_rows(f, 9, gone, true, true);
}

// ---- A part of one declaration copied into another's (phases 1 to 3). ----

// The key the copies wait under, deleted, until they become the destination's: no CPF,
// so no reader and no recovery takes them for a client's.
std::string staging_key(const std::string& terminal) { return core::pad_right("PARTE" + terminal, 11); }

// The rows of `cpf` in table n that the part takes, live only.
std::vector<uint32_t> part_rows(FolderTables& f, const OperationNote& note, int n, const std::string& cpf) {
  std::vector<uint32_t> out;
  storage::WorkArea& a = f.table(n);
  for (const RowAt& row : f.rows_of(n, {cpf})) {
    if (row.deleted) continue;
    a.go_to(row.recno);
    if (row_in_part(note.part, n, a, note.activity)) out.push_back(row.recno);
  }
  return out;
}

// The highest capital-gain operation number of `cpf`'s live rows.
core::Decimal last_operation_number(FolderTables& f, const std::string& cpf) {
  core::Decimal last(0);
  storage::WorkArea& a = f.table(7);
  for (const RowAt& row : f.rows_of(7, {cpf})) {
    if (row.deleted) continue;
    a.go_to(row.recno);
    if (capital_gain_row(7, a) && a.number("BEM_NRO") > last) last = a.number("BEM_NRO");
  }
  return last;
}

// Phase 1: the origin's rows of the part appended aside (what an earlier try left there
// given up first). The destination is not touched, so the phase may run again.
void stage_part(FolderTables& f, const OperationNote& note) {
  const std::string key = staging_key(note.terminal), to = note.cpfs.at(1);
  // Capital gains added beside the destination's take operation numbers after his.
  const core::Decimal shift = note.keep ? last_operation_number(f, to) : core::Decimal(0);
  for (const PartTable& pt : tables_of_part(note.part)) {
    storage::WorkArea& a = f.table(pt.table);
    release_rows(f, pt.table, {key}, true, true);
    storage::Table& t = a.table();
    const storage::Field* alien = t.field("CPFALIEN");
    for (uint32_t recno : part_rows(f, note, pt.table, note.cpfs.at(0))) {
      a.go_to(recno);
      std::string record = a.record_bytes();
      t.put(*t.field("CPF"), record, key);
      if (alien && (note.part == 6 || note.part == 7)) t.put(*alien, record, to);
      if (!shift.is_zero() && capital_gain_row(pt.table, a) && !a.number("BEM_NRO").is_zero())
        t.put(*t.field("BEM_NRO"), record, a.number("BEM_NRO") + shift);
      record[0] = '*';
      if (!a.try_append(record)) throw storage::StorageError("Não foi possível acrescentar à " + a.path());
    }
  }
}

// Whether a row waiting aside in table n is one the copy replaces even when kept.
bool brings_replaced_row(FolderTables& f, int n, const std::string& key) {
  storage::WorkArea& a = f.table(n);
  for (const RowAt& row : f.rows_of(n, {key})) {
    a.go_to(row.recno);
    if (replaced_when_kept(n, a)) return true;
  }
  return false;
}

// Phase 2: the destination's rows the copy replaces given up.
void clear_part(FolderTables& f, const OperationNote& note) {
  const std::string to = note.cpfs.at(1);
  for (const PartTable& pt : tables_of_part(note.part)) {
    if (note.keep && !brings_replaced_row(f, pt.table, staging_key(note.terminal))) continue;
    storage::WorkArea& a = f.table(pt.table);
    for (uint32_t recno : part_rows(f, note, pt.table, to)) {
      a.go_to(recno);
      if (note.keep && !replaced_when_kept(pt.table, a)) continue;
      a.replace_record(a.released_record());
    }
  }
}

// Phase 3: the copies become the destination's, each in one write; then its
// identification says it has the rural annex the copy brought (the origin's, read again
// when the phase runs again).
void adopt_part(FolderTables& f, const OperationNote& note) {
  const std::string key = staging_key(note.terminal), to = note.cpfs.at(1);
  bool rural = rural_part(note.part);
  for (const PartTable& pt : tables_of_part(note.part)) {
    storage::WorkArea& a = f.table(pt.table);
    for (const RowAt& row : f.rows_of(pt.table, {key})) {
      a.go_to(row.recno);
      std::string record = a.record_bytes();
      storage::Table& t = a.table();
      t.put(*t.field("CPF"), record, to);
      record[0] = ' ';
      a.replace_record(record);
    }
    if (note.part == kWholeDeclaration && pt.table >= 15 && pt.table <= 19 &&
        !part_rows(f, note, pt.table, note.cpfs.at(0)).empty())
      rural = true;
  }
  if (!rural || !f.seek_live_identification(to)) return;
  storage::WorkArea& clients = f.table(9);
  std::string record = clients.record_bytes();
  storage::Table& t = clients.table();
  t.put(*t.field("TEMRURAL"), record, std::string("S"));
  t.put(*t.field("ATV_BRASIL"), record, note.activity);
  if (record != clients.record_bytes()) clients.replace_record(record);
}

int last_phase(const OperationNote& note) {
  if (note.operation == Operation::CopyPart || note.operation == Operation::EstateShares) return 3;
  if (note.operation == Operation::Delete) return 2;
  if (note.operation == Operation::Transfer && note.move) return 2;
  return 1;
}

void run_phase(const OperationNote& note, Held& held) {
  FolderTables& f = *held.at(0);
  switch (note.operation) {
    case Operation::Delete: delete_phase(f, note.cpfs, note.phase); break;
    case Operation::DeleteRural: delete_rural(f, note.cpfs); break;
    case Operation::Recover: recover_rows(f, note.cpfs); break;
    case Operation::ChangeCpf: change_cpf_rows(f, note.cpfs.at(0), note.cpfs.at(1)); break;
    case Operation::Transfer:
      if (note.phase == 1) copy_rows(f, *held.at(1), note.cpfs, note.range);
      else give_up_rows(f, note.cpfs, note.range);
      break;
    case Operation::CopyPart:
      if (note.phase == 1) stage_part(f, note);
      else if (note.phase == 2) clear_part(f, note);
      else adopt_part(f, note);
      break;
    case Operation::EstateShares: {
      std::vector<FolderTables*> folders;
      for (auto& h : held) folders.push_back(h.get());
      run_estate_phase(note, folders);
      break;
    }
  }
}

// From the note's phase to the end: each phase's rows on the disk before the note says
// the next one; the note removed at the end.
void run_from_note(OperationNote note, Held& held) {
  for (;;) {
    run_phase(note, held);
    storage::sync_written_files();
    if (note.phase >= last_phase(note)) break;
    ++note.phase;
    write_operation_note(note);
  }
  remove_operation_note(note);
}

bool take_all(Held& held, std::string& why) {
  for (auto& f : held)
    if (!f->take(why)) {
      for (auto& g : held) g->release();
      return false;
    }
  return true;
}

}  // namespace

std::vector<std::string> WholeDeclarations::complete_pending(const std::string& folder) {
  std::vector<std::string> left;
  for (const std::string& path : operation_notes_in(folder)) {
    bool unreadable = false;
    std::optional<OperationNote> note = read_operation_note(path, &unreadable);
    if (!note) {
      if (unreadable) left.push_back(path);
      continue;
    }
    Held held;
    bool folders_there = true;
    for (const auto& f : note->folders) {
      if (!storage::folder_exists(f)) folders_there = false;
      held.push_back(std::make_unique<FolderTables>(reporter_, place_.program_folder, f, place_.terminal));
    }
    std::string why;
    if (!folders_there || !take_all(held, why)) {
      left.push_back(path);
      continue;
    }
    try {
      // Read again under the locks: the run that wrote it may have ended meanwhile. The
      // other folder's copy may say a later phase (the phases are written one folder after
      // the other).
      note = read_operation_note(path);
      if (!note) continue;
      for (const auto& f : note->folders)
        if (auto other = read_operation_note(operation_note_path(f, note->terminal)))
          note->phase = std::max(note->phase, other->phase);
      run_from_note(*note, held);
    } catch (const storage::StorageError& e) {
      reporter_.message(e.text_cp850());
      left.push_back(path);
    }
  }
  return left;
}

namespace {

// The checks of one declaration, under the locks: whether it is there and not in use.
struct Checks {
  FolderTables& tables;
  declaration::FolderNotes notes;

  // The reason the declaration of `cpf` cannot be changed now; "" when it can.
  std::string busy(const std::string& cpf) {
    if (const std::string note = notes.naming(tables.folder(), cpf); !note.empty())
      return core::cp850::from_utf8(declaration::cut_short_message(note));
    if (tables.seek_live_identification(cpf)) {
      const std::string user = core::trim(tables.table(9).text("NUSUAT"));
      if (!user.empty()) return s("A declaração desse contribuinte está ou ficou aberta no terminal "_cp) + user;
    }
    return "";
  }
};

std::vector<std::string> distinct(const std::vector<std::string>& cpfs) {
  std::vector<std::string> out;
  for (const auto& cpf : cpfs)
    if (std::find(out.begin(), out.end(), key_of(cpf)) == out.end()) out.push_back(key_of(cpf));
  return out;
}

const std::string kNotFound{"CPF não encontrado na pasta"_cp};
const std::string kNoRuralAnnex{"O contribuinte não tem Atividade Rural"_cp};

// The common run: the folders' pending notes completed, their tables taken, each CPF
// checked by `check` ("" accepts it), the note written, the phases run. The result has
// one line per CPF asked.
// An estate's note names the estate, then the heirs accepted, each with his folder
// (`heir_folders` holds, on the way in, the folder of every heir asked, in order).
void name_heirs(OperationNote& note, const std::vector<std::string>& accepted) {
  std::vector<std::string> cpfs{note.cpfs.at(0)};
  std::vector<int> folders;
  for (size_t i = 1; i < note.cpfs.size(); ++i)
    if (std::find(accepted.begin(), accepted.end(), note.cpfs[i]) != accepted.end()) {
      cpfs.push_back(note.cpfs[i]);
      folders.push_back(note.heir_folders.at(i - 1));
    }
  note.cpfs = cpfs;
  note.heir_folders = folders;
}

template <typename Check>
OperationResult run_operation(WholeDeclarations& self, storage::Reporter& reporter, const Place& place,
                              OperationNote& note, const std::vector<std::string>& asked, Check check) {
  OperationResult result;
  auto refuse_all = [&](const std::string& why) {
    result.refused = why;
    for (const auto& cpf : asked) result.declarations.push_back({core::trim(cpf), Outcome::Refused, why});
    return result;
  };
  for (auto& f : note.folders) {
    const std::string canonical = canonical_folder(f);
    if (canonical.empty()) return refuse_all(s("A pasta ") + f + s(" não existe"_cp));
    f = canonical;
  }
  if (note.folders.size() == 2 && note.folders[0] == note.folders[1])
    return refuse_all(s("ATENÇÃO! As Pastas não podem ser iguais"_cp));
  for (const auto& f : note.folders)
    if (!self.complete_pending(f).empty())
      return refuse_all(s("Há uma operação interrompida na pasta que ainda não pôde ser completada"_cp));
  Held held;
  for (const auto& f : note.folders)
    held.push_back(std::make_unique<FolderTables>(reporter, place.program_folder, f, place.terminal));
  std::string why;
  if (!take_all(held, why)) return refuse_all(why);
  std::vector<std::string> accepted;
  try {
    for (const auto& cpf : asked) {
      const std::string reason = check(held, cpf);
      result.declarations.push_back({core::trim(cpf), reason.empty() ? Outcome::Done : Outcome::Refused, reason});
      if (reason.empty()) accepted.push_back(cpf);
    }
    for (size_t at = 0; at < accepted.size(); at += kCpfsPerNote) {
      // A CPF change, a part copied and an estate's shares name their CPFs already.
      if (note.operation == Operation::EstateShares) {
        name_heirs(note, accepted);
        at = accepted.size();
      } else if (note.operation != Operation::ChangeCpf && note.operation != Operation::CopyPart)
        note.cpfs.assign(accepted.begin() + long(at), accepted.begin() + long(std::min(accepted.size(), at + kCpfsPerNote)));
      note.phase = 1;
      // The note on the disk before the first change it covers.
      write_operation_note(note);
      run_from_note(note, held);
    }
  } catch (const storage::StorageError& e) {
    // The note stays (when it was written): the next start completes the operation.
    reporter.message(e.text_cp850());
    for (auto& d : result.declarations)
      if (d.outcome == Outcome::Done) d = {d.cpf, Outcome::Refused, e.text_cp850()};
  }
  return result;
}

}  // namespace

OperationResult WholeDeclarations::delete_declarations(const std::string& folder, const std::vector<std::string>& cpfs,
                                                      bool rural_only) {
  OperationNote note{rural_only ? Operation::DeleteRural : Operation::Delete, place_.terminal, {folder}};
  return run_operation(*this, reporter_, place_, note, distinct(cpfs), [&](Held& held, const std::string& cpf) {
    Checks checks{*held[0], {}};
    if (!held[0]->seek_live_identification(cpf)) return kNotFound;
    if (rural_only && held[0]->table(9).text("TEMRURAL") != "S" && held[0]->rows_of(15, {cpf}).empty())
      return kNoRuralAnnex;
    return checks.busy(cpf);
  });
}

std::vector<DeletedDeclaration> WholeDeclarations::deleted_declarations(const std::string& folder) {
  std::vector<DeletedDeclaration> out;
  storage::QuietReporter quiet;
  storage::Database db(quiet, {core::BAR_DIR(place_.program_folder), core::BAR_DIR(folder), place_.terminal});
  db.read_only = true;
  if (!storage::file_exists(core::BAR_DIR(folder), "IMP0916.DBF") || !db.ABERTURA(9)) return out;
  storage::Table& t = db.area(9).table();
  const storage::Field* cpf = t.field("CPF");
  const storage::Field* name = t.field("NOMECONTR");
  std::map<std::string, DeletedDeclaration> deleted;
  std::set<std::string> live;
  t.for_each_record([&](uint32_t, std::string_view record) {
    const std::string key(record.substr(size_t(cpf->offset), size_t(cpf->width)));
    if (core::trim(key).empty()) return;
    if (record[0] != '*') {
      live.insert(key);
      return;
    }
    deleted[key] = {core::trim(key), core::trim(std::string(record.substr(size_t(name->offset), size_t(name->width)))),
                    true};
  });
  for (auto& [key, d] : deleted) {
    d.recoverable = !live.count(key);
    out.push_back(d);
  }
  return out;
}

OperationResult WholeDeclarations::recover(const std::string& folder, const std::vector<std::string>& cpfs) {
  OperationNote note{Operation::Recover, place_.terminal, {folder}};
  return run_operation(*this, reporter_, place_, note, distinct(cpfs), [&](Held& held, const std::string& cpf) {
    FolderTables& f = *held[0];
    if (f.seek_live_identification(cpf)) return s("Já existe uma declaração desse CPF na pasta"_cp);
    if (f.rows_of(9, {cpf}).empty()) return s("Não há declaração excluída desse CPF na pasta"_cp);
    Checks checks{f, {}};
    return checks.busy(cpf);
  });
}

OperationResult WholeDeclarations::transfer(const std::string& from, const std::string& to,
                                           const std::vector<std::string>& cpfs, TransferOptions options) {
  OperationNote note{Operation::Transfer, place_.terminal, {from, to}, options.move};
  note.range = options.range;
  return run_operation(*this, reporter_, place_, note, distinct(cpfs), [&](Held& held, const std::string& cpf) {
    FolderTables& origin = *held[0];
    FolderTables& destination = *held[1];
    if (!origin.seek_live_identification(cpf)) return kNotFound;
    if (options.range == TransferRange::RuralAnnex && !has_rural_annex(origin, cpf)) return kNoRuralAnnex;
    Checks at_origin{origin, {}};
    if (std::string why = at_origin.busy(cpf); !why.empty()) return why;
    Checks at_destination{destination, {}};
    if (std::string why = at_destination.busy(cpf); !why.empty()) return why;
    if (!options.overwrite && destination.seek_live_identification(cpf))
      return s("Já existe uma declaração desse CPF na pasta destino"_cp);
    return s("");
  });
}

OperationResult WholeDeclarations::change_cpf(const std::string& folder, const std::string& old_cpf,
                                             const std::string& new_cpf) {
  const std::string from = key_of(old_cpf), to = key_of(new_cpf);
  OperationNote note{Operation::ChangeCpf, place_.terminal, {folder}};
  OperationResult result;
  auto refuse = [&](const std::string& why) {
    result.declarations.push_back({core::trim(from), Outcome::Refused, why});
    return result;
  };
  if (!core::is_valid_cpf(core::trim(to))) return refuse(s("CPF novo inválido"_cp));
  if (from == to) return refuse(s("CPF novo igual ao original"_cp));
  // Both CPFs are named: neither is read while the rows move from one to the other.
  note.cpfs = {from, to};
  OperationResult asked = run_operation(*this, reporter_, place_, note, {from}, [&](Held& held, const std::string&) {
    FolderTables& f = *held[0];
    if (f.seek_live_identification(to)) return s("CPF novo já  existente. Não é possível a troca"_cp);
    if (!f.seek_live_identification(from)) return s("CPF original não encontrado. Confira o número digitado"_cp);
    Checks checks{f, {}};
    if (std::string why = checks.busy(from); !why.empty()) return why;
    return checks.busy(to);
  });
  return asked;
}

OperationResult WholeDeclarations::copy_part(const std::string& folder, const std::string& from_cpf,
                                            const std::string& to_cpf, int part, bool keep, int locked_status) {
  const std::string from = key_of(from_cpf), to = key_of(to_cpf);
  OperationNote note{Operation::CopyPart, place_.terminal, {folder}};
  note.cpfs = {from, to};
  note.part = part;
  note.keep = keep;
  OperationResult result;
  if (tables_of_part(part).empty()) {
    result.declarations.push_back({core::trim(from), Outcome::Refused, s("Parte inexistente")});
    return result;
  }
  if (from == to) {
    result.declarations.push_back({core::trim(from), Outcome::Refused, s("CPF Destino igual ao original")});
    return result;
  }
  // The origin's activity is read under the locks, into the note before it is written.
  std::string* activity = &note.activity;
  return run_operation(*this, reporter_, place_, note, {from}, [&](Held& held, const std::string&) {
    FolderTables& f = *held[0];
    if (!f.seek_live_identification(from)) return s("CPF original não encontrado."_cp);
    const bool has_rural = f.table(9).text("TEMRURAL") == "S" || !f.rows_of(15, {from}).empty();
    *activity = f.table(9).text("ATV_BRASIL");
    if (rural_part(part) && !has_rural) return s("O CPF original não tem Atividade Rural para ser copiado"_cp);
    if (!f.seek_live_identification(to)) return s("CPF Destino não foi encontrado nessa pasta."_cp);
    if (locked_status != 0 && f.table(9).number("ESTATUS") == core::Decimal(locked_status))
      return s("Declaração com Status de proteção contra alteração."_cp);
    Checks checks{f, {}};
    if (std::string why = checks.busy(to); !why.empty()) return why;
    if (const std::string cut = checks.notes.naming(f.folder(), from); !cut.empty())
      return core::cp850::from_utf8(declaration::cut_short_message(cut));
    OperationNote probe = note;
    probe.activity = *activity;
    for (const PartTable& pt : tables_of_part(part))
      if (!pt.needed.empty() && part_rows(f, probe, pt.table, from).empty()) return pt.needed;
    return s("");
  });
}

OperationResult WholeDeclarations::copy_estate_shares(const std::string& folder, const std::string& estate_cpf,
                                                     const std::vector<HeirPlace>& heirs, bool keep,
                                                     int locked_status) {
  const std::string estate = key_of(estate_cpf);
  OperationNote note{Operation::EstateShares, place_.terminal, {canonical_folder(folder)}};
  note.cpfs = {estate};
  OperationResult result;
  if (note.folders[0].empty()) {
    result.refused = s("A pasta ") + folder + s(" não existe"_cp);
    return result;
  }
  // Each heir's folder once in the note, the estate's first; a folder that is not there
  // refuses its heir alone.
  std::vector<std::string> asked;
  std::map<std::string, std::string> refused_before;
  std::set<std::string> to_make;
  for (const HeirPlace& h : heirs) {
    const std::string cpf = key_of(h.cpf);
    if (std::find(asked.begin(), asked.end(), cpf) != asked.end()) continue;
    asked.push_back(cpf);
    if (h.folder.empty()) to_make.insert(cpf);
    const std::string where = h.folder.empty() ? note.folders[0] : canonical_folder(h.folder);
    if (where.empty()) refused_before[cpf] = s("A pasta ") + h.folder + s(" não existe"_cp);
    auto at = std::find(note.folders.begin(), note.folders.end(), where);
    if (at == note.folders.end() && !where.empty()) at = note.folders.insert(note.folders.end(), where);
    note.cpfs.push_back(cpf);
    note.heir_folders.push_back(where.empty() ? 0 : int(at - note.folders.begin()));
  }
  constexpr size_t kHeirsPerNote = 40;
  if (asked.size() > kHeirsPerNote) {
    result.refused = s("Herdeiros demais para uma cópia: ") + std::to_string(asked.size());
    for (const auto& cpf : asked) result.declarations.push_back({core::trim(cpf), Outcome::Refused, result.refused});
    return result;
  }
  const OperationNote asked_note = note;
  return run_operation(*this, reporter_, place_, note, asked, [&](Held& held, const std::string& cpf) {
    if (auto it = refused_before.find(cpf); it != refused_before.end()) return it->second;
    FolderTables& estate_folder = *held[0];
    if (!estate_folder.seek_live_identification(estate)) return s("CPF original não encontrado."_cp);
    bool final = false;
    for (const RowAt& row : estate_folder.rows_of(1, {estate})) {
      if (row.deleted) continue;
      estate_folder.table(1).go_to(row.recno);
      final = final || estate_folder.table(1).text("DECFINAL") == "S";
    }
    if (!final) return s("CPF Origem não e uma declaracao final de espolio."_cp);
    bool partition = false;
    for (const RowAt& row : estate_folder.rows_of(20, {estate})) partition = partition || !row.deleted;
    if (!partition) return s("Nao foi encontrada a divisao dos bens! Confira.");
    if (std::string fault = partition_fault(estate_folder, estate); !fault.empty()) return fault;
    Checks at_estate{estate_folder, {}};
    if (const std::string cut = at_estate.notes.naming(estate_folder.folder(), estate); !cut.empty())
      return core::cp850::from_utf8(declaration::cut_short_message(cut));
    if (!core::is_valid_cpf(core::trim(cpf))) return s("CPF do herdeiro inválido"_cp);
    if (cpf == estate) return s("O herdeiro não pode ser o próprio espólio"_cp);
    if (heir_shares(estate_folder, estate, cpf).empty()) return s("Sem bens para esse herdeiro na divisão"_cp);
    size_t i = size_t(std::find(asked.begin(), asked.end(), cpf) - asked.begin());
    FolderTables& f = *held.at(size_t(asked_note.heir_folders.at(i)));
    const bool there = f.seek_live_identification(cpf);
    // One to be made is made in the estate's folder; one found must be there still.
    if (!there && !to_make.count(cpf)) return kNotFound;
    if (there && locked_status != 0 && f.table(9).number("ESTATUS") == core::Decimal(locked_status))
      return s("Declaração com Status de proteção contra alteração."_cp);
    Checks checks{f, {}};
    if (std::string why = checks.busy(cpf); !why.empty()) return why;
    if (keep && holds_earlier_copy(estate_folder, f, estate, cpf))
      return s("O herdeiro já tem os bens desse espólio"_cp);
    return s("");
  });
}

}  // namespace vormel::upkeep
