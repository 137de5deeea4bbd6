#include "shell/calcula_command.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "declaration/cut_short.h"
#include "declaration/saved_declaration.h"
#include "shell/backup_restore.h"
#include "storage/damaged_rows.h"
#include "storage/database.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/paths.h"
#include "shell/pending_operations.h"
#include "tax/computation.h"

namespace vormel::shell {

std::string with_slash(const std::string& folder) { return core::BAR_DIR(folder.empty() ? std::string(".") : folder); }

// The current folder of terminal 00 (its folder list), else the program folder. The list
// is read without its open lock: the program holds it alone while it runs at terminal 00,
// and a reader that changes nothing need not keep it out (nor wait, nor say so).
std::string default_work_folder(storage::Database& db) {
  const auto path = storage::find_file(db.folders.ARQDEF, "DIRET00.DBF");
  if (!path) return db.folders.ARQDEF;
  std::string chosen;
  try {
    const auto list = storage::Table::open(*path, true);
    const storage::Field* selected = list->field("SELEC");
    const storage::Field* folder = list->field("DIRETOR");
    if (!selected || !folder) return db.folders.ARQDEF;
    std::string record;
    for (uint32_t n = 1; list->read(n, record); ++n)
      if (!storage::Table::is_deleted(record) && std::get<std::string>(list->get(*selected, record)) == "S")
        chosen = core::trim(std::get<std::string>(list->get(*folder, record)));
  } catch (const storage::StorageError&) {
    return db.folders.ARQDEF;  // a list that cannot be read names no folder
  }
  return chosen.empty() || !storage::folder_exists(chosen) ? db.folders.ARQDEF : with_slash(chosen);
}

namespace {

// The names of the amounts a line gives after QTD_QUOTA's group, in their order: the
// capital gains, variable income and rural activity carried into the computation and the
// balance, then the exempt and exclusive lines.
const std::vector<std::string>& closing_amount_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out{"I3_04GCPVC", "I3_04UNICC", "I3_04REDUC", "I13_46", "I13_48",   "ENTRADGP",
                                 "ISENTNAO",   "VALFUTUR",   "CUSTOANO",   "CUSTOANT", "I13_47", "LUCRRVA",
                                 "PREJRVA",    "TRIB_BR",    "NTRIB_BR",   "PREJU_BR", "TRIB_EX", "NTRIB_EX",
                                 "PREJU_EX",   "PREJRUR",    "AMORUR",     "EMPRUR"};
    for (int n = 1; n <= 24; ++n) out.push_back("I3_" + core::pad_left(std::to_string(n), 2, '0'));
    for (int n = 1; n <= 10; ++n) out.push_back("I4_" + core::pad_left(std::to_string(n), 2, '0'));
    return out;
  }();
  return names;
}

const std::vector<std::string>& summary_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int n = 1; n <= 38; ++n) out.push_back("I13_" + core::pad_left(std::to_string(n), 2, '0'));
    return out;
  }();
  return names;
}

// " NAME=amount" at the end of the line, the amount with two decimals ("-0.05",
// "1234.50"): written straight from the cents, no text made on the way.
void add_amount(std::string& line, std::string_view name, const tax::Money& m) {
  line += ' ';
  line += name;
  line += '=';
  const int64_t units = m.units();
  uint64_t magnitude = units < 0 ? 0 - uint64_t(units) : uint64_t(units);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0 || n < 3);
  if (units < 0) line += '-';
  while (n > 2) line += digits[--n];
  line += '.';
  line += digits[1];
  line += digits[0];
}

// The line of one declaration, written over `line` (whose room is kept from one
// declaration to the next).
void figures_line(std::string& line, const tax::DeclarationData& d, const tax::ModelFigures& complete,
                  const tax::ModelFigures& simple) {
  const tax::Record& v = d.vars;
  line = "CPF=";
  line += v.text("CPF");
  line += " USAPADRAO=";
  line += v.text("USAPADRAO") == "N" ? "N" : "S";
  for (const std::string& name : summary_names()) add_amount(line, name, v.money(name));
  add_amount(line, "IMPPGRE", v.money("IMPPGRE"));
  add_amount(line, "DESPADRAO", v.money("DESPADRAO"));
  line += " QTD_QUOTA=";
  line += std::to_string(v.integer("QTD_QUOTA"));
  add_amount(line, "COMPLETO_I13_20", complete.I13_20);
  add_amount(line, "COMPLETO_I13_26", complete.I13_26);
  add_amount(line, "COMPLETO_IMPPGRE", complete.IMPPGRE);
  add_amount(line, "SIMPLES_I13_20", simple.I13_20);
  add_amount(line, "SIMPLES_I13_26", simple.I13_26);
  add_amount(line, "SIMPLES_IMPPGRE", simple.IMPPGRE);
  for (const std::string& name : closing_amount_names()) add_amount(line, name, v.money(name));
  line += '\n';
}

}  // namespace

bool work_folder_ready(storage::Database& db, const std::string& folder, const std::string& command,
                       std::ostream& err) {
  db.folders.LOCARQ = folder.empty() ? default_work_folder(db) : with_slash(folder);
  if (!storage::folder_exists(db.folders.LOCARQ)) {
    err << "vormel " << command << ": a pasta " << db.folders.LOCARQ << " não existe\n";
    return false;
  }
  // A restore a crash cut short is finished before anything reads the folder.
  std::string why;
  switch (backup::finish_interrupted_restore(db.folders.LOCARQ, &why)) {
    case backup::Interrupted::Busy:
      err << "vormel " << command << ": uma restauração interrompida de " << db.folders.LOCARQ
          << " espera que os demais terminais fechem as tabelas\n";
      return false;
    case backup::Interrupted::Failed:
      err << "vormel " << command << ": " << core::cp850::to_utf8(why) << "\n";
      return false;
    default: break;
  }
  if (!storage::file_exists(db.folders.LOCARQ, "IMP0916.DBF")) {
    err << "vormel " << command << ": não há declarações na pasta " << db.folders.LOCARQ << " (falta IMP0916.DBF)\n";
    return false;
  }
  // What an operation on whole declarations left cut short here is completed first.
  complete_interrupted_operations(db);
  return true;
}

const CommandSpec kCalculaLine{
    .name = "calcula",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
     {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true, .kind = ValueKind::Cpf},
     {.name = "--grava"},
     {.name = "--hoje", .takes = Takes::One, .value_name = "dd/mm/aaaa"}},
};

namespace {

// One client's results stored under the run's note: taken off it when stored whole, kept
// named when a failure left the client half stored. False when not stored.
bool store_under_note(storage::Database& db, const tax::DeclarationData& d, const std::string& cpf,
                      declaration::ResultsNote& note) {
  bool torn = false;
  bool stored = false;
  try {
    stored = declaration::store_results(db, d, &torn);
  } catch (const storage::StorageError&) {
    if (torn) note.torn(cpf);
    throw;
  }
  if (stored) note.stored(cpf);
  else if (torn) note.torn(cpf);
  return stored;
}

}  // namespace

int calcula_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  const std::string folder = line.value("--pasta");
  std::vector<std::string> cpfs = line.values("--cpf");
  const bool store = line.has("--grava");
  const core::Date today = run.clock.today();
  BatchReporter reporter(err, "calcula");
  storage::Database db(reporter, {with_slash(run.program_folder), "", "00"});
  // Without --grava nothing is written, not even an index: the folder may be one the
  // user can only read.
  db.read_only = !store;
  if (!work_folder_ready(db, folder, "calcula", err)) return 1;
  const core::Decimal dollar = office_dollar_rate(db);
  if (!open_saved_tables(db)) {
    err << "vormel calcula: não foi possível abrir as tabelas de " << db.folders.LOCARQ << "\n";
    return 1;
  }
  if (cpfs.empty()) cpfs = storage::registered_cpfs(db);

  int status = 0;
  tax::DeclarationData d;
  std::string figures;
  declaration::SavedDeclarationReader reader(db);
  // --grava names the clients it is about to store in the folder's note, a batch at a
  // time, so that a run cut short leaves no client's results half new unsaid.
  std::optional<declaration::ResultsNote> note;
  constexpr size_t kNoteBatch = 64;
  if (store) {
    try {
      note.emplace(db.folders.LOCARQ);
      if (!note->take()) {
        err << "vormel calcula: outro calcula --grava está gravando em " << db.folders.LOCARQ << "\n";
        return 1;
      }
    } catch (const storage::StorageError& e) {
      err << "vormel calcula: " << e.what() << "\n";
      return 1;
    }
    reader.completed_note = "GRAVA.TXT";  // what an earlier run cut short, this one stores again
  }
  for (size_t i = 0; i < cpfs.size(); ++i) {
    const std::string& cpf = cpfs[i];
    if (note && i % kNoteBatch == 0) {
      try {
        storage::sync_written_files();
        note->name({cpfs.begin() + long(i), cpfs.begin() + long(std::min(cpfs.size(), i + kNoteBatch))});
      } catch (const storage::StorageError& e) {
        err << "vormel calcula: " << e.what() << "\n";
        return 1;
      }
    }
    try {
      if (!reader.load(core::pad_right(cpf, 11), d)) {
        err << "vormel calcula: CPF " << cpf << " não encontrado em " << db.folders.LOCARQ << "\n";
        status = 1;
        continue;
      }
      d.today = today;
      d.vars.set_number("NVALDOLAR", dollar);
      tax::Computation computation(d);
      computation.BALANCO();
      figures_line(figures, d, computation.complete_figures(), computation.simplified_figures());
      out << figures;
      if (store && !store_under_note(db, d, cpf, *note)) {
        err << "vormel calcula: CPF " << cpf << ": resultado não gravado\n";
        status = 1;
      }
    } catch (const storage::StorageError& e) {
      err << "vormel calcula: CPF " << cpf << ": " << e.what() << "\n";
      status = 1;
    }
  }
  if (db.damaged_rows() > 0) status = 1;  // told on the way
  // What --grava stored is on the disk before the run says it ended well.
  if (store) {
    try {
      storage::sync_written_files();
      note->finish();
    } catch (const storage::StorageError& e) {
      err << "vormel calcula: " << e.what() << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace vormel::shell
