/*
 * Numbers and stores fee slips. slips_for_clients numbers them from given starting values.
 * take_nosso_numeros reserves a run of nosso números from DEFINE's counter under its record lock,
 * and register_slips appends the slips to BOLETO. proposed_nosso_numero only reads the counter,
 * with no lock, so the number it shows may already be taken by the time take_nosso_numeros runs.
 */
#include "office/fee_slips.h"

#include <algorithm>

namespace vormel::office {

std::vector<Slip> slips_for_clients(const std::vector<ClientCharge>& clients, int64_t first_document,
                                    int64_t first_nosso_numero, core::Date today) {
  std::vector<Slip> slips;
  int64_t document = first_document, nosso = first_nosso_numero;
  for (const ClientCharge& c : clients) {
    // Skipped clients use no number. With first document 100 and clients marked, unmarked, marked,
    // the slips get 100 and 101.
    if (!c.marked || c.amount.sign() <= 0) continue;
    slips.push_back({document++, nosso++, today, c.amount, c.name.substr(0, 30), c.cpf});
  }
  return slips;
}

std::optional<int64_t> take_nosso_numeros(storage::Database& db, int count, int64_t at_least) {
  constexpr int kDefine = 43;
  if (!db.ABERTURA(kDefine)) return std::nullopt;
  const int previous = db.selected();
  db.select(kDefine);
  storage::WorkArea& a = db.area(kDefine);
  a.go_top();
  std::optional<int64_t> first;
  if (!a.eof() && db.REC_LOCK(2)) {
    a.reread();  // another terminal may have moved it on since it was read
    // The counter, the operator's number and 1 compete for the first number. A counter of 500,
    // at_least 0 and count 3 give 500, so the slips take 500 to 502 and the counter is left at
    // 503.
    first = std::max<int64_t>({a.number("BOL_NOSNRO").to_int(), at_least, 1});
    // The next proposal is the number after the last one taken, never one already used.
    a.set("BOL_NOSNRO", core::Decimal(*first + count));
    a.unlock();
  }
  // The area is closed and the earlier selection restored whether or not the lock was had.
  db.close_area(kDefine);
  db.select(previous);
  return first;
}

int64_t proposed_nosso_numero(storage::Database& db) {
  constexpr int kDefine = 43;
  int64_t next = 1;
  if (!db.ABERTURA(kDefine)) return next;
  storage::WorkArea& a = db.area(kDefine);
  a.go_top();
  // Read without a lock and without changing the selected area, so this is only a proposal.
  if (!a.eof()) next = std::max<int64_t>(a.number("BOL_NOSNRO").to_int(), 1);
  db.close_area(kDefine);
  return next;
}

bool register_slips(storage::Database& db, const std::vector<Slip>& slips) {
  constexpr int kSlips = 67;
  if (!db.area(kSlips).used() && !db.ABERTURA(kSlips)) return false;
  const int previous = db.selected();
  db.select(kSlips);
  bool all = true;
  for (const Slip& slip : slips) {
    if (!db.ADD_REC(5, {{"NRODOCUM", core::Decimal(slip.document_number)},
                        {"NOSSONRO", core::Decimal(slip.nosso_numero)},
                        {"DATADOC", slip.due},
                        {"VALORDOC", slip.amount},
                        {"NOMESAC", slip.payer_name},
                        {"CPFSAC", slip.payer_cpf}})) {
      all = false;
      break;
    }
    // The row just appended is unlocked before the next one is added.
    db.area(kSlips).unlock();
  }
  db.select(previous);
  return all;
}

}  // namespace vormel::office
