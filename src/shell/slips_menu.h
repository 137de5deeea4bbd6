// The Boletos menu (command 33) from the main screen.
#pragma once
#include <string>

#include "screen/ui.h"
#include "storage/database.h"

namespace vormel::shell {

// "Gera o Arquivo" (option 5): the remittance file of the registered slips, its messages
// shown in boxes; payers are looked for in `current_folder` first, then the listed ones.
void remittance_from_menu(screen::Ui& ui, storage::Database& db, const std::string& current_folder,
                          core::Date today);

}  // namespace vormel::shell
