// PREPARA without its screens: a saved declaration read and computed, what must be asked
// before it goes (a negative cash balance, a declaration already delivered, the automatic
// debit of the quotas), and the document written and delivered into the official
// program's folder. The menu commands, the automatic transfer at the end of a
// declaration and `vormel envia` all send through here.
#pragma once
#include <optional>
#include <string>

#include "core/date.h"
#include "core/decimal.h"
#include "interchange/declaration_document.h"
#include "interchange/delivery.h"
#include "storage/database.h"
#include "tax/declaration_data.h"

namespace vormel::declaration {
class SavedDeclarationReader;
}

namespace vormel::interchange {

// The official hash tool for a data folder: "java -jar IHash.jar" in the first of the
// folder and its two parents that holds IHash.jar (the data folder sits two levels below
// the official program's own); `folder` empty when none does.
HashTool official_hash_tool(const std::string& official_folder);

// The country and municipality lookups from the program folder's reference tables
// (TABPAIS, TABMUNI), read once.
DocumentLookups reference_lookups(storage::Database& db);

// Reads the saved declaration of `cpf` from the tables open in areas 1–20 (see
// open_saved_tables) and computes it; false when the folder has no such client.
bool load_for_transfer(storage::Database& db, const std::string& cpf, core::Date today, const core::Decimal& dollar,
                       tax::DeclarationData& d);
// The same through `reader`, which keeps its rows for the next declaration (a run over
// many clients).
bool load_for_transfer(declaration::SavedDeclarationReader& reader, const std::string& cpf, core::Date today,
                       const core::Decimal& dollar, tax::DeclarationData& d);

// What must be asked before a declaration goes.
struct TransferQuestions {
  bool negative_cash = false;      // SALDO below 0
  bool already_delivered = false;  // RECIBOATU filled
  bool automatic_debit = false;    // quotas without an automatic-debit choice
};
TransferQuestions questions_of(const tax::DeclarationData& d);
// "Yes" to the automatic debit: marked when a bank or a branch is filled (true), else
// nothing changes (false: the operator is told the bank is needed).
bool mark_automatic_debit(tax::DeclarationData& d);

struct Transfer {
  Delivery delivery;
  DocumentNotices notices;  // what the writing found worth telling
  bool succeeded() const { return delivery.delivered && delivery.hash == HashOutcome::Made; }
};
// GERAR and DISQUETE: the document of `d` (computed) into FOLDER/CPF/CPF.xml, hashed by
// `tool` (a tool that is not `required` lets an unhashed document through).
Transfer send_declaration(const tax::DeclarationData& d, const std::string& official_folder,
                          const core::DateTime& now, const DocumentLookups& lookups, const HashTool& tool);

// The client's status after a transfer (ENV_STAT 1: OPC_TRAN), in the list of
// declarations open in area 9, under a record lock and flushed; false when the row
// could not be written.
bool set_transferred_status(storage::Database& db, const std::string& cpf, int status);

}  // namespace vormel::interchange
