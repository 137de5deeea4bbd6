// The result of the rural activity, in Brazil (ATV_BRASIL "S") and abroad ("N"), from
// the activity's rows: the summary (IMP15: the months' receipts and expenses, the loss of
// earlier years, the 20% option, the advances, the herd), the properties (IMP16), the
// debts (IMP18) and the cash-book entries (IMP19). Plain data in, results out; the
// computed lines of the summary are never read.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tax/record.h"

namespace vormel::tax {

using core::Decimal;

// SOMA_RUR: the cash-book entries as monthly totals, each entry weighted by the share of
// its property (I2R_04 %); an expense marked as ITR adds to its property's ITR.
struct RuralMonths {
  std::array<Money, 12> receipts{}, expenses{};
  std::vector<Money> itr;  // by property, in the order of the properties
};
RuralMonths SOMA_RUR(const std::vector<Record>& entries, const std::vector<Record>& properties);
// One entry's value as it counts: VALOR × the share of its property (NROIMO 1.. in the
// properties' order; the whole for no property, one beyond the list or one without a share).
Money entry_value(const Record& entry, const std::vector<Record>& properties);
// The months as typed in the summary (I3_mmOR, I3_mmOD).
RuralMonths typed_months(const Record& summary);
// January to November with expenses over receipts (marked "*" on the screen).
std::array<bool, 12> expense_marks(const RuralMonths& months);

// SOMA_DIV: the debts at the start and the end of the year and the amounts paid.
struct RuralDebts {
  Money start, end, paid;
};
RuralDebts SOMA_DIV(const std::vector<Record>& debts);

// A property abroad: the result in dollars, the 20% option in dollars and in reais; a
// rate of 0 gives 0.
struct AbroadProperty {
  Decimal RESUS, OPC20US, OPC20RS;
};
AbroadProperty abroad_property(const Record& property, const Decimal& dollar);

// The herd: the final stock of each kind (B, S, C, A, V1) = initial + purchases + births
// − consumption and losses − sales (I7_1.. I7_5 + the kind's suffix).
struct Herd {
  std::array<int64_t, 5> final_stock{};
  std::array<bool, 5> negative{};
};
inline constexpr std::array<const char*, 5> kHerdKinds{"B", "S", "C", "A", "V1"};
Herd herd_totals(const Record& summary);

// The lines of one activity.
struct RuralResult {
  bool brazil = true;
  RuralMonths months;
  bool from_cash_book = false;  // the months were summed from the entries
  Money I4R_01, I4R_02, I4R_03, I4R_04, I4R_05, I4R_06, I4R_07, I5_08, I5_09, I5_10, I6_10;
  bool option20 = false;
  Money loss_of_year;  // PREJU_BR / PREJU_EX
  RuralDebts debts;
  std::vector<AbroadProperty> abroad;  // by property, abroad only
  Herd herd;
};

// CALCRUR: the activity's result. The months come from the cash book when the summary is
// not in totals mode (SO_TOTAL false) and there are entries, else as typed. Abroad the
// result is the properties' in dollars at the office rate; without a rate the
// summary's stored I4R_03 and the properties' stored OPC20RS stand.
RuralResult CALCRUR(const Record& summary, const std::vector<Record>& properties, const std::vector<Record>& debts,
                    const std::vector<Record>& entries, bool brazil, const Decimal& dollar);
// The lines into the summary (and the months when they came from the cash book), and the
// properties' ITR and dollar results.
void write_rural(const RuralResult& r, Record& summary, std::vector<Record*>& properties);

// CALC_PREJU over both activities: the totals the annual computation and the balance use.
struct RuralActivityTotals {
  Money TRIB, NTRIB, PREJU, debts_start, debts_end, debts_paid;
};
RuralActivityTotals activity_totals(const RuralResult& r);
struct RuralTotals {
  Money I13_07, I3_11, PREJRUR, AMORUR, EMPRUR;
};
RuralTotals CALC_PREJU(const RuralActivityTotals& brazil, const RuralActivityTotals& abroad);

}  // namespace vormel::tax
