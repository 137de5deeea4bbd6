// LANCAMEN, command 12: the office's postings book of one client. Postings are typed under
// the chart of accounts (CONTAS) and kept in the folder's IMP13, each appended or changed
// under its own lock, so two terminals posting for one client never lose each other's
// rows. "Transferir" carries the postings not yet carried into the client's declaration:
// loaded into this terminal's working copies, changed there, computed and saved as a
// declaration is saved, and only then are the postings marked carried. It refuses while
// the declaration is open (the save of that terminal would put back what it loaded).
#pragma once
#include <string>

#include "screen/ui.h"
#include "storage/database.h"

namespace vormel::declaration {

struct PostingsSettings {
  std::string NUSU = "00";
  std::string LOCTRAB;  // the work-file folder (the working copies of the transfer)
  std::string NOMEAG;
};

void LANCAMEN(screen::Ui& ui, storage::Database& db, const PostingsSettings& settings, const std::string& cpf);

}  // namespace vormel::declaration
