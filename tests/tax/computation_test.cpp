// Whole declarations computed by hand: both models, the hints, the limits, the quotas,
// the balance and the simulator.
#include <gtest/gtest.h>

#include <memory>

#include "core/cp850.h"
#include "tax/computation.h"
#include "tax/simulator.h"

namespace vormel::core {
void PrintTo(const Money& m, std::ostream* os) { *os << m.to_string(); }
}  // namespace vormel::core

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }

// A declaration built line by line.
struct Builder {
  DeclarationData d;
  Builder() {
    // The rows handed out by reference stay where they are.
    d.income.reserve(32);
    d.payments.reserve(32);
    d.dependants.reserve(32);
    d.monthly.reserve(32);
    d.today = *core::Date::from_ymd(2016, 3, 15);
    d.vars.set_text("USAPADRAO", "N");
    d.vars.set_number("CAL_AUTO", 1);
  }
  Record& income(const char* kind, const char* amount, const char* withheld = "0", const char* inss = "0") {
    Record r;
    r.set_text("I1_1", kind);
    r.set_text("I1_11", std::string(kind) == "D" ? "N" : "S");
    r.set_money("I1_4", M(amount));
    r.set_money("I1_5", M(withheld));
    r.set_money("I1_6", M(inss));
    d.income.push_back(r);
    return d.income.back();
  }
  Record& payment(int code, const char* amount, int person = 0, const char* part = "0") {
    Record r;
    r.set_number("I6_3", code);
    r.set_money("I6_4", M(amount));
    r.set_money("I6_5", M(part));
    r.set_number("I6_6", person);
    d.payments.push_back(r);
    return d.payments.back();
  }
  void dependant(int code = 21) {
    Record r;
    r.set_number("CODIDEPEN", code);
    d.dependants.push_back(r);
  }
  Record& monthly(const std::string& cpf = "") {
    Record r;
    r.set_text("CPFDEPEN", cpf);
    d.monthly.push_back(r);
    return d.monthly.back();
  }
  Record& vars() { return d.vars; }
  // Computes as the batch does and returns the declaration's variables.
  Record& compute(bool simplified = false) {
    d.vars.set_text("USAPADRAO", simplified ? "S" : "N");
    Computation c(d);
    c.BALANCO();
    last_hint_simplified = c.simplified_is_better();
    last_hint_complete = c.complete_is_better();
    notices = c.notices();
    return d.vars;
  }
  bool last_hint_simplified = false, last_hint_complete = false;
  std::vector<std::vector<std::string>> notices;
};

TEST(Declaration, SalaryWithSocialSecurityADependantAndEducation) {
  Builder b;
  b.income("J", "60000", "0", "6000");
  b.dependant();
  b.payment(1, "4000");
  Record& complete = b.compute(false);
  EXPECT_EQ(complete.money("I13_08"), M("60000"));
  EXPECT_EQ(complete.money("I13_12"), M("2275.08"));
  EXPECT_EQ(complete.money("I13_13"), M("3561.50"));
  EXPECT_EQ(complete.money("I13_20"), M("48163.42"));
  EXPECT_EQ(complete.money("I13_26"), M("3302.74"));
  EXPECT_EQ(complete.money("DESPADRAO"), Money());
  EXPECT_TRUE(b.last_hint_simplified);  // the simplified model pays 3,265.98
  // Nothing withheld: all to pay, in the most quotas; the first quota takes the cents.
  EXPECT_EQ(complete.money("I13_36"), M("3302.74"));
  EXPECT_EQ(complete.integer("QTD_QUOTA"), 8);
  EXPECT_EQ(complete.money("I13_37"), M("412.84"));
  EXPECT_EQ(complete.money("QUOTA1"), M("412.86"));

  Record& simple = b.compute(true);
  EXPECT_EQ(simple.money("DESPADRAO"), M("12000"));
  EXPECT_EQ(simple.money("I13_20"), M("48000"));
  EXPECT_EQ(simple.money("I13_26"), M("3265.98"));
  EXPECT_FALSE(b.last_hint_complete);
}

// A batch computes declaration after declaration: nothing of one (the other model's run
// included) shows in the next.
TEST(Declaration, TheSameFiguresAloneAndAfterALargerDeclaration) {
  auto salary = [] {
    auto b = std::make_unique<Builder>();
    b->income("J", "60000", "0", "6000");
    b->dependant();
    b->payment(1, "4000");
    return b;
  };
  auto larger = std::make_unique<Builder>();
  for (int i = 0; i < 5; ++i) larger->income("J", "90000", "12000", "5000");
  larger->income("D", "30000", "1000");
  larger->dependant();
  larger->payment(1, "9000", 0, "100");
  larger->vars().set_text("NOME", std::string(60, 'N'));
  larger->vars().set_money("EXTRA_ONLY_HERE", M("1.23"));

  auto alone = salary();
  Computation once(alone->d);
  once.BALANCO();
  Computation(larger->d).BALANCO();
  auto after = salary();
  Computation again(after->d);
  again.BALANCO();
  EXPECT_EQ(after->d.vars.values(), alone->d.vars.values());
  EXPECT_FALSE(after->d.vars.has("EXTRA_ONLY_HERE"));
  EXPECT_EQ(after->d.payments.front().money("I6_5"), alone->d.payments.front().money("I6_5"));
  for (auto figures : {&Computation::complete_figures, &Computation::simplified_figures}) {
    EXPECT_EQ((again.*figures)().I13_20, (once.*figures)().I13_20);
    EXPECT_EQ((again.*figures)().I13_26, (once.*figures)().I13_26);
    EXPECT_EQ((again.*figures)().IMPPGRE, (once.*figures)().IMPPGRE);
  }
}

TEST(Declaration, EveryDeductionWithItsLimitInBothModels) {
  Builder b;
  b.income("J", "100000", "15000", "5000");
  Record& rra = b.income("A", "10000", "500", "1000");
  rra.set_text("TIPOCR", "S");
  b.payment(10, "8000");    // medical
  b.payment(30, "6000");    // judicial alimony
  b.payment(36, "15000");   // private pension: limited to 12%
  Record& culture = b.payment(40, "2000");
  Record& children = b.payment(39, "500");
  b.payment(50, "1500", 0, "317.80");  // domestic employer
  Record& leao = b.monthly();
  leao.set_money("I2_101", M("3000"));
  leao.set_money("I2_501", M("100"));
  leao.set_money("I2_601", M("115"));
  b.vars().set("SO_REC", false);

  Record& c = b.compute(false);
  EXPECT_EQ(c.money("I13_08"), M("113000"));
  EXPECT_EQ(c.money("I13_09"), M("5000"));
  EXPECT_EQ(c.money("I13_10"), M("1000"));
  EXPECT_EQ(c.money("I13_11"), M("13560"));
  EXPECT_EQ(c.money("I13_14"), M("8000"));
  EXPECT_EQ(c.money("I13_15"), M("6000"));
  EXPECT_EQ(c.money("I13_19"), M("33560"));
  EXPECT_EQ(c.money("I13_20"), M("79440"));
  EXPECT_EQ(c.money("I13_21"), M("11543.30"));
  EXPECT_EQ(c.money("I13_22"), M("692.59"));  // 6% of the tax, all taken by code 40
  EXPECT_EQ(culture.money("I6_5"), M("1307.41"));
  EXPECT_EQ(children.money("I6_5"), M("500"));  // nothing left for the children's fund
  EXPECT_EQ(c.money("I13_23"), M("10850.71"));
  EXPECT_EQ(c.money("I13_24"), M("1182.20"));
  EXPECT_EQ(c.money("I13_26"), M("9668.51"));
  EXPECT_EQ(c.money("I13_27"), M("15500"));
  EXPECT_EQ(c.money("I13_29"), M("115"));  // the larger of paid and due
  EXPECT_EQ(c.money("I13_35"), M("15615"));
  EXPECT_EQ(c.money("IMPPGRE"), M("-5946.49"));
  EXPECT_EQ(c.money("I13_38"), M("5946.49"));
  EXPECT_EQ(c.integer("QTD_QUOTA"), 0);

  Record& s = b.compute(true);
  EXPECT_EQ(s.money("DESPADRAO"), M("16754.34"));
  EXPECT_EQ(s.money("I13_20"), M("96245.66"));
  EXPECT_EQ(s.money("I13_26"), M("16164.85"));
  EXPECT_EQ(s.money("I13_22"), Money());
  EXPECT_EQ(culture.money("I6_5"), M("2000"));  // no incentives in the simplified model
  EXPECT_EQ(s.money("IMPPGRE"), M("549.85"));
  EXPECT_TRUE(b.last_hint_complete);

  b.vars().set("SO_REC", true);  // only what was paid counts as carnê-leão
  EXPECT_EQ(b.compute(false).money("I13_29"), M("100"));
}

TEST(Declaration, IncomeReceivedCumulativelyTaxedApart) {
  Builder b;
  Record& rra = b.income("A", "60000", "0", "6000");
  rra.set_text("TIPOCR", "N");
  rra.set_number("I1_21", 20);
  rra.set_text("I1_36", "12");
  Computation(b.d).CALC_RAA(rra, 1);
  EXPECT_EQ(rra.money("I1_20"), M("1194.00"));  // 59.70 a month for 20 months
  Record& c = b.compute(false);
  EXPECT_EQ(c.money("I4_05"), M("54000"));
  EXPECT_EQ(c.money("I13_25"), M("1194.00"));
  EXPECT_EQ(c.money("I13_26"), M("1194.00"));
  EXPECT_EQ(c.money("I13_08"), Money());

  Record incomplete;
  incomplete.set_text("TIPOCR", "N");
  DeclarationData empty;
  Computation check(empty);
  EXPECT_FALSE(check.CALC_RAA(incomplete, 1));
  EXPECT_EQ(core::cp850::to_utf8(check.notices().at(0).at(0)), "É necessário informar a quantidade de meses");
}

TEST(Declaration, IncomeReceivedCumulativelyByTheCumulativeTable) {
  // The monthly table of the month of receipt, its limits and deductions times the
  // months, on the whole base; truncated once. Dividing the base by the months and
  // truncating the monthly base and the monthly tax (the "per month" figure) loses cents.
  struct Case {
    const char *income, *inss, *alimony, *months, *month, *tax, *per_month;
  } cases[] = {
      // 54,000 over 20 months in December: 54,000 × 7.5% − 20 × 142.80 = 1,194.00.
      {"60000", "6000", "0", "20", "12", "1194.00", "1194.00"},
      // Base 50,012.50 over 12.5 months in June: 15% up to 3,751.05 × 12.5 = 46,888.125, so
      // 22.5%: 11,252.8125 − 636.13 × 12.5 (7,951.625) = 3,301.1875 → 3,301.18.
      // Per month: 4,001.00 → 264.095 → 264.09 × 12.5 = 3,301.125 → 3,301.12.
      {"56012.50", "5000", "1000", "12.5", "06", "3301.18", "3301.12"},
      // Base 30,001.25 over 12.5 months in February (first table): 7.5% up to
      // 2,679.29 × 12.5 = 33,491.125: 2,250.09375 − 134.08 × 12.5 (1,676.00) → 574.09.
      // Per month: 2,400.10 → 45.9275 → 45.92 × 12.5 = 574.00.
      {"30001.25", "0", "0", "12.5", "02", "574.09", "574.00"},
      // Just above the exempt limit 1,787.77 × 12.5 = 22,347.125: 1,676.04 − 1,676.00.
      // Per month: 1,787.77 → exempt.
      {"22347.20", "0", "0", "12.5", "02", "0.04", "0.00"},
      {"22347.12", "0", "0", "12.5", "02", "0.00", "0.00"},
      // 27.5% over 12.5 months in April: 27,500.00 − 869.36 × 12.5 = 16,633.00.
      {"100000", "0", "0", "12.5", "04", "16633.00", "16633.00"},
  };
  for (const auto& c : cases) {
    Builder b;
    Record& rra = b.income("A", c.income, "0", c.inss);
    rra.set_money("I1_12", M(c.alimony));
    rra.set_text("TIPOCR", "N");
    rra.set_number("I1_21", *core::Decimal::parse(c.months));
    rra.set_text("I1_36", c.month);
    EXPECT_TRUE(Computation(b.d).CALC_RAA(rra, 1));
    EXPECT_EQ(rra.money("I1_20"), M(c.tax)) << c.income << " over " << c.months << " (per month " << c.per_month << ")";
  }

  // A row that holds no tax (brought in by an import) or the tax of an older rule is
  // worked out again by the computation, the batch one too; without its months it
  // keeps what it holds.
  Builder b;
  Record& imported = b.income("A", "56012.50", "0", "5000");
  imported.set_money("I1_12", M("1000"));
  imported.set_text("TIPOCR", "N");
  imported.set_number("I1_21", *core::Decimal::parse("12.5"));
  imported.set_text("I1_36", "06");
  Record& dependants = b.income("A", "10000");
  dependants.set_text("I1_11", "N");
  dependants.set_text("TIPOCR", "N");
  dependants.set_money("I1_20", M("123.45"));
  Record& c = b.compute(false);
  EXPECT_EQ(imported.money("I1_20"), M("3301.18"));
  EXPECT_EQ(c.money("I13_25A"), M("3301.18"));
  EXPECT_EQ(c.money("I13_25B"), M("123.45"));
  EXPECT_EQ(c.money("I13_26"), M("3424.63"));
}

TEST(Declaration, ExemptPortionFromAge65UpToEachPersonsLimit) {
  // Whatever the rows hold, the exempt line takes each person's limit at most (the
  // holder's "J" rows together, each dependant's "D" rows together); what is over it is
  // taxable income from legal entities of its rows.
  struct Row {
    const char* kind;  // "J", or "D" of the dependant 12345678909
    const char *taxable, *age65;
  };
  struct Case {
    const char* name;
    const char *holder_born, *dependant_born;  // yyyymmdd, "" when not given
    std::vector<Row> rows;
    const char *i13_01, *i13_02, *i3_06, *nisendep, *i13_26;
    const char* thirteenth = "0";  // of the portion, in I4_01 + I4_06
  } cases[] = {
      // Turned 65 on 15/03/2015: March to December and the thirteenth,
      // 1,787.77 + 10 × 1,903.98 = 20,827.57. Two sources of 15,000 and 10,000: the
      // excess 4,172.43 is taxable.
      {"65 in March, two sources", "19500315", "", {{"J", "0", "15000"}, {"J", "0", "10000"}},
       "4172.43", "0", "20827.57", "0", "0"},
      // Over 65: 24,403.11 = 3 × 1,787.77 + 10 × 1,903.98. 30,000.00 over two rows, so
      // 5,596.89 is taxable beside the 40,000.00: base 45,596.89,
      // 45,596.89 × 22.5% = 10,259.30 − 7,534.02 = 2,725.28.
      {"over 65, 30,000 in two rows", "19400510", "", {{"J", "40000", "15000"}, {"J", "0", "15000"}},
       "45596.89", "0", "24403.11", "0", "2725.28"},
      {"over 65, within the limit", "19400510", "", {{"J", "40000", "20000"}}, "40000", "0", "20000", "0",
       "1801.74"},
      // 65 on 01/01/2015: the whole year.
      {"65 on the first day of the year", "19500101", "", {{"J", "0", "25000"}}, "596.89", "0", "24403.11", "0",
       "0"},
      // 65 on 31/12/2015: December and the thirteenth, 2 × 1,903.98 = 3,807.96.
      {"65 on the last day of the year", "19501231", "", {{"J", "0", "5000"}}, "1192.04", "0", "3807.96", "0", "0"},
      // 65 only on 01/01/2016: nothing is exempt. Of the 5,000.00 the source granted, the
      // thirteenth's portion (1,903.98) is thirteenth salary, taxed exclusively; the
      // other 3,096.02 is taxable income of the months.
      {"holder 65 only in January of the next year", "19510101", "", {{"J", "0", "5000"}}, "3096.02", "0", "0", "0",
       "0", "1903.98"},
      {"holder without a birth date", "", "", {{"J", "0", "5000"}}, "3096.02", "0", "0", "0", "0", "1903.98"},
      // A dependant under 65 gets nothing: his 5,000.00 is thirteenth and taxable income.
      {"dependant under 65", "19400510", "19800510", {{"D", "1000", "5000"}}, "0", "4096.02", "0", "0", "0",
       "1903.98"},
      {"dependant without a birth date", "19400510", "", {{"D", "0", "5000"}}, "0", "3096.02", "0", "0", "0",
       "1903.98"},
      // Two sources that both granted the portions: each one's thirteenth.
      {"under 65, two sources", "19510101", "", {{"J", "0", "3807.96"}, {"J", "0", "1000"}}, "1903.98", "0", "0",
       "0", "0", "2903.98"},
      // Each person has a limit of his own.
      {"holder and dependant over 65", "19400510", "19450720",
       {{"J", "0", "24000"}, {"D", "0", "20000"}, {"D", "0", "10000"}}, "0", "5596.89", "48403.11", "24403.11",
       "0"},
  };
  for (const auto& c : cases) {
    Builder b;
    if (*c.holder_born) b.vars().set("NASCIMENTO", core::STOD(c.holder_born));
    bool with_dependant = false;
    for (const auto& r : c.rows) {
      Record& row = b.income(r.kind, r.taxable);
      row.set_money("I1_17", M(r.age65));
      with_dependant = with_dependant || std::string(r.kind) == "D";
      if (std::string(r.kind) == "D") row.set_text("I1_8", "12345678909");
    }
    if (with_dependant) {  // with his deduction of 2,275.08 (no tax in these cases anyway)
      Record dep;
      dep.set_number("CODIDEPEN", 11);
      dep.set_text("CPFDEPEN", "12345678909");
      if (*c.dependant_born) dep.set("DATADEPEN", core::STOD(c.dependant_born));
      b.d.dependants.push_back(dep);
    }
    Record& v = b.compute(false);
    EXPECT_EQ(v.money("I13_01"), M(c.i13_01)) << c.name;
    EXPECT_EQ(v.money("I13_02"), M(c.i13_02)) << c.name;
    EXPECT_EQ(v.money("I3_06"), M(c.i3_06)) << c.name;
    EXPECT_EQ(v.money("I13_44"), M(c.i3_06)) << c.name;  // the only exempt line here
    EXPECT_EQ(v.money("NISENDEP"), M(c.nisendep)) << c.name;
    EXPECT_EQ(v.money("I13_26"), M(c.i13_26)) << c.name;
    EXPECT_EQ(v.money("I4_01") + v.money("I4_06"), M(c.thirteenth)) << c.name;
    // Nothing is lost or counted twice: what leaves the exempt line is taxable income or
    // thirteenth salary.
    Money typed;
    for (const auto& r : c.rows) typed += M(r.taxable) + M(r.age65);
    EXPECT_EQ(v.money("I13_01") + v.money("I13_02") + v.money("I3_06") + v.money("I4_01") + v.money("I4_06"), typed)
        << c.name;
  }
}

TEST(Declaration, TaxPaidAbroadCountsUpToWhatTheForeignIncomeAdded) {
  Builder b;
  b.income("J", "50000");
  b.monthly().set_money("I2_201", M("20000"));  // income from abroad in January
  b.vars().set_money("I13_32", M("6000"));
  Record& c = b.compute(false);
  EXPECT_EQ(c.money("I13_49"), M("20000"));
  EXPECT_EQ(c.money("I13_26"), M("8947.30"));
  EXPECT_EQ(c.money("I13_32"), M("5231.32"));  // 8,947.30 with it, 3,715.98 without
  ASSERT_EQ(b.notices.size(), 1u);
  EXPECT_EQ(core::cp850::to_utf8(b.notices[0][0]), "O imposto pago no exterior não pode execeder a diferença");
  b.vars().set_money("I13_32", M("1000"));
  EXPECT_EQ(b.compute(false).money("I13_32"), M("1000"));
  b.d.monthly.clear();  // no foreign income: the field holds nothing
  EXPECT_EQ(b.compute(false).money("I13_32"), Money());
}

TEST(Declaration, FinalAndExitDeclarationsUseThePartialYearTable) {
  Builder b;
  b.income("J", "30000");
  b.vars().set_text("DECFINAL", "S");
  b.vars().set("DATAPARTI", *core::Date::from_ymd(2015, 6, 15));
  EXPECT_EQ(b.compute(false).money("I13_21"), M("3163.47"));

  b.vars().set("DATAPARTI", core::Date());
  b.compute(false);  // no date: the whole year, with the notice
  EXPECT_EQ(b.vars().money("I13_21"), M("562.57"));
  ASSERT_FALSE(b.notices.empty());
  EXPECT_EQ(core::cp850::to_utf8(b.notices[0][0]), "Na declaração final o cálculo do Imposto");

  Builder exit;
  exit.income("J", "30000");
  exit.vars().set_text("DECSAIDA", "S");
  exit.vars().set("DATASAIDA", *core::Date::from_ymd(2015, 9, 30));
  exit.vars().set("DATADECIS", *core::Date::from_ymd(2015, 4, 1));
  // Resident April to September: six months of the April table.
  // Bounds 6 × (1,903.99 / 2,826.66 / 3,751.06 / 4,664.68), 30,000 in the top bracket:
  // 8,250.00 − 6 × 869.36 = 3,033.84.
  EXPECT_EQ(exit.compute(false).money("I13_21"), M("3033.84"));
  exit.vars().set("DATADECIS", *core::Date::from_ymd(2012, 4, 1));  // arrived years ago
  // January to September then: 30,000 × 15% − (3 × 335.03 + 6 × 354.80) = 1,366.11.
  EXPECT_EQ(exit.compute(false).money("I13_21"), M("1366.11"));
}

TEST(Declaration, EducationIsLimitedPerPerson) {
  struct Case {
    int first, second;
    const char* total;
  } cases[] = {{1, 1, "3561.50"}, {1, 2, "6000"}, {0, 0, "3561.50"}, {0, 5, "3000"}};
  for (const auto& c : cases) {
    Builder b;
    b.income("J", "100000");
    b.dependant();
    b.dependant();
    b.payment(1, "3000", c.first);
    b.payment(2, "3000", c.second);
    EXPECT_EQ(b.compute(false).money("I13_13"), M(c.total)) << c.first << " " << c.second;
  }
}

TEST(Declaration, EachHealthProgrammeHasItsOwnOnePercent) {
  Builder b;
  b.income("J", "100000");
  Record& pronon = b.payment(45, "5000");
  Record& pronas = b.payment(46, "5000");
  Record& c = b.compute(false);
  const Money one = percent_of(c.money("I13_21"), 1);
  EXPECT_EQ(pronon.money("I6_4") - pronon.money("I6_5"), one);
  EXPECT_EQ(pronas.money("I6_4") - pronas.money("I6_5"), one);
  EXPECT_EQ(c.money("I13_22"), one + one);
}

TEST(Quotas, SplitAndTheirLimits) {
  struct Case {
    const char* tax;
    int chosen, quotas;
    const char *each, *first;
  } cases[] = {
      {"99.99", 0, 1, "99.99", "99.99"},   {"100.00", 0, 2, "50.00", "50.00"}, {"100.01", 2, 2, "50.00", "50.01"},
      {"1000.00", 9, 8, "125.00", "125.00"}, {"1000.00", 3, 3, "333.33", "333.34"}, {"1602.18", 0, 8, "200.27", "200.29"},
      {"0", 4, 0, "0", "0"},
  };
  for (const auto& c : cases) {
    DeclarationData d;
    d.vars.set_money("I13_36", M(c.tax));
    d.vars.set_number("QTD_QUOTA", c.chosen);
    Computation(d).FQTD_QUOTA();
    EXPECT_EQ(d.vars.integer("QTD_QUOTA"), c.quotas) << c.tax;
    EXPECT_EQ(d.vars.money("I13_37"), M(c.each)) << c.tax;
    EXPECT_EQ(d.vars.money("QUOTA1"), M(c.first)) << c.tax;
  }
  DeclarationData final;
  final.vars.set_money("I13_36", M("1000"));
  final.vars.set_number("QTD_QUOTA", 3);
  final.vars.set_text("DECFINAL", "S");
  final.vars.set_text("DECJUDI", "S");
  final.vars.set("DATAPARTI", *core::Date::from_ymd(2015, 8, 1));
  Computation c(final);
  c.FQTD_QUOTA();
  EXPECT_EQ(final.vars.integer("QTD_QUOTA"), 1);
  EXPECT_EQ(core::cp850::to_utf8(c.notices().at(0).at(1)), "parcelamento em declaração final");
}

TEST(Balance, CashIndexAndItsBounds) {
  struct Case {
    const char *income, *expenses, *index;
  } cases[] = {{"0", "0", "0"}, {"100000", "20000", "80.00"}, {"1000", "16000", "-99.99"}};
  for (const auto& c : cases) {
    DeclarationData d;
    d.vars.set_text("USAPADRAO", "N");
    d.vars.set_money("I13_08", M(c.income));
    d.vars.set_money("OUTRDES", M(c.expenses));
    Computation(d).VE_SALDO();
    EXPECT_EQ(d.vars.number("INDGAS"), *core::Decimal::parse(c.index)) << c.income;
    EXPECT_EQ(d.vars.money("SALDO"), M(c.income) - M(c.expenses));
  }
  DeclarationData big;
  big.vars.set_text("USAPADRAO", "N");
  big.vars.set_money("I13_08", M("1000"));
  big.vars.set_money("OUTREC", M("-1000"));   // receipts 0
  big.vars.set_money("OUTRDES", M("-15000"));  // a typed negative expense: index 1,500%
  big.vars.set_money("OUTREC", M("0"));
  Computation(big).VE_SALDO();
  EXPECT_EQ(big.vars.number("INDGAS"), core::Decimal(999));
}

TEST(Balance, UpkeepAndSmallGoodsLossesFromTheirLists) {
  DeclarationData d;
  for (const char* v : {"100", "50.50"}) {
    Record r;
    r.set_money("VALODESP", M(v));
    d.upkeep.push_back(r);
  }
  Record loss;
  loss.set_money("PREJUIZO", M("300"));
  d.losses.push_back(loss);
  Computation c(d);
  EXPECT_EQ(c.TOTALDESP(), M("1806"));
  EXPECT_EQ(c.FCALPOUPA(), M("300"));
}

TEST(Simulator, InverseCalculations) {
  Record v;
  Inverse s = inverse_simplified(v, M("8127.07"));
  ASSERT_TRUE(s.income);
  EXPECT_EQ(*s.income, M("83771.69"));
  EXPECT_EQ(simplified_tax_of_income(M("83771.70")), M("8127.07"));
  // Below the cap: the income whose simplified tax is the one asked.
  Inverse low = inverse_simplified(v, M("3265.98"));
  ASSERT_TRUE(low.income);
  EXPECT_EQ(simplified_tax_of_income(*low.income), M("3265.98"));

  Record complete;
  complete.set_money("I13_19", M("10000"));
  Inverse c = inverse_complete(complete, M("1801.74"));
  ASSERT_TRUE(c.income);
  EXPECT_EQ(*c.income, M("50000"));  // 40,000 of base pays 1,801.74
  complete.set_money("I13_35", M("100"));
  Inverse refused = inverse_complete(complete, M("-200"));
  EXPECT_FALSE(refused.income);
  EXPECT_EQ(core::cp850::to_utf8(refused.refusal).rfind("O valor máximo da restituição de imposto é R$", 0), 0u);

  Record computed;
  computed.set_money("I13_20", M("48163.42"));
  EXPECT_EQ(simulate_new_deduction(computed, M("163.42")), M("3265.98"));
}

}  // namespace
}  // namespace vormel::tax
