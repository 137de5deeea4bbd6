// The office's printouts about clients as a batch prints them from a folder: read what they
// need from the tables, then print on the batch's page writer. The register and the media
// labels print every client of the folder at once (the batch calls them once a folder);
// the receipts print for one client.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/record.h"
#include "print/client_register.h"
#include "print/label_settings.h"
#include "print/page_writer.h"

namespace vormel::storage {
class Database;
}

namespace vormel::print {

// The client table's rows a run over `QUECON` looks at (area 9 open): the one client's row
// for QUECON 1 (`cpf`), every row otherwise (the printouts keep the marked ones for 2 and 5).
std::vector<core::Record> clients_of_run(storage::Database& db, int QUECON, const std::string& cpf);
// The rows marked as a list of CPFs marks them (a batch command's --cpf list), the others not.
void mark_listed(std::vector<core::Record>& rows, const std::vector<std::string>& cpfs);

// QUEIMP 12: the register of the folder; gives the clients printed (0: kNoClientInConditions).
// `stop` is asked after each client (the operator's Esc); when it says true the run ends
// there and `stopped` is set.
int print_register(storage::Database& db, PageWriter& out, const RegisterChoice& choice, const LabelSettings& labels,
                   bool nao_dos, core::Date today, const std::vector<core::Record>& clients,
                   const std::function<bool()>& stop = {}, bool* stopped = nullptr);
// QUEIMP 14: the media labels of the folder's clients, in layout QUEMOD.
void print_media_labels(PageWriter& out, int QUEMOD, int QUECON, const LabelSettings& labels, bool nao_dos,
                        const std::vector<core::Record>& clients);
// QUEIMP 13: the client's income receipts; nullopt when the program folder has no table of
// statements (tell kNoStatementsFile), else the receipts printed.
std::optional<int> print_income_receipts(storage::Database& db, PageWriter& out, const std::string& cpf,
                                         const std::string& CNOMERES, core::Date today, bool nao_dos);

}  // namespace vormel::print
