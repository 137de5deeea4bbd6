#include "declaration/saved_declaration.h"

#include "core/text.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::declaration {

namespace {

// The memory variables of a declaration: about 400 names.
constexpr size_t kVariables = 512;

}  // namespace

void take_fields(core::Record& vars, const core::Record& row) {
  vars.take(row, [](std::string_view name) { return name != "CPF" && name != "NOMEAG" && name != "ATV_BRASIL"; });
}

namespace {

// The current row of `a` with the values of `vars` in the fields whose value differs
// (CPF never).
std::string row_with(storage::WorkArea& a, const core::Record& vars) {
  std::string row = a.record_bytes();
  for (const auto& f : a.table().fields()) {
    if (f.name == "CPF") continue;
    if (const core::Value* v = vars.find(f.name))
      if (a.get(f) != *v) a.table().put(f, row, *v);
  }
  return row;
}

}  // namespace

void write_fields(storage::WorkArea& a, const core::Record& vars) {
  // One write for the whole row: no reader and no crash sees half of the new values.
  const std::string row = row_with(a, vars);
  if (row != a.record_bytes()) a.replace_record(row);
}

tax::Record record_of(storage::WorkArea& area) {
  tax::Record r(area.table().fields().size());
  for (const auto& f : area.table().fields()) r.set(f.name, area.get(f));
  return r;
}

bool load_saved(storage::Database& db, const std::string& cpf, tax::DeclarationData& out) {
  return SavedDeclarationReader(db).load(cpf, out);
}

const storage::RowReader& SavedDeclarationReader::reader_of(int n) {
  std::optional<storage::RowReader>& reader = readers_[size_t(n)];
  storage::Table& table = db_.area(n).table();
  if (!reader || !reader->reads(table)) {
    reader.emplace(table);
    keyed_by_cpf_[size_t(n)] = table.field("CPF") != nullptr;
  }
  return *reader;
}

void SavedDeclarationReader::rows_of(int n, const std::string& cpf, std::vector<tax::Record>& rows) {
  // The rows the last declaration had beyond this one's wait in spare_ for the next.
  std::vector<tax::Record>& spare = spare_[size_t(n)];
  auto give_back = [&](size_t keep) {
    while (rows.size() > keep) {
      spare.push_back(std::move(rows.back()));
      rows.pop_back();
    }
  };
  storage::WorkArea& a = db_.area(n);
  if (!a.used()) return give_back(0);
  const storage::RowReader& reader = reader_of(n);
  if (!keyed_by_cpf_[size_t(n)]) return give_back(0);
  size_t count = 0;
  // The client's rows by the order's entries: the record after them is never read.
  a.for_each_with_key(core::Value(cpf), [&] {
    if (count == rows.size()) {
      if (spare.empty()) {
        rows.emplace_back();
      } else {
        rows.push_back(std::move(spare.back()));
        spare.pop_back();
      }
    }
    reader.read_into(a, rows[count++]);
  });
  give_back(count);
}

bool SavedDeclarationReader::load(const std::string& cpf, tax::DeclarationData& out) {
  storage::WorkArea& clients = db_.area(9);
  if (!clients.used() || !clients.seek(cpf, storage::Seek::Exact)) {
    out = tax::DeclarationData();
    return false;
  }
  if (const std::string note = notes_.naming(db_.folders.LOCARQ, cpf, completed_note); !note.empty()) {
    out = tax::DeclarationData();
    throw storage::StorageError(cut_short_message(note));
  }
  // Every part of `out` is filled below but these two, which the caller sets.
  out.today = core::Date();
  out.selic.clear();
  reader_of(9).read_into(clients, out.vars);
  out.vars.reserve(kVariables);
  if (out.vars.text("ATV_BRASIL").empty()) out.vars.set_text("ATV_BRASIL", "S");
  rows_of(1, cpf, first_rows_);
  if (!first_rows_.empty()) take_fields(out.vars, first_rows_.front());
  rows_of(12, cpf, out.monthly);
  if (!out.monthly.empty()) take_fields(out.vars, out.monthly.front());
  const std::string activity = out.vars.text("ATV_BRASIL");
  rows_of(15, cpf, out.rural);
  for (const auto& row : out.rural)
    if (row.text("ATV_BRASIL") == activity) {
      take_fields(out.vars, row);
      break;
    }
  rows_of(2, cpf, out.income);
  rows_of(3, cpf, out.dependants);
  rows_of(4, cpf, out.assets);
  rows_of(5, cpf, out.debts);
  rows_of(6, cpf, out.payments);
  rows_of(10, cpf, out.upkeep);
  rows_of(14, cpf, out.losses);
  rows_of(7, cpf, out.gains);
  rows_of(8, cpf, out.gain_parts);
  rows_of(16, cpf, out.rural_properties);
  rows_of(17, cpf, out.rural_assets);
  rows_of(18, cpf, out.rural_debts);
  rows_of(19, cpf, out.rural_entries);
  rows_of(20, cpf, out.heir_shares);
  return true;
}

void add_save_summary(const tax::DeclarationData& data, core::Record& vars) {
  int months = 0;
  tax::Money leao;
  for (const auto& row : data.monthly)
    for (int m = 1; m <= 12; ++m) {
      tax::Money v = row.money("I2_7" + core::pad_left(std::to_string(m), 2, '0'));
      if (v > tax::Money()) {
        ++months;
        leao += v;
      }
    }
  vars.set_number("NRCLEAO", months);
  vars.set_money("DFCLEAO", leao);
  vars.set_number("NRQUOTA", vars.integer("QTD_QUOTA"));
  vars.set_money("DFQUOTA", vars.money("I13_37"));
}

core::Record identification_values(const core::Record& vars) {
  core::Record id = vars;
  id.set_money("I13_27", vars.money("I13_27") + vars.money("I13_28"));
  id.set_money("I13_35", vars.money("I13_35") - vars.money("I13_34"));
  const core::Decimal index = vars.number("INDGAS");
  if (index < *core::Decimal::parse("-99.99")) id.set_number("INDGAS", *core::Decimal::parse("-99.99"));
  if (index > *core::Decimal::parse("999.99")) id.set_number("INDGAS", core::Decimal(999));
  const tax::Money floor = tax::Money::from_units(-9'999'999'999);
  if (vars.money("SALDO") < floor) id.set_money("SALDO", floor);
  return id;
}

namespace {

// A row store_results wrote: its bytes before (an appended row: none).
struct StoredRow {
  int area;
  uint32_t recno;
  std::string before;
};

// The current row (locked) replaced by `row` in one write, when it changes.
void replace_row(storage::WorkArea& a, int area, const std::string& row, std::vector<StoredRow>& done) {
  if (row == a.record_bytes()) return;
  done.push_back({area, a.recno(), a.record_bytes()});
  a.replace_record(row);
}

bool store_rows(storage::Database& db, const tax::DeclarationData& data, const tax::Record& vars,
                std::vector<StoredRow>& done) {
  const std::string cpf = data.vars.text("CPF");
  // IMP01 keeps the lines as they are; a new row is written whole, with its CPF.
  storage::WorkArea& summary = db.area(1);
  db.select(1);
  if (summary.seek(cpf, storage::Seek::Exact)) {
    if (!db.REC_LOCK(5)) return false;
    summary.reread();
    replace_row(summary, 1, row_with(summary, vars), done);
  } else {
    storage::WorkArea::FieldValues values{{"CPF", cpf}};
    for (const auto& f : summary.table().fields())
      if (const core::Value* v = vars.find(f.name); v && f.name != "CPF") values.emplace_back(f.name, *v);
    done.push_back({1, summary.record_count() + 1, {}});
    if (!db.ADD_REC(5, values)) return false;
  }
  summary.unlock();

  const tax::Record identification = identification_values(vars);
  storage::WorkArea& clients = db.area(9);
  db.select(9);
  if (!clients.seek(cpf, storage::Seek::Exact) || !db.REC_LOCK(5)) return false;
  clients.reread();
  replace_row(clients, 9, row_with(clients, identification), done);
  clients.unlock();

  // The incentive pass decided the non-deductible parts of the payments.
  storage::WorkArea& payments = db.area(6);
  db.select(6);
  size_t i = 0;
  for (bool found = payments.seek(cpf); found && !payments.eof() && payments.text("CPF") == cpf; payments.skip(), ++i) {
    if (i >= data.payments.size()) break;
    const core::Value* part = data.payments[i].find("I6_5");
    if (!part || payments.get("I6_5") == *part) continue;
    if (!db.REC_LOCK(5)) return false;
    std::string row = payments.record_bytes();
    payments.table().put(*payments.table().field("I6_5"), row, *part);
    replace_row(payments, 6, row, done);
    payments.unlock();
  }
  return true;
}

// The rows written put back as they were, the last first; false when one could not be.
bool put_back(storage::Database& db, const std::vector<StoredRow>& done, const std::string& cpf) {
  try {
    for (auto row = done.rbegin(); row != done.rend(); ++row) {
      storage::WorkArea& a = db.area(row->area);
      a.unlock();
      if (row->recno > a.record_count()) continue;  // an append that never counted
      db.select(row->area);
      a.go_to(row->recno);
      if (!db.REC_LOCK(5)) return false;
      a.reread();
      // An appended row goes deleted and without its CPF, when it is still the one this
      // store appended.
      if (row->before.empty() && a.text("CPF") != core::pad_right(cpf, 11)) {
        a.unlock();
        continue;
      }
      const bool back = put_row_back(a, row->before.empty() ? a.released_record() : row->before);
      a.unlock();
      if (!back) return false;
    }
    return true;
  } catch (const storage::StorageError&) {
    return false;
  }
}

}  // namespace

bool store_results(storage::Database& db, const tax::DeclarationData& data, bool* torn) {
  if (torn) *torn = false;
  tax::Record vars = data.vars;
  add_save_summary(data, vars);
  std::vector<StoredRow> done;
  bool stored = false;
  try {
    stored = store_rows(db, data, vars, done);
  } catch (const storage::StorageError&) {
    // A write that failed: what was written goes back, then the failure is told.
    if (!put_back(db, done, data.vars.text("CPF")) && torn) *torn = true;
    throw;
  }
  if (!stored && !put_back(db, done, data.vars.text("CPF")) && torn) *torn = true;
  return stored;
}

core::Decimal office_dollar_rate(storage::Database& db) {
  constexpr int kDefine = 43;
  auto [folder, base] = storage::split_path(db.table_path(kDefine));
  if (!storage::file_exists(folder, base + ".DBF") || !db.ABERTURA(kDefine)) return core::Decimal(0);
  storage::WorkArea& a = db.area(kDefine);
  a.go_top();
  core::Decimal rate = a.eof() ? core::Decimal(0) : a.number("VAL_DOLAR");
  db.close_area(kDefine);
  return rate;
}

bool open_saved_tables(storage::Database& db) {
  // Shared opens: other terminals may go on working meanwhile.
  for (int n : {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 15, 16, 17, 18, 19, 20}) {
    // Read only, a table the folder does not have yet is not made: it has no rows.
    auto [table_folder, base] = storage::split_path(db.table_path(n));
    if (db.read_only && n != 9 && !storage::file_exists(table_folder, base + ".DBF")) continue;
    if (!db.ABERTURA(n)) return false;
  }
  return true;
}

}  // namespace vormel::declaration
