/*
 * Runs the Boletos menu by dispatching its options, and builds the remittance file.
 * remittance_from_menu lists the current folder first, then adds each listed folder of the
 * terminal that is not already there, and hands that list to GERA_BOLETO. It shows in boxes a
 * storage error, each outcome message and, when the file was written, its path.
 */
#include "shell/slips_menu.h"

#include <algorithm>

#include "core/cp850_literal.h"
#include "office/remittance_run.h"
#include "shell/backup_command.h"
#include "shell/calcula_command.h"
#include "storage/error.h"

namespace vormel::shell {

using namespace core::literals;

void remittance_from_menu(screen::Ui& ui, storage::Database& db, const std::string& current_folder,
                          core::Date today) {
  std::vector<std::string> folders = {with_slash(current_folder)};
  for (const std::string& f : listed_folders(db, db.folders.NUSU))
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  office::RemittanceOutcome outcome;
  try {
    // A StorageError shows only its own text and ends the call: no outcome messages follow it.
    outcome = office::GERA_BOLETO(db, folders, today);
  } catch (const storage::StorageError& e) {
    screen::AVISOSN(ui, std::string(e.what()), 0);
    return;
  }
  for (const std::string& message : outcome.messages) screen::AVISOSN(ui, message, 0);
  if (outcome.result == office::RemittanceOutcome::Result::Written)
    screen::AVISOSN(ui, "Arquivo " + outcome.path.string() + " gerado com sucesso.", 0);
}

// Options outside 1 to 5 do nothing.
void BOLETO(FolderContext& c, int option) {
  switch (option) {
    case 1: CONF_BOLETO(c); break;
    case 2: case 3: case 4: FAZ_BOLETO(c, option); break;
    case 5: remittance_from_menu(c.ui, c.db, c.g.LOCARQ, c.ui.con.clock().today()); break;
    default: break;
  }
}

}  // namespace vormel::shell
