// GERA_BOLETO without a screen: the registered slips (BOLETO) go into a new remittance
// file in the program folder, and only once the file is whole on disk is the table
// emptied. Slips a file already carries (a run stopped between the two) are taken out
// of the table and named, never sent again.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/date.h"
#include "office/remittance_file.h"
#include "storage/database.h"

namespace vormel::office {

struct RemittanceOutcome {
  enum class Result {
    Written,        // `path` holds the slips
    NothingToSend,  // the table is empty (or only held slips already sent)
    Failed,         // `messages` say why; the table is as it was
  };
  Result result = Result::Failed;
  std::filesystem::path path;
  int slips = 0;
  int payers_not_found = 0;  // sent with a blank address
  // CP850 texts for the operator: payers not found, slips already sent, errors.
  std::vector<std::string> messages;
};

// The issuer as DEFINE holds it (empty fields when the table cannot be opened).
Issuer read_issuer(storage::Database& db);

// BUSCACPF: the address of the client `cpf` from the client list of the first folder of
// `folders` that has it (each folder with its "/"); nullopt when none has.
std::optional<PayerAddress> BUSCACPF(storage::Database& db, const std::vector<std::string>& folders,
                                     const std::string& cpf);

// Writes the remittance file of the slips in BOLETO into the program folder (ARQDEF).
// Payers' addresses are looked up in `folders`, in order; db.folders.LOCARQ is left as it was.
RemittanceOutcome GERA_BOLETO(storage::Database& db, const std::vector<std::string>& folders, core::Date today);

}  // namespace vormel::office
