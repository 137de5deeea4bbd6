/*
 * This file checks the saved declarations of a work folder from the command line. It opens the
 * folder and its check tables, then takes the CPFs given, or every registered CPF when none is
 * given. Each CPF is checked, its problems are printed one per line, and its stored notes are
 * rewritten. Written files are synced at the end, and a totals line closes the output. Failures
 * are reported on err, and they turn the exit status to 1 without stopping the other CPFs.
 */
#include "shell/confere_command.h"

#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "declaration/consistency_run.h"
#include "declaration/consistency_tables.h"
#include "shell/calcula_command.h"
#include "storage/damaged_rows.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/paths.h"

namespace vormel::shell {

// --cpf may appear more than once and may carry several values each time. All the values are
// collected into one list.
const CommandSpec kConfereLine{
    .name = "confere",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
     {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true, .kind = ValueKind::Cpf},
     {.name = "--hoje", .takes = Takes::One, .value_name = "dd/mm/aaaa"}},
};

int confere_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  const std::string folder = line.value("--pasta");
  std::vector<std::string> cpfs = line.values("--cpf");
  const core::Date today = run.clock.today();
  BatchReporter reporter(err, "confere");
  storage::Database db(reporter, {with_slash(run.program_folder), "", "00"});
  if (!work_folder_ready(db, folder, "confere", err)) return 1;
  if (!declaration::open_check_tables_for_batch(db)) {
    err << "vormel confere: não foi possível abrir as tabelas de " << db.folders.LOCARQ << "\n";
    return 1;
  }
  // With no --cpf, every CPF registered in the folder is checked.
  if (cpfs.empty()) cpfs = storage::registered_cpfs(db);
  const declaration::CheckReferences refs = declaration::load_check_references(db);
  // The run goes on without the catalogue; this line is only a warning.
  if (refs.catalogue.empty()) err << "vormel confere: a tabela LisErro não pôde ser lida: só os códigos\n";

  int status = 0, declarations = 0;
  maintenance::Counts total;
  declaration::SavedDeclarationReader reader(db);
  // One reader and one data object are reused for every CPF in turn.
  tax::DeclarationData d;
  for (const auto& given : cpfs) {
    const std::string cpf = core::trim(given);
    try {
      const auto problems = declaration::check_saved(reader, cpf, today, refs, d);
      if (!problems) {
        err << "vormel confere: CPF " << cpf << " não encontrado em " << db.folders.LOCARQ << "\n";
        status = 1;
        continue;
      }
      ++declarations;
      for (const maintenance::Problem& p : *problems)
        out << "CPF=" << cpf << " CODERR=" << p.code << " GRAVIDADE=" << declaration::severity_name(p.severity)
            << " PAGINA=" << p.page << " TEXTO=" << quoted_text(p.text) << "\n";
      const maintenance::Counts c = maintenance::count(*problems);
      total.errors += c.errors;
      total.dangers += c.dangers;
      total.attentions += c.attentions;
      // Only error-severity problems turn the status to 1. Dangers and attentions are counted but
      // leave it at 0.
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
  // Damaged rows met at any point make the exit status 1, even when every CPF was checked.
  if (db.damaged_rows() > 0) status = 1;  // told on the way
  try {
    // This runs after every note has been rewritten, and a failure here also makes the exit status
    // 1.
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
