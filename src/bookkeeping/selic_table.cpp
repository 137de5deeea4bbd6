#include "bookkeeping/selic_table.h"

#include "core/text.h"

namespace vormel::bookkeeping {

namespace {

constexpr int kSelic = 51;  // UFIRM

bool all_digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

std::optional<SelicRates> read_selic(storage::Database& db) {
  SelicRates out;
  const bool was_open = db.area(kSelic).used();
  // A program folder without the table gets it from the program's own list, as at start.
  if (!was_open && !db.ABERTURA(kSelic)) return std::nullopt;
  storage::WorkArea& rates = db.area(kSelic);
  const uint32_t here = rates.recno();
  for (rates.go_top(); !rates.eof(); rates.skip()) {
    const std::string key = core::trim(rates.text("ANOMES"));
    const Decimal rate = rates.number("TJM");
    if (key.size() == 6 && all_digits(key) && rate.sign() > 0) out.push_back({std::stoi(key), rate});
  }
  if (was_open) rates.go_to(here);
  else db.close_area(kSelic);
  return out;
}

}  // namespace vormel::bookkeeping
