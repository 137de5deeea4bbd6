// A declaration with capital gains, variable income and a rural activity, computed from
// its typed rows alone: the results reach the lines of the annual computation.
#include <gtest/gtest.h>

#include "tax/computation.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }
std::string S(Money m) { return m.to_string(); }

DeclarationData declaration() {
  DeclarationData d;
  d.today = *core::Date::from_ymd(2016, 3, 15);
  d.vars.set_text("USAPADRAO", "N");
  d.vars.set_text("ATV_BRASIL", "S");
  // The 1980 property: 72,237.83 taxable, 327,762.17 exempt, 10,835.67 paid.
  Record gain;
  gain.set_number("BEM_NRO", 1);
  gain.set_number("TIPO_BEM", 1);
  gain.set_money("VAL_ALI", M("500000"));
  gain.set_money("CUS_ATUAL", M("100000"));
  gain.set("DATA_ADQ", *core::Date::from_ymd(1980, 5, 10));
  gain.set("DATA_ALI", *core::Date::from_ymd(2015, 6, 15));
  gain.set_money("IMPPAGO", M("10835.67"));
  gain.set_money("GAN_TRIV", M("999999"));  // a stale computed field: never read
  d.gains.push_back(gain);
  // Stocks: an earlier loss of 5,000.00, gains of 8,000.00 in March, 450.00 paid.
  auto line = [&](int number, int month, const char* value) {
    Record r;
    r.set_number("TIPO_BEM", 4);
    r.set_text("DAY_TRADE", "1");
    r.set_number("RVAR_NRO", number);
    r.set_money("REC_MES" + std::string(month < 10 ? "0" : "") + std::to_string(month), M(value));
    d.gains.push_back(r);
  };
  line(15, 1, "-5000");
  line(1, 3, "8000");
  line(28, 3, "450");
  // The rural activity in Brazil: 40,000.00 less 10,000.00 of earlier losses.
  d.vars.set("SO_TOTAL", true);
  d.vars.set_money("I3_06OR", M("100000"));
  d.vars.set_money("I3_06OD", M("60000"));
  d.vars.set_money("I4R_04", M("10000"));
  d.vars.set_text("OPT_20", "N");
  return d;
}

TEST(GainsLines, TypedRowsReachTheAnnualComputation) {
  DeclarationData d = declaration();
  // The activity abroad is not held in the data: its totals of the last computation stand.
  d.vars.set_money("TRIB_EX", M("1000"));
  d.vars.set_money("I3_04GCPV", M("500"));  // typed in the exemption window
  Computation c(d);
  c.BALANCO();
  const Record& v = d.vars;
  EXPECT_EQ(S(v.money("I4_02")), "61402.16");
  EXPECT_EQ(S(v.money("I3_04REDUC")), "327762.17");
  EXPECT_EQ(S(v.money("I3_04")), "328262.17");
  EXPECT_EQ(S(v.money("I13_46")), "10835.67");
  EXPECT_EQ(S(v.money("I3_20")), "5000.00");
  EXPECT_EQ(S(v.money("I4_03")), "2550.00");  // base 3,000.00 − 450.00 paid
  EXPECT_EQ(S(v.money("I13_47")), "450.00");
  EXPECT_EQ(S(v.money("TRIB_BR")), "30000.00");
  EXPECT_EQ(S(v.money("I13_07")), "31000.00");
  EXPECT_EQ(S(v.money("I3_11")), "10000.00");
  EXPECT_EQ(S(v.money("I13_08")), "31000.00");
  EXPECT_EQ(S(v.money("I13_44")), "343262.17");  // 328,262.17 + 5,000.00 + 10,000.00
  EXPECT_EQ(S(v.money("I13_45")), "63952.16");   // 61,402.16 + 2,550.00
  EXPECT_EQ(S(d.gains[0].money("GAN_TRIV")), "72237.83");
}

TEST(GainsLines, ComputingTwiceGivesTheSameFigures) {
  DeclarationData d = declaration();
  Computation(d).BALANCO();
  const Record first = d.vars;
  Computation(d).BALANCO();
  for (const char* name : {"I4_02", "I4_03", "I3_20", "I13_07", "I13_26", "I3_04", "SALDO"})
    EXPECT_EQ(S(d.vars.money(name)), S(first.money(name))) << name;
}

}  // namespace
}  // namespace vormel::tax
