// What the balance screen shows, worked out from the declaration's variables as the
// computation left them: the values of its two columns, the words and the alert of the
// balance line, the time spent and the suggested fee.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "core/record.h"
#include "storage/database.h"

namespace vormel::declaration {

struct BalanceFigures {
  // Screen rows 2 to 17 of the receipts and 2 to 14 of the expenses; a receipt without a
  // value is a line left blank (the spouse in a final declaration of an estate).
  std::array<std::optional<core::Money>, 16> receipts;
  std::array<core::Money, 13> expenses;
  core::Money monthly_receipts, monthly_balance;
};
BalanceFigures balance_figures(const core::Record& v);

// "   Saldo de " or "Déficit de  ", and whether the index and the balance are shown in
// the alert colour: a deficit (a balance of 0 or less) always, a positive balance when
// its index is below the alert percentage.
struct BalanceLine {
  std::string words;  // CP850
  bool alert = false;
};
BalanceLine balance_line(const core::Record& v);

// Seconds as "hh:mm:ss" (hours beyond 99 in as many digits as they take).
std::string time_spent(long seconds);

// The size of the declaration (TAM_USO, in bytes) as the screen shows it beside "Kb":
// thousands of bytes, the half rounded up.
long long size_in_kbytes(const core::Record& v);

// The office's rates for the suggested fee (per thousand bytes, per minute, the least).
struct FeeRates {
  core::Decimal per_kbyte = core::Decimal(3), per_minute = core::Decimal(4), least = core::Decimal(120);
};
// From the office settings (DEFINE); the defaults when they cannot be read.
FeeRates fee_rates(storage::Database& db);
// TAM_USO / 1000 × per_kbyte + TEM_USO / 60 × per_minute, never below the least.
core::Money suggested_fee(const core::Record& v, const FeeRates& rates);

}  // namespace vormel::declaration
