// The detail lists of the balance against the balance's own lines, the shares without a
// division by zero, and the totals the full recomputation adds.
#include <gtest/gtest.h>

#include "core/cp850.h"
#include "tax/balance_details.h"
#include "tax/computation.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }

Record payment(int code, const char* amount) {
  Record r;
  r.set_number("I6_3", code);
  r.set_money("I6_4", M(amount));
  return r;
}

DeclarationData declaration(const char* model) {
  DeclarationData d;
  d.vars.set_text("USAPADRAO", model);
  d.vars.set_number("CAL_AUTO", 1);
  Record salary;
  salary.set_text("I1_1", "J");
  salary.set_money("I1_4", M("60000"));
  salary.set_money("I1_5", M("3000"));
  salary.set_money("I1_6", M("5000"));
  d.income.push_back(salary);
  for (auto [code, amount] : std::vector<std::pair<int, const char*>>{
           {10, "1500.25"}, {55, "300.10"}, {70, "1000"}, {71, "120"}, {72, "50"}, {80, "99.99"}, {90, "10"},
           {98, "25"}, {99, "7.77"}, {50, "1000"}})
    d.payments.push_back(payment(code, amount));
  return d;
}

Money total_of(const std::vector<DetailRow>& rows) { return rows.back().value; }

TEST(BalanceDetails, TheExpensesListAddsUpToTheBalancesDeclaredExpensesInEveryModel) {
  for (const char* model : {"N", "S"}) {
    for (const char* only_discount : {"S", "N"}) {
      DeclarationData d = declaration(model);
      d.vars.set_text("SO_SIMPLES", only_discount);
      Computation(d).BALANCO();
      const auto rows = B_DETAL(9, d);
      ASSERT_FALSE(rows.empty());
      Money items;
      for (size_t i = 0; i + 1 < rows.size(); ++i) items += rows[i].value;
      EXPECT_EQ(total_of(rows), items);
      // The household rows are what only the balance counts.
      EXPECT_EQ(d.vars.money("NADVOGADO") + d.vars.money("NALUGUEL") + d.vars.money("NADMINS") +
                    d.vars.money("NCORRETOR") + d.vars.money("NDOABENS") + d.vars.money("NAJUSTE") +
                    d.vars.money("NPARTIDO") + d.vars.money("NOUTROS"),
                d.vars.money("DESPSIMP"));
      if (std::string(model) == "S" && std::string(only_discount) == "S") {
        EXPECT_EQ(total_of(rows), d.vars.money("NDESPDECL")) << "discount and household rows";
      }
    }
  }
  DeclarationData complete = declaration("N");
  Computation(complete).BALANCO();
  // The domestic employee's year: the contribution and the salary it stands for.
  EXPECT_EQ(complete.vars.money("NTOTEMPREG"), M("9333.33"));
  EXPECT_EQ(complete.vars.money("NCORRETOR"), M("-50"));
}

TEST(BalanceDetails, TaxesPaidAddUpToTheBalancesLineAndTheSimplifiedModelCountsNothingAbroad) {
  for (const char* model : {"N", "S"}) {
    DeclarationData d = declaration(model);
    d.vars.set_money("I13_32", M("100"));  // typed for the complete model
    d.vars.set_money("I13_46", M("450"));
    Computation(d).BALANCO();
    const auto rows = B_DETAL(8, d);
    EXPECT_EQ(total_of(rows), d.vars.money("I13_35") + d.vars.money("I13_46") + d.vars.money("I13_47") +
                                  d.vars.money("I13_48"))
        << model;
  }
}

TEST(BalanceDetails, ListsWithNothingToShowAndThePatrimonialVariation) {
  DeclarationData empty;
  empty.vars.set_text("USAPADRAO", "N");
  Computation(empty).BALANCO();
  for (int list : {1, 2, 3, 4, 5, 6, 8}) EXPECT_TRUE(B_DETAL(list, empty).empty()) << list;

  DeclarationData d;
  d.vars.set_text("USAPADRAO", "N");
  Record asset, debt;
  asset.set_money("I7_3", M("1000"));
  asset.set_money("I7_4", M("5000"));
  debt.set_money("I8_3", M("300"));
  debt.set_money("I8_4", M("100"));
  debt.set_money("I8_7", M("200"));
  d.assets.push_back(asset);
  d.debts.push_back(debt);
  Computation(d).BALANCO();
  const auto rows = B_DETAL(7, d);
  ASSERT_EQ(rows.size(), 7u);
  // (5,000 + 300) − (1,000 + 100): the 200 paid on the debt is its fall from 300 to 100,
  // already counted once.
  EXPECT_EQ(total_of(rows), M("4200"));
  EXPECT_EQ(total_of(rows), rows[4].value + rows[5].value);  // the two variations shown
  // The totals the full recomputation keeps for the lists and the printout.
  EXPECT_EQ(d.vars.money("I13_39"), M("1000"));
  EXPECT_EQ(d.vars.money("I13_40"), M("5000"));
  EXPECT_EQ(d.vars.money("I13_41"), M("300"));
  EXPECT_EQ(d.vars.money("I13_42"), M("100"));
  EXPECT_EQ(d.vars.money("I13_51"), M("200"));
  EXPECT_EQ(d.vars.money("AMORT"), M("200"));
  EXPECT_EQ(d.vars.money("I10_1"), M("4200"));
}

// The list behind "Aumento Patrimonial" (and "Redução Patrimonial") totals the figure the
// balance counts, whatever was paid on the debts in the year.
TEST(BalanceDetails, ThePatrimonialVariationListTotalsTheBalancesFigure) {
  struct Case {
    const char* name;
    const char *assets_start, *assets_end, *debt_start, *debt_end, *paid;
    const char *variation, *increase, *reduction;
  } cases[] = {
      // Assets up by 7,000.00 and a debt of 10,000.00 paid down to 2,000.00 (8,000.00
      // paid): the net worth grew by 15,000.00.
      {"debt paid", "20000", "27000", "10000", "2000", "8000", "15000", "15000", "0"},
      // A loan of 5,000.00 taken and 1,000.00 of it paid back, spent on a car of 4,000.00:
      // the net worth did not move.
      {"loan spent", "0", "4000", "0", "4000", "1000", "0", "0", "0"},
      // Assets of 5,000.00 gone, 2,000.00 of them on the debt: the net worth fell by
      // 3,000.00.
      {"assets down", "10000", "5000", "3000", "1000", "2000", "-3000", "0", "3000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeclarationData d;
    d.vars.set_text("USAPADRAO", "N");
    Record asset, debt;
    asset.set_money("I7_3", M(c.assets_start));
    asset.set_money("I7_4", M(c.assets_end));
    debt.set_money("I8_3", M(c.debt_start));
    debt.set_money("I8_4", M(c.debt_end));
    debt.set_money("I8_7", M(c.paid));
    d.assets.push_back(asset);
    d.debts.push_back(debt);
    Computation(d).BALANCO();
    EXPECT_EQ(total_of(B_DETAL(7, d)), M(c.variation));
    EXPECT_EQ(d.vars.money("I10_1"), M(c.increase));
    EXPECT_EQ(d.vars.money("I10_2"), M(c.reduction));
  }
}

TEST(BalanceDetails, SharesOfAnEmptyTotalAreZero) {
  struct Case {
    const char *part, *whole, *share;
  } cases[] = {{"100", "0", "0"}, {"0", "0", "0"}, {"1234.56", "2484.66", "49.69"}, {"-50", "2484.66", "-2.01"},
               {"1", "3", "33.33"}, {"2", "3", "66.67"}};
  for (const auto& c : cases)
    EXPECT_EQ(share_of(M(c.part), M(c.whole)), *core::Decimal::parse(c.share)) << c.part << " of " << c.whole;
}

TEST(BalanceDetails, TheSpousesOfficialIncomeFollowsItsValues) {
  DeclarationData d;
  d.vars.set_text("USAPADRAO", "N");
  d.vars.set_text("I9_4", "S");
  d.vars.set_text("CONJPAD", "N");
  d.vars.set_money("I13_1C", M("50000"));
  d.vars.set_money("I13_2C", M("1000"));
  d.vars.set_money("I13_3C", M("2000"));
  d.vars.set_money("I13_4C", M("4000"));
  d.vars.set_money("I13_5C", M("500"));
  d.vars.set_money("I9_2", M("1"));  // stale
  Computation(d).BALANCO();
  EXPECT_EQ(d.vars.money("I9_2"), M("49500"));
  EXPECT_EQ(total_of(B_DETAL(5, d)), M("49500"));
  // An official income given without the values (brought from elsewhere) stays.
  DeclarationData given;
  given.vars.set_text("USAPADRAO", "N");
  given.vars.set_money("I9_2", M("700"));
  Computation(given).BALANCO();
  EXPECT_EQ(given.vars.money("I9_2"), M("700"));
}

}  // namespace
}  // namespace vormel::tax
