#include "declaration/workspace.h"

#include <algorithm>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/balance_inputs.h"
#include "declaration/cut_short.h"
#include "declaration/save_group.h"
#include "declaration/saved_declaration.h"
#include "storage/catalogue.h"
#include "storage/error.h"
#include "storage/index_order.h"
#include "storage/layout_check.h"
#include "storage/paths.h"
#include "tax/computation.h"

namespace vormel::declaration {

using namespace core::literals;

namespace {

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// UFIRM, the monthly SELIC rates (the carnê-leão's corrected column); none when the
// table cannot be opened.
std::vector<tax::SelicMonth> selic_table(storage::Database& db) {
  constexpr int kRates = 51;
  storage::WorkArea& rates = db.area(kRates);
  bool opened = false;
  if (!rates.used()) {
    storage::QuietOpens quiet(db);
    opened = db.ABERTURA(kRates);
  }
  std::vector<tax::SelicMonth> out;
  if (!rates.used()) return out;
  const uint32_t was = rates.eof() ? 0 : rates.recno();
  // Read in record order, a large run at a time: every save and computation takes the
  // whole table, and walking its order row by row asked the file's state at every row.
  // (Of two rows of one month the later record counts, as it did in the key's order.)
  const size_t order = rates.active_order();
  rates.set_order(0);
  rates.for_each_in_order([&] {
    const std::string key = core::trim(rates.text("ANOMES"));
    if (key.size() == 6 && key.find_first_not_of("0123456789") == std::string::npos)
      out.push_back({std::stoi(key), rates.number("TJM")});
  });
  rates.set_order(order);
  if (opened) db.close_area(kRates);
  else if (was != 0) rates.go_to(was);
  return out;
}

// How long a load waits for a table another terminal holds before asking the operator.
constexpr int kLoadWaitSeconds = 2;

}  // namespace

bool Workspace::open_folder_table(int table, bool lock_whole) {
  // Another terminal holding the table: the operator says whether to wait for it.
  const std::string file = "IMP" + two(table) + "16.DBF";
  const storage::TableDef* def = storage::table_def(table);
  for (;;) {
    {
      storage::ShortWaits waits(db_, kLoadWaitSeconds);
      // A run keeps the table open with every order, as its save writes through them.
      const bool open = keep_open ? db_.area(table).used() || db_.ABERTURA(table)
                                  : db_.ABREARQ(std::to_string(table), false, db_.table_path(table),
                                                def->orders.front().expression);
      if (open) {
        // The client's rows are read while no save of another terminal is half done.
        db_.select(table);
        db_.area(table).set_order(1);
        bool locked = !lock_whole || db_.area(table).try_lock_table();
        // Another terminal's save of this table ends within moments: tried again after
        // short pauses that grow, for the time a load waits.
        for (int pause = 2, waited = 0; !locked && waited < 1000 * kLoadWaitSeconds; waited += pause, pause = std::min(pause * 2, 250)) {
          db_.reporter().wait(pause);
          locked = db_.area(table).try_lock_table();
        }
        if (locked) return true;
        if (!keep_open) db_.close_area(table);
      } else if (!db_.unavailable()) {
        return false;  // not a matter of waiting: the reason was told
      }
    }
    if (!hooks.wait_for_table || !hooks.wait_for_table(file)) return false;
  }
}

bool Workspace::copy_rows_in(int table, bool from_folder) {
  const std::string base = working_copy_path(work_files_, table, db_.folders.NUSU);
  auto [copy_folder, copy_name] = storage::split_path(base);
  const storage::Layout& layout = storage::layout_of(table);
  std::vector<std::string> rows;
  if (from_folder && !read_folder_rows(table, rows)) return false;
  storage::WorkArea& copy = db_.area(table + 20);
  if (keep_open && (copy.used() || open_working_copy(db_, work_files_, table))) {
    // A run fills its open copy in place, through the open file, so the flush before the
    // copies are marked whole covers all of it; an empty copy that stays empty is left.
    if (!rows.empty() || copy.record_count() != 0) copy.replace_all_records(rows);
    return true;
  }
  // Otherwise the copy is made with its rows in one step, then its order from them.
  db_.close_area(table + 20);
  storage::remove_file(copy_folder, copy_name + ".DBF");
  storage::remove_file(copy_folder, copy_name + ".CDX");
  storage::Table::create(base + ".DBF", layout, rows, false);
  auto made = storage::Table::open(base + ".DBF");
  storage::IndexOrder::build(base + ".CDX", working_copy_key(table), *made, false);
  return true;
}

bool Workspace::read_folder_rows(int table, std::vector<std::string>& rows) {
  if (!open_folder_table(table, table != 9)) return false;
  storage::WorkArea& folder = db_.area(table);
  // A field of another width is matched by name.
  const storage::Layout& layout = storage::layout_of(table);
  const bool same = storage::layout_of_table(folder.table()) == layout;
  std::string bad;
  try {
    for (bool found = folder.seek(owner.cpf); found && !folder.eof() && folder.text("CPF") == owner.cpf; folder.skip()) {
      if (!owner.owns(table, folder)) continue;
      // A value that is not of its field's type is never loaded as something else.
      bad = folder.unsound_record();
      if (!bad.empty()) break;
      rows.push_back(same ? folder.record_bytes() : storage::record_in_layout(folder.table(), folder.record_bytes(), layout));
    }
  } catch (const storage::StorageError& e) {
    bad = e.what();
  }
  folder.unlock();
  if (!keep_open) db_.close_area(table);
  if (!bad.empty()) {
    db_.reporter().message(core::cp850::from_utf8(bad) + " A declaração não foi carregada."_cp.data());
    return false;
  }
  return true;
}

bool Workspace::load(const std::string& cpf, bool new_declaration, bool recovery, bool still_building) {
  // The load shows its own progress; the tables open quietly.
  storage::QuietOpens quiet(db_);
  owner.cpf = core::pad_right(cpf, 11);
  owner.activity = "S";
  vars = core::Record(512);
  const std::string& terminal = db_.folders.NUSU;
  // A save of the client cut short is not read from the folder: the copies that hold it
  // complete it (a recovery). Only this terminal's own, when no copies are left to
  // complete it, is loaded as the folder has it, for this load's save to complete.
  if (!recovery) {
    const std::string note = FolderNotes().naming(db_.folders.LOCARQ, owner.cpf);
    if (!note.empty() && (note != "SALVA" + terminal + ".TXT" || copies_hold(work_files_, terminal, owner.cpf) ||
                          group_journal_holds(work_files_, terminal, db_.folders.LOCARQ, owner.cpf))) {
      db_.reporter().message(core::cp850::from_utf8(cut_short_message(note)));
      return false;
    }
  }
  // From here until the last copy is made, the copies are nobody's declaration.
  // (A run's copies under a seal need no mark: the fill breaks the seal by itself; nor do
  // copies a run already marked unfinished.)
  if (!recovery && !(keep_open && (copies_sealed(work_files_, terminal) || copies_unfinished(work_files_, terminal))))
    mark_copies_unfinished(work_files_, terminal, owner.cpf);
  stage(new_declaration ? "Criando os dados." : "Reprocessando...");
  const auto& tables = copied_tables();
  int done = 0;
  for (int table : tables) {
    // A run's new declaration (an import's new client) takes nothing from the folder:
    // rows of its CPF found there without a register are replaced by its save.
    if (!recovery && !copy_rows_in(table, !(new_declaration && keep_open))) return false;
    const bool open = !recovery && keep_open && db_.area(table + 20).used();
    if (!open && !open_working_copy(db_, work_files_, table, recovery)) return false;
    if (table == 9) {
      // The identification says which rural activity's rows form the declaration.
      storage::WorkArea& id = db_.area(29);
      id.go_top();
      if (!id.eof() && !core::trim(id.text("ATV_BRASIL")).empty()) owner.activity = id.text("ATV_BRASIL");
    }
    progress(++done, int(tables.size()));
  }
  // The single-row values: identification, summary, the first monthly row, the rural
  // summary of the activity, in that order.
  storage::WorkArea& id = db_.area(29);
  id.go_top();
  if (!id.eof()) vars = record_of(id);
  vars.set_text("CPF", owner.cpf);
  vars.set_text("ATV_BRASIL", owner.activity);
  if (new_declaration) fill_defaults();
  for (int table : {21, 32}) {
    storage::WorkArea& a = db_.area(table);
    a.go_top();
    if (!a.eof()) take_fields(vars, record_of(a));
  }
  storage::WorkArea& rural = db_.area(35);
  for (rural.go_top(); !rural.eof(); rural.skip())
    if (rural.text("ATV_BRASIL") == owner.activity) {
      take_fields(vars, record_of(rural));
      break;
    }
  if (!operator_name.empty()) vars.set_text("NOMEAG", operator_name);
  // The copies hold the declaration from the start, a new one included, so that an
  // interruption at any moment leaves it recoverable.
  keep_variables();
  if (!still_building) mark_copies_whole(work_files_, terminal, owner.cpf);
  return true;
}

bool Workspace::swap_activity(const std::string& before, const std::string& after) {
  storage::QuietOpens quiet(db_);
  const std::string& terminal = db_.folders.NUSU;
  bool ok = true;
  if (!core::trim(before).empty()) {
    owner.activity = before;
    for (int table = 15; table <= 19; ++table) ok = replace_rows(table) && ok;
    if (!ok) return false;  // the rows in hand stay where they are
  }
  // While the rural copies change hands they are not the declaration's.
  mark_copies_unfinished(work_files_, terminal, owner.cpf);
  owner.activity = after;
  for (int table = 15; table <= 19; ++table)
    if (!copy_rows_in(table) || !open_working_copy(db_, work_files_, table)) return false;
  // The rural summary of the new activity, or an empty one.
  core::Record summary;
  for (const storage::FieldSpec& f : storage::layout_of(15)) {
    if (f.type == 'N') summary.set_number(f.name, core::Decimal(0));
    else if (f.type == 'D') summary.set(f.name, core::Date());
    else if (f.type == 'L') summary.set(f.name, false);
    else summary.set_text(f.name, std::string(size_t(f.width), ' '));
  }
  storage::WorkArea& rural = db_.area(35);
  for (rural.go_top(); !rural.eof(); rural.skip())
    if (rural.text("ATV_BRASIL") == after) {
      summary = record_of(rural);
      break;
    }
  summary.set_text("CPF", owner.cpf);
  summary.set_text("ATV_BRASIL", after);
  take_fields(vars, summary);
  vars.set_text("ATV_BRASIL", after);
  keep_variables();
  mark_copies_whole(work_files_, terminal, owner.cpf);
  return true;
}

core::Record new_declaration_values(const std::string& cpf) {
  core::Record vars(512);
  vars.set_text("CPF", cpf);
  vars.set_number("ESTATUS", 2);
  for (auto [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
           {"EBRASIL", "S"}, {"EXTERIOR", "N"}, {"TEMRURAL", "N"}, {"E_INVALIDO", "N"}, {"I9_4", "N"},
           {"I9_5", "N"}, {"I9_6", "S"}, {"USAPADRAO", "S"}, {"SO_SIMPLES", "S"}, {"ATV_BRASIL", "S"}})
    vars.set_text(name, value);
  vars.set_number("CAL_AUTO", 1);
  vars.set("SO_REC", true);
  vars.set_number("INDALERTA", 10);
  vars.set_text("NUSUAT", "  ");
  return vars;
}

void Workspace::fill_defaults() { vars = new_declaration_values(owner.cpf); }

void Workspace::write_single_row(int table, const core::Record& values) {
  storage::WorkArea& a = db_.area(table + 20);
  a.go_top();
  if (a.eof() && !a.try_append(a.new_record({{"CPF", owner.cpf}}))) return;
  write_fields(a, values);
}

void Workspace::keep_variables() {
  // IMP01 keeps the lines as computed; the identification row shows them its own way.
  write_single_row(1, vars);
  write_single_row(9, identification_values(vars));
}

void Workspace::BALANCO(core::Date today) {
  // The spouse's figures as the spouse's declaration has them now.
  refresh_spouse_figures(db_, vars);
  tax::DeclarationData d = data();
  d.today = today;
  tax::Computation computation(d);
  computation.BALANCO();
  take_results(d);
}

tax::DeclarationData Workspace::data() {
  tax::DeclarationData d;
  d.vars = vars;
  auto rows = [&](int table) {
    std::vector<core::Record> out;
    storage::WorkArea& a = db_.area(table + 20);
    for (a.go_top(); !a.eof(); a.skip()) out.push_back(record_of(a));
    return out;
  };
  d.income = rows(2);
  d.dependants = rows(3);
  d.assets = rows(4);
  d.debts = rows(5);
  d.payments = rows(6);
  d.gains = rows(7);
  d.gain_parts = rows(8);
  d.upkeep = rows(10);
  d.monthly = rows(12);
  d.losses = rows(14);
  d.rural = rows(15);
  d.rural_properties = rows(16);
  d.rural_assets = rows(17);
  d.rural_debts = rows(18);
  d.rural_entries = rows(19);
  d.heir_shares = rows(20);
  d.selic = selic_table(db_);
  return d;
}

void Workspace::take_results(const tax::DeclarationData& computed) {
  vars = computed.vars;
  // The rows the computation decides something of, in the order data() read them.
  auto put_back = [&](int table, const std::vector<core::Record>& rows, const char* field) {
    storage::WorkArea& a = db_.area(table + 20);
    size_t i = 0;
    for (a.go_top(); !a.eof() && i < rows.size(); a.skip(), ++i)
      if (const core::Value* v = rows[i].find(field); v && a.get(field) != *v) a.set(field, *v);
  };
  put_back(6, computed.payments, "I6_5");
  put_back(3, computed.dependants, "NRODEPEN");
  // The monthly carnê-leão tables, one per person, rebuilt or made by the computation.
  storage::WorkArea& monthly = db_.area(32);
  for (const core::Record& table : computed.monthly) {
    const std::string person = core::trim(table.text("CPFDEPEN"));
    bool found = false;
    for (monthly.go_top(); !monthly.eof(); monthly.skip())
      if (core::trim(monthly.text("CPFDEPEN")) == person) {
        found = true;
        break;
      }
    if (!found && !monthly.try_append(monthly.new_record({{"CPF", owner.cpf}, {"CPFDEPEN", person}}))) continue;
    write_fields(monthly, table);
  }
}

}  // namespace vormel::declaration
