// Variable income worked out month by month: losses carried, the earlier years' loss
// absorbed, the day-trade tax with its 1% withheld, the funds at 20%.
#include <gtest/gtest.h>

#include "tax/variable_income.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }
std::string S(Money m) { return m.to_string(); }

// A stored line of a sheet with the given months.
Record line(int sheet, int number, std::vector<std::pair<int, const char*>> months, const char* cpf = "") {
  Record r;
  r.set_number("TIPO_BEM", 4);
  r.set_number("RVAR_NRO", number);
  r.set_text("DAY_TRADE", std::to_string(sheet));
  r.set_text("CPF_DEPE", cpf);
  for (auto [m, value] : months) r.set_money("REC_MES" + std::string(m < 10 ? "0" : "") + std::to_string(m), M(value));
  return r;
}

TEST(VariableIncome, CommonOperationsCarryTheLossToTheNextMonth) {
  // January −1,000.00, February +3,000.00: February's base 2,000.00, tax 15% = 300.00;
  // nothing left to carry into March.
  std::vector<PersonSheets> people = sheets_of({line(1, 1, {{1, "-1000"}, {2, "3000"}})});
  const VariableIncomeYear y = CALC_GRV(people);
  const Sheet& s = people[0].common;
  EXPECT_EQ(S(s.at(15, 2)), "-1000.00");
  EXPECT_EQ(S(s.at(16, 2)), "2000.00");
  EXPECT_EQ(S(s.at(18, 2)), "300.00");
  EXPECT_EQ(S(s.at(27, 2)), "300.00");
  EXPECT_EQ(S(s.at(15, 3)), "0.00");
  EXPECT_EQ(S(y.I4_03), "2000.00");
  EXPECT_EQ(S(y.LUCRRVA), "3000.00");
  EXPECT_EQ(S(y.PREJRVA), "1000.00");
  const auto darfs = operations_darfs(people[0]);
  ASSERT_EQ(darfs.size(), 1u);
  EXPECT_EQ(darfs[0].month, 2);
  EXPECT_EQ(S(darfs[0].to_pay), "300.00");
}

TEST(VariableIncome, EarlierLossesAbsorbedOnceAndNeverCarriedTwice) {
  struct Case {
    const char* name;
    std::vector<Record> rows;
    const char* I3_20, *I4_03, *december_carry;
  } cases[] = {
      // 5,000.00 of earlier years typed positive in January's line 15 is a loss; the
      // year's 3,000.00 absorbs 3,000.00 of it, 2,000.00 goes on.
      {"gains within the loss", {line(1, 15, {{1, "5000"}}), line(1, 1, {{2, "3000"}})}, "3000.00", "0.00",
       "-2000.00"},
      // A loss of the year in November does not undo what February absorbed.
      {"a later loss", {line(1, 15, {{1, "-5000"}}), line(1, 1, {{2, "3000"}, {11, "-2000"}})}, "3000.00", "0.00",
       "-4000.00"},
      // Gains beyond the loss: only the loss is exempt, the rest is the base.
      {"gains beyond", {line(1, 15, {{1, "-5000"}}), line(1, 1, {{3, "8000"}})}, "5000.00", "3000.00", "0.00"},
      // Carries stored in later months (a sheet stored with its computed lines) are
      // computed again, never added to the January loss.
      {"stored carries",
       {line(1, 15, {{1, "-5000"}, {2, "-5000"}, {3, "-2000"}}), line(1, 1, {{2, "3000"}}),
        line(1, 17, {{2, "-2000"}})},
       "3000.00", "0.00", "-2000.00"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PersonSheets> people = sheets_of(c.rows);
    const VariableIncomeYear y = CALC_GRV(people);
    EXPECT_EQ(S(y.I3_20), c.I3_20);
    EXPECT_EQ(S(y.I4_03), c.I4_03);
    EXPECT_EQ(S(people[0].common.at(17, 12)), c.december_carry);
  }
}

TEST(VariableIncome, DayTradeTaxReachesThePaymentFigures) {
  // March: day trade 10,000.00 at 20% = 2,000.00, 100.00 withheld (1%); common
  // operations 4,000.00 at 15% = 600.00. One tax of 2,600.00 less 100.00: 2,500.00 to pay.
  std::vector<PersonSheets> people = sheets_of({line(2, 1, {{3, "10000"}}), line(2, 21, {{3, "100"}, {4, "100"}}),
                                                line(1, 1, {{3, "4000"}}), line(1, 28, {{3, "2500"}})});
  const VariableIncomeYear y = CALC_GRV(people);
  const PersonSheets& p = people[0];
  EXPECT_EQ(S(p.day_trade.at(19, 3)), "2000.00");
  EXPECT_EQ(S(p.common.at(18, 3)), "600.00");
  EXPECT_EQ(S(p.common.at(20, 3)), "2600.00");
  EXPECT_EQ(S(p.common.at(27, 3)), "2500.00");
  EXPECT_EQ(S(p.day_trade.at(27, 3)), "2500.00");
  // April: 100.00 withheld with no tax due is left to compensate, and carried to May.
  EXPECT_EQ(S(p.day_trade.at(23, 4)), "100.00");
  EXPECT_EQ(S(p.day_trade.at(22, 5)), "100.00");
  const auto darfs = operations_darfs(p);
  ASSERT_EQ(darfs.size(), 1u);
  EXPECT_EQ(S(darfs[0].base), "14000.00");
  EXPECT_EQ(S(darfs[0].tax), "2600.00");
  EXPECT_EQ(S(darfs[0].to_pay), "2500.00");
  EXPECT_EQ(S(darfs[0].paid), "2500.00");
  // Taxes borne: 200.00 withheld and 2,500.00 paid; line 03: 14,000.00 − 2,700.00.
  EXPECT_EQ(S(y.I13_47), "2700.00");
  EXPECT_EQ(S(y.I4_03), "11300.00");
}

TEST(VariableIncome, Lei11033WithheldCountedOnceAndCarried) {
  // January gain 1,000.00 (tax 150.00) with 200.00 withheld: 50.00 left, carried to
  // February's 80.00 of tax: 30.00 to pay. The withheld tax is I13_48 only.
  std::vector<PersonSheets> people =
      sheets_of({line(1, 1, {{1, "1000"}, {2, "533.33"}}), line(1, 24, {{1, "200"}})});
  const VariableIncomeYear y = CALC_GRV(people);
  const Sheet& s = people[0].common;
  EXPECT_EQ(S(s.at(26, 1)), "50.00");
  EXPECT_EQ(S(s.at(25, 2)), "50.00");
  EXPECT_EQ(S(s.at(18, 2)), "80.00");  // 533.33 × 15% = 79.9995, as the sheet shows it
  EXPECT_EQ(S(s.at(27, 2)), "30.00");
  EXPECT_EQ(S(y.I13_48), "200.00");
  EXPECT_EQ(S(y.I13_47), "0.00");
  EXPECT_EQ(S(y.I4_03), "1333.33");  // 1,533.33 − 200.00
}

TEST(VariableIncome, RealEstateFundsMonth) {
  // January −500.00, February 2,500.00: base 2,000.00, tax 20% = 400.00, paid 400.00.
  std::vector<PersonSheets> people = sheets_of({line(3, 1, {{1, "-500"}, {2, "2500"}}), line(3, 6, {{2, "400"}})});
  const VariableIncomeYear y = CALC_GRV(people);
  const Sheet& f = people[0].funds;
  EXPECT_EQ(S(f.at(2, 2)), "-500.00");
  EXPECT_EQ(S(f.at(3, 2)), "2000.00");
  EXPECT_EQ(S(f.at(5, 2)), "400.00");
  EXPECT_EQ(S(y.I13_47), "400.00");
  EXPECT_EQ(S(y.I4_03), "1600.00");
  ASSERT_EQ(funds_darfs(people[0]).size(), 1u);
}

TEST(VariableIncome, EachPersonHasSheetsOfHisOwn) {
  // The dependant's loss does not offset the holder's gain.
  std::vector<PersonSheets> people =
      sheets_of({line(1, 1, {{1, "-3000"}}, "12345678909"), line(1, 1, {{2, "2000"}})});
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[0].CPF_DEPE, "");
  const VariableIncomeYear y = CALC_GRV(people);
  EXPECT_EQ(S(y.I4_03), "2000.00");
  // Only the lines with a month not zero are stored.
  const auto rows = GRAVA_RV(people[0].common, 1, "11144477735", "");
  for (const Record& r : rows) EXPECT_NE(r.integer("RVAR_NRO"), 15);
  EXPECT_EQ(rows.front().integer("RVAR_NRO"), 1);
}

}  // namespace
}  // namespace vormel::tax
