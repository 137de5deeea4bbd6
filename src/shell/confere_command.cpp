#include "shell/confere_command.h"

#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "declaration/consistency_run.h"
#include "declaration/consistency_tables.h"
#include "shell/calcula_command.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/paths.h"

namespace vormel::shell {

namespace {

class ErrorReporter : public storage::QuietReporter {
 public:
  explicit ErrorReporter(std::ostream& err) : err_(err) {}
  void message(const std::string& text) override { err_ << "vormel confere: " << core::cp850::to_utf8(text) << "\n"; }

 private:
  std::ostream& err_;
};

const char* severity_name(int severity) {
  switch (severity) {
    case maintenance::kError: return "ERRO";
    case maintenance::kDanger: return "PERIGO";
    case maintenance::kAttention: return "ATENCAO";
    default: return "";
  }
}

}  // namespace

int confere_command(const std::vector<std::string>& args, const std::string& program_folder, core::Date today,
                    std::ostream& out, std::ostream& err) {
  std::string folder;
  std::vector<std::string> cpfs;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pasta" && i + 1 < args.size()) folder = args[++i];
    else if (args[i] == "--cpf" && i + 1 < args.size()) cpfs.push_back(core::TIRA_PONTO(args[++i]));
    else {
      err << "vormel confere: argumento inválido: " << args[i] << "\n"
          << "uso: vormel confere [--pasta PASTA] [--cpf CPF ...]\n";
      return 2;
    }
  }
  ErrorReporter reporter(err);
  storage::Database db(reporter, {with_slash(program_folder), "", "00"});
  if (!work_folder_ready(db, folder, "confere", err)) return 1;
  if (!declaration::open_check_tables(db)) {
    err << "vormel confere: não foi possível abrir as tabelas de " << db.folders.LOCARQ << "\n";
    return 1;
  }
  if (cpfs.empty()) {
    storage::WorkArea& clients = db.area(9);
    for (clients.go_top(); !clients.eof(); clients.skip()) cpfs.push_back(clients.text("CPF"));
  }
  const declaration::CheckReferences refs = declaration::load_check_references(db);
  if (refs.catalogue.empty()) err << "vormel confere: a tabela LisErro não pôde ser lida: só os códigos\n";

  int status = 0, declarations = 0;
  maintenance::Counts total;
  declaration::SavedDeclarationReader reader(db);
  for (const auto& given : cpfs) {
    const std::string cpf = core::trim(given);
    try {
      const auto problems = declaration::check_saved(reader, db, cpf, today, refs);
      if (!problems) {
        err << "vormel confere: CPF " << cpf << " não encontrado em " << db.folders.LOCARQ << "\n";
        status = 1;
        continue;
      }
      ++declarations;
      for (const maintenance::Problem& p : *problems)
        out << "CPF=" << cpf << " CODERR=" << p.code << " GRAVIDADE=" << severity_name(p.severity)
            << " PAGINA=" << p.page << " TEXTO=" << quoted(p.text) << "\n";
      const maintenance::Counts c = maintenance::count(*problems);
      total.errors += c.errors;
      total.dangers += c.dangers;
      total.attentions += c.attentions;
      if (c.errors > 0) status = 1;
      if (!declaration::rewrite_stored_notes(db, cpf, *problems)) {
        err << "vormel confere: CPF " << cpf << ": notas não gravadas\n";
        status = 1;
      }
    } catch (const storage::StorageError& e) {
      err << "vormel confere: CPF " << cpf << ": " << e.what() << "\n";
      status = 1;
    }
  }
  try {
    storage::sync_written_files();
  } catch (const storage::StorageError& e) {
    err << "vormel confere: " << e.what() << "\n";
    status = 1;
  }
  out << "DECLARACOES=" << declarations << " ERROS=" << total.errors << " PERIGOS=" << total.dangers
      << " ATENCOES=" << total.attentions << "\n";
  return status;
}

}  // namespace vormel::shell
