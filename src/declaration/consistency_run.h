// CONFERE: the consistency check run on the open declaration (on demand from the balance
// screen, automatically on entering the balance or the notes), on a saved declaration of
// the folder (main-menu command 13, the batch command), with its result line and message.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "declaration/saved_declaration.h"
#include "declaration/workspace.h"
#include "maintenance/consistency_check.h"
#include "screen/ui.h"
#include "storage/database.h"

namespace vormel::declaration {

// What every check of a run reads besides the declaration: read once.
struct CheckReferences {
  maintenance::Catalogue catalogue;
  maintenance::CodeLists codes;
  maintenance::FolderDependants dependants;
};
CheckReferences load_check_references(storage::Database& db);

// The tables a check of saved declarations reads (areas 1–16 of the folder, shared).
// False, told to the reporter, when one could not be opened.
bool open_check_tables(storage::Database& db);
// The same for a batch over the folder: the tables only read are opened as a reader
// (no order looked at again before each seek), the notes (IMP11) for writing.
bool open_check_tables_for_batch(storage::Database& db);

// A saved declaration, computed afresh and checked; nullopt when the folder has no
// declaration of that CPF. Nothing is written.
std::optional<std::vector<maintenance::Problem>> check_saved(SavedDeclarationReader& reader, storage::Database& db,
                                                             const std::string& cpf, core::Date today,
                                                             const CheckReferences& refs);
// The same into `d`, whose records the reader refills in place: a run over the folder
// keeps one for every declaration.
std::optional<std::vector<maintenance::Problem>> check_saved(SavedDeclarationReader& reader, const std::string& cpf,
                                                             core::Date today, const CheckReferences& refs,
                                                             tax::DeclarationData& d);

// The same on a declaration a reader has just loaded (its capital gains and rural
// properties with it), which the check computes in place: for a caller that reads it
// once for more.
std::vector<maintenance::Problem> check_loaded(tax::DeclarationData& d, core::Date today, const CheckReferences& refs);

// A problem's severity as the batch check names it: "ERRO", "PERIGO", "ATENCAO" ("" for
// a plain note).
const char* severity_name(int severity);

// Modes 2 and 3: the open declaration computed and checked; its working notes rewritten
// and left at their first row. Mode 2 tells the result in a box.
maintenance::Counts check_open_declaration(screen::Ui& ui, storage::Database& db, Workspace& workspace, int mode);

// "Conferido.  Resultado =======>  " with the three counts under the headings of
// "Conferindo !!                       Erro     Perigo     Atenção".
std::string result_line(const maintenance::Counts& c);
std::string checking_line();

}  // namespace vormel::declaration
