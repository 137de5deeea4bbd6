// The Boletos menu (command 33) from the main screen: the issuer, the slips prepared one by
// one or for the marked clients, their list, and the remittance file.
#pragma once
#include <string>

#include "screen/ui.h"
#include "shell/work_folders.h"
#include "storage/database.h"

namespace vormel::shell {

// 1 the issuer (CONF_BOLETO), 2 one slip, 3 slips for the marked clients, 4 the list of
// slips (FAZ_BOLETO), 5 the remittance file.
void BOLETO(FolderContext& c, int option);

// "Configura o Boleto para o Itaú": the issuer's data, written to DEFINE under its record
// lock on "Sim".
void CONF_BOLETO(FolderContext& c);
// 2: one slip after another ("Outro boleto ? "); 3: one slip for each client marked in the
// client list whose amount to charge is above 0; 4: the list of the slips not yet sent,
// Ins preparing more. The nosso números come from the office's counter, taken under its
// record lock, so two terminals never give the same one.
void FAZ_BOLETO(FolderContext& c, int option);

// "Gera o Arquivo" (option 5): the remittance file of the registered slips, its messages
// shown in boxes; payers are looked for in `current_folder` first, then the listed ones.
void remittance_from_menu(screen::Ui& ui, storage::Database& db, const std::string& current_folder,
                          core::Date today);

}  // namespace vormel::shell
