// What the consistency check reads from the tables besides the declaration (the error
// catalogue, the code lists, the folder's dependants) and where its problems are written:
// the notes of the declaration's working copy, or the folder's notes of one client.
#pragma once
#include <string>
#include <vector>

#include "maintenance/consistency_check.h"
#include "storage/database.h"

namespace vormel::declaration {

// LisErro (area 54); empty when it cannot be opened.
maintenance::Catalogue load_catalogue(storage::Database& db);
// The states, municipalities, banks and countries of the reference tables (areas 64, 55, 60).
maintenance::CodeLists load_code_lists(storage::Database& db);
// Every dependant (code below 98, with a CPF) of the folder's IMP03, by CPF, with the
// declarations that list him.
maintenance::FolderDependants load_folder_dependants(storage::Database& db);

// The notes of the working copy (area 31) after a check: the typed notes stay where they
// are, the problems of the last check go, the separator and the new problems follow.
void rewrite_working_notes(storage::WorkArea& copy, const std::string& cpf,
                           const std::vector<maintenance::Problem>& problems);
// The same on the folder's IMP11 (area 11, open), under its table lock: only this
// client's rows change; no row is packed away. False, told to the reporter, when the
// table could not be locked or written.
bool rewrite_stored_notes(storage::Database& db, const std::string& cpf,
                          const std::vector<maintenance::Problem>& problems);

}  // namespace vormel::declaration
