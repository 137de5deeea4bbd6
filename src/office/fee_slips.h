// The slips for clients marked in the client list, from their amount to charge, and the
// nosso números they take from the office's counter.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "office/remittance_file.h"
#include "storage/database.h"

namespace vormel::office {

// A client row as the selection list shows it.
struct ClientCharge {
  std::string cpf;
  std::string name;
  core::Decimal amount;  // VALOREC
  bool marked = false;   // IMPRE "S"
};

// One slip per marked client with an amount above 0, due today, numbered on from the
// first document number and nosso número given, in list order.
std::vector<Slip> slips_for_clients(const std::vector<ClientCharge>& clients, int64_t first_document,
                                    int64_t first_nosso_numero, core::Date today);

// Takes `count` nosso números from the office's counter (BOL_NOSNRO of DEFINE), read and
// moved on in one step under the record lock, so two terminals never get the same
// numbers; `at_least` is a number the operator typed (the counter then goes on from
// it when it is ahead). Gives the first number, nullopt when the lock was not had.
std::optional<int64_t> take_nosso_numeros(storage::Database& db, int count, int64_t at_least = 0);

// The nosso número the office's counter proposes next (at least 1).
int64_t proposed_nosso_numero(storage::Database& db);

// Appends the slips to BOLETO (area 67, opened when it is not), each row written whole.
// False when one could not be appended; those before it stay.
bool register_slips(storage::Database& db, const std::vector<Slip>& slips);

}  // namespace vormel::office
