/*
 * Builds the bank's remittance file from the command line. A database is opened on the program
 * folder and terminal, and the work folder comes from --pasta or the default. Then GERA_BOLETO
 * runs over that folder and the other listed ones, and the result is printed as key=value text on
 * the output. Storage errors become an exit code of 1.
 */
#include "shell/remessa_command.h"

#include <algorithm>
#include <ostream>

#include "office/remittance_run.h"
#include "shell/backup_command.h"
#include "shell/calcula_command.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "storage/paths.h"

namespace vormel::shell {

const CommandSpec kRemessaLine{
    .name = "remessa",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
                {.name = "--hoje", .takes = Takes::One, .value_name = "dd/mm/aaaa"}},
    .uses_terminal = true,
};

int remessa_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  BatchReporter reporter(err, "remessa");
  storage::Database db(reporter, {with_slash(run.program_folder), "", run.terminal});
  const std::string given = line.value("--pasta");
  // A given folder gets a trailing bar through with_slash.
  db.folders.LOCARQ = given.empty() ? default_work_folder(db) : with_slash(given);
  if (!storage::folder_exists(db.folders.LOCARQ)) {
    err << "vormel remessa: a pasta " << db.folders.LOCARQ << " não existe\n";
    return 1;
  }
  // The payers are looked for in the folder given first, then in the listed ones.
  std::vector<std::string> folders = {db.folders.LOCARQ};
  // Listed folders already present are dropped, so each folder is searched once, the given one
  // first.
  for (const std::string& f : listed_folders(db, run.terminal))
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);

  office::RemittanceOutcome outcome;
  try {
    outcome = office::GERA_BOLETO(db, folders, run.clock.today());
    // Written files are synced before anything is reported; a StorageError from either call exits
    // with 1.
    storage::sync_written_files();
  } catch (const storage::StorageError& e) {
    err << "vormel remessa: " << e.what() << "\n";
    return 1;
  }
  // Messages go to the error stream before the result line goes to the output.
  for (const std::string& message : outcome.messages) reporter.message(message);
  switch (outcome.result) {
    case office::RemittanceOutcome::Result::Written: {
      out << "ARQUIVO=" << quoted_text(outcome.path.string()) << " BOLETOS=" << outcome.slips << "\n";
      // A file written while some payer was never found still exits with 1.
      return outcome.payers_not_found == 0 ? 0 : 1;
    }
    case office::RemittanceOutcome::Result::NothingToSend: out << "BOLETOS=0\n"; return 0;
    default: return 1;
  }
}

}  // namespace vormel::shell
