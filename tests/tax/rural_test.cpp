// The rural result worked out by hand: with and without the 20% option, a loss of
// earlier years, the cash book, the herd, the debts and the activity abroad.
#include <gtest/gtest.h>

#include "tax/rural.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }
std::string S(Money m) { return m.to_string(); }
Decimal D(const char* text) { return *Decimal::parse(text); }

// A summary with the year's receipts and expenses typed in December.
Record summary(const char* receipts, const char* expenses, const char* earlier_loss, bool option) {
  Record s;
  s.set("SO_TOTAL", true);
  s.set_money("I3_12OR", M(receipts));
  s.set_money("I3_12OD", M(expenses));
  s.set_money("I4R_04", M(earlier_loss));
  s.set_text("OPT_20", option ? "S" : "N");
  return s;
}

TEST(RuralResult, ResultWithAndWithoutTheOption) {
  struct Case {
    const char* name;
    const char* receipts, *expenses, *loss;
    bool option;
    const char* I4R_03, *I4R_05, *I4R_07, *I5_08, *I6_10, *loss_of_year;
  } cases[] = {
      // −30,000.00: nothing to compensate; 10,000.00 + 30,000.00 = 40,000.00 carried;
      // the year's own loss 30,000.00.
      {"loss", "100000", "130000", "10000", false, "-30000.00", "0.00", "0.00", "40000.00", "0.00", "30000.00"},
      // The option taxes 20% of 100,000.00 and gives the balance up.
      {"loss, option", "100000", "130000", "10000", true, "-30000.00", "0.00", "20000.00", "0.00", "0.00",
       "30000.00"},
      // 40,000.00 less the 10,000.00 of earlier years: 30,000.00 taxable; the 10,000.00
      // compensated is not taxable either.
      {"gain", "100000", "60000", "10000", false, "40000.00", "10000.00", "30000.00", "0.00", "10000.00", "0.00"},
      // 5,000.00 absorbs 5,000.00 of the 10,000.00; 5,000.00 goes on.
      {"gain within the loss", "100000", "95000", "10000", false, "5000.00", "5000.00", "0.00", "5000.00",
       "5000.00", "0.00"},
      // The option on a gain: 20% of 100,000.00 = 20,000.00 instead of 40,000.00.
      {"gain, option", "100000", "60000", "0", true, "40000.00", "0.00", "20000.00", "0.00", "20000.00", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RuralResult r = CALCRUR(summary(c.receipts, c.expenses, c.loss, c.option), {}, {}, {}, true, D("0"));
    EXPECT_EQ(S(r.I4R_03), c.I4R_03);
    EXPECT_EQ(S(r.I4R_05), c.I4R_05);
    EXPECT_EQ(S(r.I4R_07), c.I4R_07);
    EXPECT_EQ(S(r.I5_08), c.I5_08);
    EXPECT_EQ(S(r.I6_10), c.I6_10);
    EXPECT_EQ(S(r.loss_of_year), c.loss_of_year);
  }
}

TEST(RuralResult, CashBookWeightedByPropertyAndItsItr) {
  // Property 2 is held at 50%: its receipt of 10,000.00 counts 5,000.00 and its ITR
  // expense of 300.00 counts 150.00, which is also its ITR. An entry of no property
  // counts whole.
  std::vector<Record> properties(2);
  properties[0].set_number("I2R_04", D("100"));
  properties[1].set_number("I2R_04", D("50"));
  auto entry = [](int month, const char* value, int property, const char* kind, bool itr) {
    Record e;
    e.set("DT_LC", *core::Date::from_ymd(2015, month, 10));
    e.set_money("VALOR", M(value));
    e.set_number("NROIMO", property);
    e.set_text("TIPOCR", kind);
    e.set_text("TEMITR", itr ? "S" : "N");
    return e;
  };
  const std::vector<Record> entries = {entry(3, "10000", 2, "C", false), entry(3, "300", 2, "D", true),
                                       entry(4, "1000", 0, "D", false), entry(4, "400", 1, "C", false)};
  const RuralMonths m = SOMA_RUR(entries, properties);
  EXPECT_EQ(S(m.receipts[2]), "5000.00");
  EXPECT_EQ(S(m.expenses[2]), "150.00");
  EXPECT_EQ(S(m.itr[1]), "150.00");
  EXPECT_EQ(S(m.itr[0]), "0.00");
  EXPECT_EQ(expense_marks(m)[3], true);  // April: 1,000.00 spent, 400.00 received
  EXPECT_EQ(expense_marks(m)[2], false);

  // In the cash-book mode the result is built from the entries.
  Record s;
  s.set("SO_TOTAL", false);
  const RuralResult r = CALCRUR(s, properties, {}, entries, true, D("0"));
  EXPECT_EQ(S(r.I4R_01), "5400.00");
  EXPECT_EQ(S(r.I4R_02), "1150.00");
  std::vector<Record*> rows = {&properties[0], &properties[1]};
  write_rural(r, s, rows);
  EXPECT_EQ(S(properties[1].money("VALITR")), "150.00");
  EXPECT_EQ(S(s.money("I3_03OR")), "5000.00");
}

TEST(RuralResult, HerdMovementTotals) {
  Record s;
  // Cattle: 100 + 20 bought + 30 born − 5 lost − 40 sold = 105.
  for (auto [field, n] : {std::pair{"I7_1B", 100}, {"I7_2B", 20}, {"I7_3B", 30}, {"I7_4B", 5}, {"I7_5B", 40},
                          {"I7_1S", 10}, {"I7_5S", 15}, {"I7_1V1", 7}, {"I7_3V1", 3}})
    s.set_number(field, n);
  const Herd h = herd_totals(s);
  EXPECT_EQ(h.final_stock[0], 105);
  EXPECT_EQ(h.final_stock[1], -5);  // pigs: more sold than held
  EXPECT_TRUE(h.negative[1]);
  EXPECT_FALSE(h.negative[0]);
  EXPECT_EQ(h.final_stock[4], 10);
}

TEST(RuralResult, BothActivitiesTotalledWithTheirDebts) {
  // Brazil: taxable 30,000.00, debts 50,000.00 → 30,000.00. Abroad: receipts of
  // US$ 10,000.00 less 4,000.00 at 1.00 per dollar of the property, at the office's
  // 2.6556: US$ 6,000.00 = 15,933.60; option 20% = US$ 2,000.00 = 5,311.20.
  Record debt;
  debt.set_money("I9R_2", M("50000"));
  debt.set_money("I9R_3", M("30000"));
  debt.set_money("I9R_4", M("20000"));
  const RuralResult brazil = CALCRUR(summary("100000", "60000", "10000", false), {}, {debt}, {}, true, D("0"));
  EXPECT_EQ(S(brazil.debts.paid), "20000.00");
  Record property;
  property.set_number("RECEXT", D("10000"));
  property.set_number("DESEXT", D("4000"));
  property.set_number("VALUSE", D("1"));
  Record abroad_summary;
  abroad_summary.set_text("OPT_20E", "N");
  const RuralResult abroad = CALCRUR(abroad_summary, {property}, {}, {}, false, D("2.6556"));
  EXPECT_EQ(S(abroad.I4R_01), "6000.00");
  EXPECT_EQ(S(abroad.I4R_03), "15933.60");
  EXPECT_EQ(S(abroad.I4R_06), "5311.20");
  EXPECT_EQ(S(abroad.I4R_07), "15933.60");
  const RuralTotals t = CALC_PREJU(activity_totals(brazil), activity_totals(abroad));
  EXPECT_EQ(S(t.I13_07), "45933.60");
  EXPECT_EQ(S(t.I3_11), "10000.00");
  EXPECT_EQ(S(t.AMORUR), "20000.00");
  EXPECT_EQ(S(t.EMPRUR), "0.00");
  // A property without its dollar rate gives nothing rather than a division by zero.
  property.set_number("VALUSE", D("0"));
  EXPECT_EQ(abroad_property(property, D("2.6556")).RESUS.to_string(), "0");
}

}  // namespace
}  // namespace vormel::tax
