// The clients of a print batch, each read afresh from the folder's tables and computed as
// the declaration screens would compute it, so that nothing of one client is ever printed
// for the next and the figures are those of today's rules.
#pragma once
#include <string>

#include "core/date.h"
#include "core/decimal.h"
#include "declaration/saved_declaration.h"
#include "tax/declaration_data.h"

namespace vormel::storage {
class Database;
}

namespace vormel::print {

class ClientLoader {
 public:
  // The declaration tables must be open in areas 1–20 on their CPF orders (as the batch
  // commands open them). `today` dates the computation (the debit of a single quota is
  // withdrawn after April); `dollar` is the office's rate.
  ClientLoader(storage::Database& db, core::Date today, core::Decimal dollar);

  // `d` becomes the client's declaration, computed. False when the folder has no such
  // client. Throws StorageError when the client's rows cannot be read (bad data, a save cut
  // short).
  bool load(const std::string& cpf, tax::DeclarationData& d);

 private:
  declaration::SavedDeclarationReader reader_;
  core::Date today_;
  core::Decimal dollar_;
};

}  // namespace vormel::print
