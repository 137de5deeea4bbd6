// What the balance screen places: the words and alert of the balance line, the time
// spent, the suggested fee, and the capital-gain summary a save counts afresh.
#include <gtest/gtest.h>

#include "core/cp850.h"
#include "declaration/balance_inputs.h"
#include "declaration/balance_screen_parts.h"

namespace vormel::declaration {
namespace {

using core::Decimal;
using core::Money;

TEST(BalanceScreen, TheBalanceLineAndItsAlert) {
  struct Case {
    const char *balance, *index, *alert_at, *words;
    bool alert;
  } cases[] = {{"500", "5", "10", "   Saldo de ", true},   {"500", "10", "10", "   Saldo de ", false},
               {"500", "11", "10", "   Saldo de ", false}, {"0", "0", "10", "Déficit de  ", true},
               {"-10", "-99.99", "0", "Déficit de  ", true}, {"500", "5", "0", "   Saldo de ", false}};
  for (const auto& c : cases) {
    core::Record v;
    v.set_money("SALDO", *Money::parse(c.balance));
    v.set_number("INDGAS", *Decimal::parse(c.index));
    v.set_number("INDALERTA", *Decimal::parse(c.alert_at));
    const BalanceLine line = balance_line(v);
    EXPECT_EQ(core::cp850::to_utf8(line.words), c.words) << c.balance;
    EXPECT_EQ(line.alert, c.alert) << c.balance << " " << c.index;
  }
}

TEST(BalanceScreen, TimeAndTheSuggestedFeeNeverBelowTheLeast) {
  EXPECT_EQ(time_spent(0), "00:00:00");
  EXPECT_EQ(time_spent(3725), "01:02:05");
  EXPECT_EQ(time_spent(999999), "277:46:39");
  core::Record v;
  v.set_number("TAM_USO", 26000);
  v.set_number("TEM_USO", 3600);
  FeeRates rates;
  EXPECT_EQ(suggested_fee(v, rates), *Money::parse("318"));  // 26 × 3.00 + 60 × 4.00
  v.set_number("TEM_USO", 90);
  EXPECT_EQ(suggested_fee(v, rates), *Money::parse("120"));  // 78 + 6 is less than the least
}

TEST(BalanceScreen, TheGainsSummaryIsCountedAfresh) {
  auto gain = [](const char* sale, const char* cost, const char* taxed) {
    core::Record r;
    r.set_number("TIPO_BEM", 1);
    r.set_money("VAL_ALI", *Money::parse(sale));
    r.set_money("CUS_ATUAL", *Money::parse(cost));
    r.set_money("VAL_TRIBU", *Money::parse(taxed));
    return r;
  };
  core::Record v;
  v.set_number("NRGCAPIT", 5);  // an earlier save's count
  v.set_money("DFGCAPIT", *Money::parse("999"));
  add_gains_summary({gain("100", "200", "0")}, v);
  EXPECT_EQ(v.integer("NRGCAPIT"), -1);  // an operation without tax due
  EXPECT_EQ(v.money("DFGCAPIT"), Money());
  core::Record taxed = gain("500", "100", "400");
  taxed.set_money("IMP_DEV03", *Money::parse("60"));
  taxed.set_money("IMP_PAG03", *Money::parse("10"));
  taxed.set_money("IMP_DEV07", *Money::parse("30"));
  add_gains_summary({taxed, taxed}, v);
  EXPECT_EQ(v.integer("NRGCAPIT"), 2);
  EXPECT_EQ(v.money("DFGCAPIT"), *Money::parse("160"));
  core::Record variable;
  variable.set_number("TIPO_BEM", 4);
  variable.set_number("RVAR_NRO", 25);
  variable.set_money("REC_MES02", *Money::parse("45"));
  add_gains_summary({variable}, v);
  EXPECT_EQ(v.integer("NRRVARIV"), 1);
  EXPECT_EQ(v.money("DFRVARIV"), *Money::parse("45"));
  EXPECT_EQ(v.integer("NRGCAPIT"), 0);
}

}  // namespace
}  // namespace vormel::declaration
