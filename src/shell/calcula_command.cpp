#include "shell/calcula_command.h"

#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/paths.h"
#include "tax/computation.h"

namespace vormel::shell {

namespace {

// Messages of the storage layer go to standard error.
class ErrorReporter : public storage::QuietReporter {
 public:
  explicit ErrorReporter(std::ostream& err) : err_(err) {}
  void message(const std::string& text) override { err_ << "vormel calcula: " << core::cp850::to_utf8(text) << "\n"; }

 private:
  std::ostream& err_;
};

std::string amount(const tax::Money& m) { return m.to_decimal().to_string(2); }

}  // namespace

std::string quoted(const std::string& cp850) {
  std::string out = "\"";
  for (char ch : core::cp850::to_utf8(core::rtrim(cp850))) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string with_slash(const std::string& folder) { return core::BAR_DIR(folder.empty() ? std::string(".") : folder); }

// The current folder of terminal 00 (its folder list), else the program folder.
std::string default_work_folder(storage::Database& db) {
  if (!storage::file_exists(db.folders.ARQDEF, "DIRET00.DBF")) return db.folders.ARQDEF;
  if (!db.ABREARQ("50", false, db.folders.ARQDEF + "DIRET00")) return db.folders.ARQDEF;
  std::string chosen;
  storage::WorkArea& list = db.area(50);
  for (list.go_top(); !list.eof(); list.skip())
    if (list.text("SELEC") == "S") chosen = core::trim(list.text("DIRETOR"));
  db.close_area(50);
  return chosen.empty() || !storage::folder_exists(chosen) ? db.folders.ARQDEF : with_slash(chosen);
}

namespace {

std::string figures_line(const tax::DeclarationData& d, const tax::ModelFigures& complete,
                         const tax::ModelFigures& simple) {
  const tax::Record& v = d.vars;
  std::string line = "CPF=" + v.text("CPF") + " USAPADRAO=" + (v.text("USAPADRAO") == "N" ? "N" : "S");
  for (int n = 1; n <= 38; ++n) {
    std::string name = "I13_" + core::pad_left(std::to_string(n), 2, '0');
    line += " " + name + "=" + amount(v.money(name));
  }
  line += " IMPPGRE=" + amount(v.money("IMPPGRE")) + " DESPADRAO=" + amount(v.money("DESPADRAO")) +
          " QTD_QUOTA=" + std::to_string(v.integer("QTD_QUOTA"));
  line += " COMPLETO_I13_20=" + amount(complete.I13_20) + " COMPLETO_I13_26=" + amount(complete.I13_26) +
          " COMPLETO_IMPPGRE=" + amount(complete.IMPPGRE);
  line += " SIMPLES_I13_20=" + amount(simple.I13_20) + " SIMPLES_I13_26=" + amount(simple.I13_26) +
          " SIMPLES_IMPPGRE=" + amount(simple.IMPPGRE);
  // What the capital gains, variable income and the rural activity carry into the
  // computation and the balance, then the exempt and exclusive lines.
  for (const char* name : {"I3_04GCPVC", "I3_04UNICC", "I3_04REDUC", "I13_46", "I13_48", "ENTRADGP", "ISENTNAO",
                           "VALFUTUR", "CUSTOANO", "CUSTOANT", "I13_47", "LUCRRVA", "PREJRVA", "TRIB_BR", "NTRIB_BR",
                           "PREJU_BR", "TRIB_EX", "NTRIB_EX", "PREJU_EX", "PREJRUR", "AMORUR", "EMPRUR"})
    line += std::string(" ") + name + "=" + amount(v.money(name));
  for (int n = 1; n <= 24; ++n) {
    std::string name = "I3_" + core::pad_left(std::to_string(n), 2, '0');
    line += " " + name + "=" + amount(v.money(name));
  }
  for (int n = 1; n <= 10; ++n) {
    std::string name = "I4_" + core::pad_left(std::to_string(n), 2, '0');
    line += " " + name + "=" + amount(v.money(name));
  }
  return line;
}

}  // namespace

bool work_folder_ready(storage::Database& db, const std::string& folder, const std::string& command,
                       std::ostream& err) {
  db.folders.LOCARQ = folder.empty() ? default_work_folder(db) : with_slash(folder);
  if (!storage::folder_exists(db.folders.LOCARQ)) {
    err << "vormel " << command << ": a pasta " << db.folders.LOCARQ << " não existe\n";
    return false;
  }
  if (!storage::file_exists(db.folders.LOCARQ, "IMP0916.DBF")) {
    err << "vormel " << command << ": não há declarações na pasta " << db.folders.LOCARQ << " (falta IMP0916.DBF)\n";
    return false;
  }
  return true;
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

int calcula_command(const std::vector<std::string>& args, const std::string& program_folder, core::Date today,
                    std::ostream& out, std::ostream& err) {
  std::string folder;
  std::vector<std::string> cpfs;
  bool store = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pasta" && i + 1 < args.size()) folder = args[++i];
    else if (args[i] == "--cpf" && i + 1 < args.size()) cpfs.push_back(core::TIRA_PONTO(args[++i]));
    else if (args[i] == "--grava") store = true;
    else {
      err << "vormel calcula: argumento inválido: " << args[i] << "\n"
          << "uso: vormel calcula [--pasta PASTA] [--cpf CPF ...] [--grava]\n";
      return 2;
    }
  }
  ErrorReporter reporter(err);
  storage::Database db(reporter, {with_slash(program_folder), "", "00"});
  // Without --grava nothing is written, not even an index: the folder may be one the
  // user can only read.
  db.read_only = !store;
  if (!work_folder_ready(db, folder, "calcula", err)) return 1;
  const core::Decimal dollar = office_dollar_rate(db);
  if (!open_saved_tables(db)) {
    err << "vormel calcula: não foi possível abrir as tabelas de " << db.folders.LOCARQ << "\n";
    return 1;
  }
  if (cpfs.empty()) {
    storage::WorkArea& clients = db.area(9);
    for (clients.go_top(); !clients.eof(); clients.skip()) cpfs.push_back(clients.text("CPF"));
  }

  int status = 0;
  tax::DeclarationData d;
  declaration::SavedDeclarationReader reader(db);
  for (const auto& cpf : cpfs) {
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
      out << figures_line(d, computation.complete_figures(), computation.simplified_figures()) << "\n";
      if (store && !declaration::store_results(db, d)) {
        err << "vormel calcula: CPF " << cpf << ": resultado não gravado\n";
        status = 1;
      }
    } catch (const storage::StorageError& e) {
      err << "vormel calcula: CPF " << cpf << ": " << e.what() << "\n";
      status = 1;
    }
  }
  // What --grava stored is on the disk before the run says it ended well.
  if (store) {
    try {
      storage::sync_written_files();
    } catch (const storage::StorageError& e) {
      err << "vormel calcula: " << e.what() << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace vormel::shell
