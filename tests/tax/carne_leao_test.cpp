// The monthly carnê-leão worked by hand: the two tables of 2015, dependants, booklet
// social security and alimony deducted, livro-caixa carried to the following months,
// income from abroad, dated entries, the typed and imported tables kept, the inverse
// computation, and the unpaid difference corrected to a payment date.
#include <gtest/gtest.h>

#include "tax/carne_leao.h"
#include "tax/computation.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }
core::Date D(int d, int m, int y) { return *core::Date::from_ymd(y, m, d); }
std::string mm(int m) { return (m < 10 ? "0" : "") + std::to_string(m); }

// A holder (and dependants) with carnê-leão entry rows, in filling mode 1.
struct Client {
  DeclarationData d;
  Client() {
    d.vars.set_text("CPF", "11144477735");
    d.vars.set_number("CAL_AUTO", 1);
    d.vars.set("SO_REC", false);
    d.vars.set_text("USAPADRAO", "N");
    d.today = D(15, 3, 2016);
  }
  // An entry row of kind F, E, L, P or I with an amount in one month.
  Record& entry(const char* kind, int month, const char* amount, const std::string& dependant = "") {
    Record r;
    r.set_text("I1_1", kind);
    r.set_text("I1_11", dependant.empty() ? "S" : "N");
    r.set_text("I1_8", dependant);
    for (int m = 1; m <= 12; ++m) r.set_money("I1_4" + mm(m), m == month ? M(amount) : Money());
    r.set_money("I1_4", M(amount));
    d.income.push_back(r);
    return d.income.back();
  }
  void dependant(const std::string& cpf) {
    Record r;
    r.set_number("CODIDEPEN", 21);
    r.set_text("CPFDEPEN", cpf);
    d.dependants.push_back(r);
  }
  void alimony(int month, const char* amount) {
    Record r;
    r.set_number("I6_3", 30);
    r.set_money("I6_4", M(amount));
    for (int m = 1; m <= 12; ++m) r.set_money("I6_4" + mm(m), m == month ? M(amount) : Money());
    d.payments.push_back(r);
  }
  const Record& table(const std::string& dependant = "") {
    for (const Record& r : d.monthly)
      if (r.text("CPFDEPEN") == dependant) return r;
    static const Record none;
    return none;
  }
};

Money cell(const Record& t, int column, int month) { return t.money(monthly_field(column, month)); }

struct MonthCase {
  const char* name;
  int month;
  const char* income;   // from individuals
  const char* abroad;
  const char* security;  // booklet social security
  const char* alimony;
  int dependants;
  const char* deductions;  // column 4
  const char* due;         // column 6
};

TEST(CarneLeao, DueOfAMonthWithItsDeductions) {
  // clang-format off
  const MonthCase cases[] = {
      // January, first table: 500 + 300 + 2 × 179.71 = 1,159.42; base 5,000 − 1,159.42 =
      // 3,840.58 (22.5% bracket): 3,840.58 × 22.5% = 864.13 − 602.96 = 261.17.
      {"january", 1, "5000", "0", "500", "300", 2, "1159.42", "261.17"},
      // April, second table: 500 + 300 + 2 × 189.59 = 1,179.18; base 3,820.82 (22.5%):
      // 859.68 − 636.13 = 223.55.
      {"april", 4, "5000", "0", "500", "300", 2, "1179.18", "223.55"},
      // March, 300.00 of income: the 359.42 of two dependants is not deducted (it is more
      // than the income); base 300 is exempt.
      {"march below the dependants", 3, "300", "0", "0", "0", 2, "0", "0"},
      // April, 400.00: the 379.18 is deducted; base 20.82, exempt.
      {"april above the dependants", 4, "400", "0", "0", "0", 2, "379.18", "0"},
      // Income from abroad only, April: base 3,000 (15%): 450.00 − 354.80 = 95.20.
      {"abroad", 4, "0", "3000", "0", "0", 0, "0", "95.20"},
      // Both, December: 1,000 + 2,000 − 100 = 2,900 (15%): 435.00 − 354.80 = 80.20.
      {"individuals and abroad", 12, "1000", "2000", "100", "0", 0, "100", "80.20"},
  };
  // clang-format on
  for (const MonthCase& c : cases) {
    Client client;
    if (M(c.income) > Money()) client.entry("F", c.month, c.income);
    if (M(c.abroad) > Money()) client.entry("E", c.month, c.abroad);
    if (M(c.security) > Money()) client.entry("P", c.month, c.security);
    if (M(c.alimony) > Money()) client.alimony(c.month, c.alimony);
    for (int i = 0; i < c.dependants; ++i) client.dependant(i == 0 ? "52998224725" : "39053344705");
    Computation(client.d).CALC(1);
    const Record& t = client.table();
    EXPECT_EQ(cell(t, 4, c.month), M(c.deductions)) << c.name;
    EXPECT_EQ(cell(t, 6, c.month), M(c.due)) << c.name;
    EXPECT_EQ(cell(t, 6, 13), M(c.due)) << c.name;
  }
}

TEST(CarneLeao, LivroCaixaAboveTheIncomeIsCarriedToTheFollowingMonths) {
  Client c;
  // January: income 3,000, expenses 4,500: 3,000 deducted, 1,500 carried; no tax.
  // February: income 4,000, no expenses: 4,000 − 1,500 = 2,500 (7.5%): 187.50 − 134.08 =
  // 53.42 (without the carry it would be 4,000: 900.00 − 602.96 = 297.04).
  // November: income 1,000, expenses 2,000: 1,000 carried to December.
  // December: income 2,500 − 1,000 = 1,500, exempt. The year's expenses stay 6,500.
  c.entry("F", 1, "3000");
  c.entry("L", 1, "4500");
  c.entry("F", 2, "4000");
  c.entry("F", 11, "1000");
  c.entry("L", 11, "2000");
  c.entry("F", 12, "2500");
  Computation(c.d).CALC(1);
  const Record& t = c.table();
  EXPECT_EQ(cell(t, 6, 1), Money());
  EXPECT_EQ(cell(t, 6, 2), M("53.42"));
  EXPECT_EQ(cell(t, 6, 11), Money());
  EXPECT_EQ(cell(t, 6, 12), Money());
  EXPECT_EQ(cell(t, 6, 13), M("53.42"));
  EXPECT_EQ(cell(t, 3, 13), M("6500"));
  EXPECT_EQ(livro_caixa_of(t, 1).carried, M("1500"));
  EXPECT_EQ(livro_caixa_of(t, 2).deducted, M("1500"));
  EXPECT_EQ(livro_caixa_of(t, 12).carried, Money());
  // A month typed again carries on: January's expenses lowered to 3,000 leave February
  // with its whole 4,000 taxed.
  Record typed = t;
  typed.set_money(monthly_field(3, 1), M("3000"));
  VE_LEAO(typed, 1);
  EXPECT_EQ(cell(typed, 6, 2), M("297.04"));
}

TEST(CarneLeao, TheYearsLinesAndTheDependantsTables) {
  Client c;
  c.dependant("52998224725");
  // Holder: January 3,000 less one dependant: 3,000 − 179.71 = 2,820.29 (15% bracket:
  // 423.04 − 335.03 = 88.01), paid 80.00. The dependant: April 2,000 (7.5%):
  // 150.00 − 142.80 = 7.20, paid 7.20.
  c.entry("F", 1, "3000").set_text("I1_41", "A");
  c.entry("I", 1, "80");
  c.entry("F", 4, "2000", "52998224725");
  c.entry("I", 4, "7.20", "52998224725");
  Computation computation(c.d);
  computation.CALC(1);
  EXPECT_EQ(cell(c.table(), 6, 1), M("88.01"));
  EXPECT_EQ(cell(c.table("52998224725"), 6, 4), M("7.20"));
  EXPECT_EQ(c.d.vars.money("I13_03"), M("3000"));
  EXPECT_EQ(c.d.vars.money("I13_04"), M("2000"));
  EXPECT_EQ(c.d.vars.money("TOTALUGT"), M("3000"));
  EXPECT_EQ(c.d.vars.money("NTOTDEP"), M("179.71"));
  // The larger of due and paid counts (SO_REC false); with SO_REC the paid amount.
  computation.CALC_LEAOTOTAL();
  EXPECT_EQ(c.d.vars.money("I13_29"), M("88.01"));
  EXPECT_EQ(c.d.vars.money("I13_30"), M("7.20"));
  c.d.vars.set("SO_REC", true);
  computation.CALC_LEAOTOTAL();
  EXPECT_EQ(c.d.vars.money("I13_29"), M("80"));
}

TEST(CarneLeao, DatedEntriesCountInTheMonthOfTheirDate) {
  Client c;
  c.d.vars.set_number("CAL_AUTO", 3);
  // Whatever monthly values the row held, a row dated 15/07/2015 counts in July only;
  // one without a date not at all.
  Record& dated = c.entry("F", 3, "2500");
  dated.set("DT_LC", D(15, 7, 2015));
  c.entry("F", 5, "9999");
  Computation(c.d).CALC(1);
  EXPECT_EQ(cell(c.table(), 1, 7), M("2500"));
  EXPECT_EQ(cell(c.table(), 1, 3), Money());
  EXPECT_EQ(cell(c.table(), 1, 13), M("2500"));
}

// A total kept without its months (typed before the months were asked for, or converted
// from the livro-caixa program) counts in the month of its date, else in December: the
// tax never leaves a stored amount out.
TEST(CarneLeao, ATotalWithoutItsMonthsCountsInTheMonthOfItsDate) {
  Client c;
  Record& dated = c.entry("F", 0, "1500");
  dated.set("DT_LC", D(10, 6, 2015));
  c.entry("F", 0, "700");
  c.entry("L", 0, "200").set("DT_LC", D(1, 6, 2015));
  Computation(c.d).CALC(1);
  EXPECT_EQ(cell(c.table(), 1, 6), M("1500"));
  EXPECT_EQ(cell(c.table(), 1, 12), M("700"));
  EXPECT_EQ(cell(c.table(), 1, 13), M("2200"));
  EXPECT_EQ(c.d.vars.money("I13_03"), M("2200"));
  EXPECT_EQ(c.d.vars.money("I13_18"), M("200"));
}

TEST(CarneLeao, TypedAndImportedTablesAreKept) {
  // Mode 2: the typed table stands, rows or not, and its due with it.
  Client typed;
  typed.d.vars.set_number("CAL_AUTO", 2);
  typed.entry("F", 1, "9000");
  Record& grid = typed.d.monthly.emplace_back();
  grid.set_text("CPFDEPEN", "");
  grid.set_money("I2_101", M("3000"));
  grid.set_money("I2_601", M("115.00"));
  Computation(typed.d).CALC(1);
  EXPECT_EQ(cell(typed.table(), 1, 1), M("3000"));
  EXPECT_EQ(cell(typed.table(), 6, 1), M("115.00"));
  EXPECT_EQ(typed.d.vars.money("I13_03"), M("3000"));
  // Mode 1 with a table but no entry rows (one imported): kept as it is.
  Client imported;
  Record& table = imported.d.monthly.emplace_back();
  table.set_text("CPFDEPEN", "");
  table.set_money("I2_501", M("150"));
  Computation(imported.d).CALC(1);
  EXPECT_EQ(cell(imported.table(), 5, 1), M("150"));
  // Its person with a row: rebuilt from the rows.
  imported.entry("I", 2, "60");
  Computation(imported.d).CALC(1);
  EXPECT_EQ(cell(imported.table(), 5, 1), Money());
  EXPECT_EQ(cell(imported.table(), 5, 2), M("60"));
}

TEST(CarneLeao, InverseComputationFindsTheIncomeOfThePaidTax) {
  Record t;
  // April, 95.20 paid: (95.20 + 354.80) ÷ 15% = 3,000.00 in the 15% bracket; with 500.00
  // of livro-caixa and deductions the income is 3,500.00, less 1,000.00 from abroad.
  t.set_money(monthly_field(5, 4), M("95.20"));
  t.set_money(monthly_field(3, 4), M("200"));
  t.set_money(monthly_field(4, 4), M("300"));
  t.set_money(monthly_field(2, 4), M("1000"));
  EXPECT_EQ(income_for_paid(t, 4), M("2500"));
  // January, 548.85 paid: (548.85 + 826.15) ÷ 27.5% = 5,000.00.
  Record jan;
  jan.set_money(monthly_field(5, 1), M("548.85"));
  EXPECT_EQ(income_for_paid(jan, 1), M("5000"));
  EXPECT_FALSE(income_for_paid(Record(), 1).has_value());
}

TEST(CarneLeao, DueDatesAndLatePayments) {
  EXPECT_EQ(carne_leao_due_date(1), D(27, 2, 2015));
  EXPECT_EQ(carne_leao_due_date(3), D(30, 4, 2015));
  EXPECT_EQ(carne_leao_due_date(6), D(31, 7, 2015));
  EXPECT_EQ(carne_leao_due_date(11), D(30, 12, 2015));
  EXPECT_EQ(carne_leao_due_date(12), D(29, 1, 2016));

  std::vector<SelicMonth> rates;
  for (int ym = 201501; ym <= 201604; ym = ym % 100 == 12 ? ym + 89 : ym + 1)
    rates.push_back({ym, *core::Decimal::parse("1.00")});
  struct Case {
    const char* name;
    const char* amount;
    core::Date due, payment;
    const char* fine;
    const char* interest;
  };
  const Case cases[] = {
      // 427 days late: the fine stops at 20% = 30.00; interest 1% + 13 months (March 2015
      // to March 2016) of 1.00% = 14% = 21.00.
      {"january paid in april 2016", "150", D(27, 2, 2015), D(29, 4, 2016), "30.00", "21.00"},
      // November's, due 30/12/2015, paid 29/01/2016: 30 days × 0.33% = 9.90% = 99.00; the
      // payment month's 1% only = 10.00.
      {"november paid in january", "1000", D(30, 12, 2015), D(29, 1, 2016), "99.00", "10.00"},
      // The day after the due date, the same month: one day of fine, no interest.
      {"a day late", "1000", D(27, 2, 2015), D(28, 2, 2015), "3.30", "0"},
      // On the due date: nothing.
      {"on time", "1000", D(27, 2, 2015), D(27, 2, 2015), "0", "0"},
  };
  for (const Case& c : cases) {
    const LatePayment p = late_payment(M(c.amount), c.due, c.payment, rates);
    EXPECT_EQ(p.fine, M(c.fine)) << c.name;
    EXPECT_EQ(p.interest, M(c.interest)) << c.name;
    EXPECT_EQ(p.total, M(c.amount) + M(c.fine) + M(c.interest)) << c.name;
    EXPECT_EQ(p.missing_month, 0) << c.name;
  }
  // A month the table lacks is named, never taken as nothing.
  std::vector<SelicMonth> gap = rates;
  std::erase_if(gap, [](const SelicMonth& m) { return m.year_month == 201507; });
  EXPECT_EQ(late_payment(M("150"), D(27, 2, 2015), D(29, 4, 2016), gap).missing_month, 201507);

  // The corrected column: January's 150.00 due, nothing paid.
  Record t;
  t.set_money(monthly_field(6, 1), M("150"));
  t.set_money(monthly_field(6, 2), M("50"));
  t.set_money(monthly_field(5, 2), M("50"));
  EXPECT_EQ(CORR_DARF(t, D(29, 4, 2016), rates), 0);
  EXPECT_EQ(cell(t, 7, 1), M("201.00"));
  EXPECT_EQ(cell(t, 7, 2), Money());
  EXPECT_EQ(cell(t, 7, 13), M("201.00"));
  EXPECT_EQ(CORR_DARF(t, D(29, 4, 2016), gap), 201507);
  EXPECT_EQ(cell(t, 7, 1), Money());
}

}  // namespace
}  // namespace vormel::tax
