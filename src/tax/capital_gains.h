// Capital gains on the disposals of the year: real estate (TIPO_BEM 1), other goods (2)
// and holdings (3), one IMP07 row per operation with its cost parts in IMP08.
//
// FCALGAN works out one operation from what was typed (values, dates, answers, parts,
// amounts received): the gain, the reductions of Lei 7.713/1988 art. 18 and of Lei
// 11.196/2005 art. 40 (FR1, FR2), the reinvestment of art. 39, the exemptions, the tax and
// the instalments month by month. SOMA_NTRIB gathers the year's totals the annual
// computation and the balance use. The computed fields of the rows are never read, so an
// imported operation computes as a typed one.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/date.h"
#include "tax/record.h"

namespace vormel::tax {

using core::Decimal;

// The law's limits of the year.
inline constexpr Money kSolePropertyLimit = Money::from_units(44'000'000);  // Lei 9.250/1995, art. 23
inline constexpr Money kSmallValueLimit = Money::from_units(3'500'000);     // Lei 11.196/2005, art. 38
inline constexpr Money kStockSaleLimit = Money::from_units(2'000'000);      // Lei 11.033/2004, art. 3, I

// One cost part of real estate, as computed.
struct CostPartResult {
  int PER_RED = 0;       // Lei 7.713 percentage
  Decimal PER_CUST;      // share of the total cost, percent, 6 decimals
  Decimal PER_RED1;      // factor 1, 8 decimals
  Decimal PER_RED2;      // factor 2, 8 decimals
  Money CUST_UNI;        // the part's share of the gain
  Money VALOR_REDU;      // Lei 7.713 reduction of the part
  Money RESUL_2;         // reduction by factor 1 (after the Lei 7.713 share)
  Money RESUL_3;         // reduction by factor 2
};

// One month of the operation. The tax paid and withheld are typed month by month for a
// sale in instalments; a sale received at once has them in the month of the sale.
struct GainMonth {
  Money REC_MES, VAL_TRI, IMP_DEV, IMP_PAG, IMP_LEI;
};

// One operation, as computed.
struct GainResult {
  Money acquisition_cost;  // CUS_ATUAL: the single cost, the parts' sum, or the cost of the shares sold
  Money cost;            // the cost set against the sale: of a swap, the share the balance received paid for
  bool swap = false;     // a swap with a balance received ("Permuta com recebimento torna")
  Money net_sale;        // the sale less the brokerage
  Money result1;         // gain before reductions, never below 0
  Money result2, result3, result4;  // real estate: Result 1 less each reduction in turn (0 when small value)
  Decimal FR1_percent, FR2_percent; // real estate: FR1 and FR2 as the percentages the declaration shows
  Money REDUCAO;         // Lei 7.713 reduction
  Money FATOR1, FATOR2;  // reductions by the two factors
  Decimal FR1, FR2;      // the factors of a single cost (or of the first part)
  Money reinvestment;    // exempt by reinvestment in a home (art. 39)
  Decimal PERART31;      // reinvested percentage
  Money GAN_TRIV;        // taxable gain
  Money VAL_IMPOSV;      // tax due on it
  Money VAL_NAOTRI;      // exempt part
  Money tax_after_withheld;  // holdings: tax less the tax withheld under Lei 11.033, never below 0
  bool small_value = false;    // the small-value exemption applies (within its limit)
  bool sole_property = false;  // the sole-property exemption applies (within its limit)
  Decimal PER_TRI;       // taxable percentage of the net value (instalments), 6 decimals
  std::array<GainMonth, 12> months{};
  Money VAL_TRIBU, VAL_IMPOSP, VAL_RECOL, IMPPAGO, withheld;  // the year's received amounts
  Money deferred_value, deferred_tax;  // what is left to receive after the year, and its tax
  Decimal average_cost;                // holdings: weighted average cost of what was held, 6 decimals
  std::vector<Money> sale_costs;       // holdings: the cost of each sale movement, in order
  std::vector<CostPartResult> parts;
  std::vector<std::vector<std::string>> notices;
};

// The rate of an operation: 20% for real-estate fund quotas, 15% otherwise.
Decimal gain_rate(const Record& operation);
// Months counted inclusively between two dates; a start up to 31/12/1995 counts from
// 01/01/1996.
int DIF_MESES(const core::Date& from, const core::Date& to);
// The Lei 7.713 percentage of a year: after 1988 0, before 1970 100, else (1989 − year) × 5.
int FPER_RED(int year);
// 1 − 1 ÷ (1 + monthly)^months, rounded to 8 decimals (0 for no months).
Decimal reduction_factor(const Decimal& monthly, int months);

// The operation's sales of the same nature in the same month (the operation included),
// which the small-value limit applies to together.
Money same_nature_month_total(const Record& operation, const std::vector<Record>& operations);

// FCALGAN: one operation from its row, its cost parts (the IMP08 rows of its BEM_NRO, in
// order) and the sum of the sales of the same nature in its month (0 = the operation's
// own value).
GainResult FCALGAN(const Record& operation, const std::vector<Record>& parts, Money same_nature_total = Money(),
                   bool non_resident = false);
// FCALGAN for one operation of the declaration, with the inputs the year's computation gives
// it: its cost parts and the sales of the same nature in its month. The computed fields of
// the rows are not read, so a computed declaration gives the same result again.
GainResult gain_of(const Record& operation, const std::vector<Record>& operations, const std::vector<Record>& all_parts,
                   bool non_resident = false);
// The computed fields into the operation's row and its parts' rows.
void write_gain(const GainResult& r, Record& operation, std::vector<Record*>& parts);

// The cost parts of an operation among all IMP08 rows.
std::vector<const Record*> parts_of(const Record& operation, const std::vector<Record>& all_parts);

// VER_GAN: a cell of the holdings' movements. Column "Tipo" (kind 1..4 against the
// participation kind TIPOPART) or "Mov." (1..3); the name written into LOTE for a kind.
struct CellCheck {
  bool accepted = false;
  std::vector<std::string> message;  // the list shown when refused
  std::string LOTE;                  // for an accepted kind
};
CellCheck VER_GAN(int value, const std::string& column, int TIPOPART);

// The year's totals of every capital-gain operation (variable-income rows, TIPO_BEM 4,
// are skipped here).
struct GainTotals {
  Money I3_04GCPVC, I3_04UNICC, I3_04REDUC;
  Money I4_02, I13_46, I13_48;
  Money ENTRADGP, ISENTNAO, VALFUTUR, CUSTOANO, CUSTOANT;
  core::Date ULTRESI, ULTIMOV;  // the dates the exemptions used bring up to date
};
// SOMA_NTRIB over the operations, each computed by FCALGAN (with its computed fields
// written into the rows). `ULTRESI`/`ULTIMOV` are the declaration's dates before.
GainTotals SOMA_NTRIB(std::vector<Record>& operations, std::vector<Record>& parts, core::Date ULTRESI = {},
                      core::Date ULTIMOV = {}, bool non_resident = false);

}  // namespace vormel::tax
