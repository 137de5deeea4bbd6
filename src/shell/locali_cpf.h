// LOCALI_CPF: the client of a CPF typed in the e-mail and slip dialogs, looked for in the
// current folder's client list and then in the other listed folders; the folder where it
// is found becomes the current one.
#pragma once
#include <optional>
#include <string>

#include "core/record.h"
#include "shell/work_folders.h"

namespace vormel::shell {

// The CPF is checked first (its notice shown). Found, the dialog's variables in `vars` get
// the client's data: `use` 2 (e-mail) CPFEMAIL and CEMAIL_ENV, `use` 1 (slip) CPFSAC,
// NOMESAC (the first 30 characters of the name) and VALORDOC (the amount to charge, when
// none was typed yet). Not found anywhere, it says so and gives false. A blank CPF passes
// untouched: the dialogs tell what is missing when they are confirmed.
bool LOCALI_CPF(FolderContext& c, const std::string& cpf, int use, core::Record& vars);

// F1 on those CPF fields: the CPF picked in the list of the folder's clients for the
// dialog's variable `field` ("CPFEMAIL", "CPFSAC"); nothing when the list was left.
std::optional<core::Value> pick_client(FolderContext& c, const std::string& field);

}  // namespace vormel::shell
