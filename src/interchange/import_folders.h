// PEGAOSDIR: the folder dialog of an import: where the data come from, the work folder
// they go to and, for last year's edition of this program, where that edition is
// installed (its folder list is offered with F1). The folders chosen are kept in the
// terminal's settings.
#pragma once
#include <optional>
#include <string>

#include "interchange/import_window.h"
#include "interchange/official_import.h"

namespace vormel::interchange {

enum class FolderSource {
  PreviousEdition = 1,  // last year's edition of this program
  CashBook = 2,         // the livro-caixa program
  OfficialFiles = 3,    // the tax authority program's files
};

struct ImportFolders {
  std::string origin;       // with a trailing "/"
  std::string destination;  // with a trailing "/"
};

// The dialog; nullopt when left with Esc or abandoned. `official` says which import of
// the official files it is for (their default folder and where it is kept).
std::optional<ImportFolders> PEGAOSDIR(ImportContext& c, FolderSource source,
                                       ImportMode official = ImportMode::Whole);

// The CONFIG field the origin of an import is kept in.
std::string origin_setting(FolderSource source, ImportMode official);

// The tables of the livro-caixa program, by the names its files have there.
bool has_cash_book_tables(const std::string& folder);

}  // namespace vormel::interchange
