#include "print/client_loader.h"

#include "core/text.h"
#include "tax/computation.h"

namespace vormel::print {

ClientLoader::ClientLoader(storage::Database& db, core::Date today, core::Decimal dollar)
    : reader_(db), today_(today), dollar_(dollar) {}

bool ClientLoader::load(const std::string& cpf, tax::DeclarationData& d) {
  // A fresh declaration for every client: nothing of the one before survives into it.
  d = tax::DeclarationData{};
  if (!reader_.load(core::pad_right(cpf, 11), d)) return false;
  d.today = today_;
  d.vars.set_number("NVALDOLAR", dollar_);
  tax::Computation(d).BALANCO();
  return true;
}

}  // namespace vormel::print
