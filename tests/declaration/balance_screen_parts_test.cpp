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

TEST(BalanceScreen, TheSizeBesideKbIsInThousandsOfBytes) {
  const std::pair<int, long long> cases[] = {{0, 0}, {499, 0}, {500, 1}, {26153, 26}, {26500, 27}, {999999, 1000}};
  for (const auto& [bytes, kbytes] : cases) {
    core::Record v;
    v.set_number("TAM_USO", bytes);
    EXPECT_EQ(size_in_kbytes(v), kbytes) << bytes;
  }
}

// The counters come from the operations and sheets as the computation works them out:
// rows holding only what was typed count as rows computed on screen.
TEST(BalanceScreen, TheGainsSummaryIsCountedAfreshFromTheComputation) {
  auto gain = [](const char* sale, const char* cost) {
    core::Record r;
    r.set_number("TIPO_BEM", 2);
    r.set_number("BEM_NRO", 1);
    r.set("DATA_ADQ", core::Value(*core::Date::from_ymd(2010, 5, 10)));
    r.set("DATA_ALI", core::Value(*core::Date::from_ymd(2015, 3, 15)));
    r.set_money("VAL_ALI", *Money::parse(sale));
    r.set_money("CUS_ATUAL", *Money::parse(cost));
    r.set_text("PEQ_VALOR", "N");
    return r;
  };
  core::Record v;
  v.set_number("NRGCAPIT", 5);  // an earlier save's count
  v.set_money("DFGCAPIT", *Money::parse("999"));
  add_gains_summary({gain("100000", "200000")}, {}, v);
  EXPECT_EQ(v.integer("NRGCAPIT"), -1);  // an operation without tax due
  EXPECT_EQ(v.money("DFGCAPIT"), Money());

  // 40,000.00 of gain, 6,000.00 of tax in March, 1,000.00 of it paid.
  core::Record taxed = gain("100000", "60000");
  taxed.set_money("IMPPAGO", *Money::parse("1000"));
  core::Record other = gain("50000", "40000");
  other.set_number("BEM_NRO", 2);
  other.set("DATA_ALI", core::Value(*core::Date::from_ymd(2015, 7, 1)));
  add_gains_summary({taxed, other}, {}, v);
  EXPECT_EQ(v.integer("NRGCAPIT"), 2);
  EXPECT_EQ(v.money("DFGCAPIT"), *Money::parse("6500"));  // 5,000.00 in March, 1,500.00 in July

  // Stocks: 10,000.00 of gain in February (1,500.00 of tax, 500.00 paid); a fund: 1,000.00
  // in May (200.00). The sheets' computed lines are not stored.
  auto line = [](const char* sheet, int number, int month, const char* amount) {
    core::Record r;
    r.set_number("TIPO_BEM", 4);
    r.set_text("DAY_TRADE", sheet);
    r.set_number("RVAR_NRO", number);
    r.set_money("REC_MES" + std::string(month < 10 ? "0" : "") + std::to_string(month), *Money::parse(amount));
    return r;
  };
  add_gains_summary({line("1", 1, 2, "10000"), line("1", 28, 2, "500"), line("3", 1, 5, "1000")}, {}, v);
  EXPECT_EQ(v.integer("NRRVARIV"), 2);
  EXPECT_EQ(v.money("DFRVARIV"), *Money::parse("1200"));
  EXPECT_EQ(v.integer("NRGCAPIT"), 0);
  // A month whose tax was all paid counts as operations without tax due.
  add_gains_summary({line("1", 1, 2, "10000"), line("1", 28, 2, "1500")}, {}, v);
  EXPECT_EQ(v.integer("NRRVARIV"), -1);
  EXPECT_EQ(v.money("DFRVARIV"), Money());
}

}  // namespace
}  // namespace vormel::declaration
