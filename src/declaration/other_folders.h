// BUSCA_OUTRO: a client looked for in the other folders of the operator's list.
#pragma once
#include <string>

#include "storage/database.h"

namespace vormel::declaration {

// The first folder of the list (work area 50, when open) other than the current one that
// has a client list holding `cpf`, with its trailing "/"; "" when none does.
std::string folder_holding_client(storage::Database& db, const std::string& cpf);

}  // namespace vormel::declaration
