// The limits applied while rows are typed.
#include <gtest/gtest.h>

#include "core/cp850.h"
#include "tax/row_limits.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }

// Answers every question with `yes` and keeps what was said, in UTF-8.
struct Talk {
  bool yes = true;
  // Each callback call appends one joined message, in call order. Notices go to told and
  // confirmation questions go to asked.
  std::vector<std::string> told, asked;
  // The first callback records a notice. The second records a question and returns yes. Both
  // capture this, so the Talk must outlive every call made through the Dialogue.
  Dialogue dialogue() {
    return {[this](const std::vector<std::string>& l) { told.push_back(join(l)); },
            [this](const std::vector<std::string>& l) {
              asked.push_back(join(l));
              return yes;
            }};
  }
  // Each line is converted from CP850 to UTF-8 and closed with "|", so three lines become
  // "a|b|c|". The expected strings in the tests keep that trailing bar.
  static std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += core::cp850::to_utf8(l) + "|";
    return out;
  }
};

// Builds a person born on the 10th of the given month, with code "61" unless told otherwise. It
// adds one "J" income row holding 10,000.00 in I1_4, the figure the cases read back as taxable.
DeclarationData retired(int year, int month, const char* code = "61") {
  DeclarationData d;
  d.vars.set("NASCIMENTO", *core::Date::from_ymd(year, month, 10));
  d.vars.set_text("CODAT", code);
  Record row;
  row.set_text("I1_1", "J");
  row.set_money("I1_4", M("10000"));
  d.income.push_back(row);
  return d;
}

TEST(RowLimits, ExemptRetirementPortionFromAge65) {
  // kept is what LIMIT3 returns, and taxable is row 0's I1_4 afterwards, which is 10,000.00 plus
  // any excess. For example, typing 30,000.00 keeps 24,403.11 and moves 5,596.89, giving
  // 15,596.89.
  struct Case {
    int year, month;
    const char *typed, *kept, *taxable;
  } cases[] = {
      {1940, 5, "20000", "20000", "10000"},       // within 24,403.11
      {1940, 5, "30000", "24403.11", "15596.89"},  // the excess moved to the taxable income
      {1950, 3, "25000", "20827.57", "14172.43"},  // 65 in March: 1,787.77 + 10 × 1,903.98
      {1950, 12, "1000", "1000", "10000"},         // 65 on the last month still counts
      {1951, 1, "1000", "0", "10000"},             // under 65
  };
  for (const auto& c : cases) {
    DeclarationData d = retired(c.year, c.month);
    Talk talk;
    EXPECT_EQ(LIMIT3(M(c.typed), d, 0, talk.dialogue()), M(c.kept)) << c.year << "/" << c.month << " " << c.typed;
    EXPECT_EQ(d.income[0].money("I1_4"), M(c.taxable)) << c.year;
  }
  // Only the reduced-limit case is checked word for word. It must ask exactly one question.
  DeclarationData march = retired(1950, 3);
  Talk talk;
  LIMIT3(M("25000"), march, 0, talk.dialogue());
  ASSERT_EQ(talk.asked.size(), 1u);
  EXPECT_EQ(talk.asked[0],
            "O limite para esse ano é de R$ 20.827,57 e o excedente|de R$ 4.172,43 deve ser somado ao rendimento "
            "tributável|Deseja que o programa faça isso?|Obs. O limite é menor pois o contribuinte fez 65 anos no mês 3|");

  // Under 65, LIMIT3 gives a notice through told rather than a question.
  DeclarationData young = retired(1960, 1);
  Talk refused;
  LIMIT3(M("1000"), young, 0, refused.dialogue());
  EXPECT_EQ(refused.told.at(0), "O contribuinte tem menos de 65 anos|e não pode usar desse benefício!|");

  DeclarationData wrong_code = retired(1940, 1, "11");
  Talk no;
  no.yes = false;
  // With code "11" and a dialogue that declines, the typed amount comes back as zero Money.
  EXPECT_EQ(LIMIT3(M("1000"), wrong_code, 0, no.dialogue()), Money());
}

TEST(RowLimits, ExemptRetirementPortionMovesOnlyWhatLeavesTheRow) {
  // Another source already holds 30,000.00 (imported): its own excess of 5,596.89 stays
  // on it for the computation to tax. The 1,000.00 typed here does not fit at all, so
  // 1,000.00 (not the whole 6,596.89) moves to this row's taxable income.
  DeclarationData d = retired(1940, 5);
  // Row 0 already holds 30,000.00 in I1_17, which is above the 24,403.11 limit, so nothing typed
  // on row 1 can fit.
  d.income[0].set_money("I1_17", M("30000"));
  Record second;
  second.set_text("I1_1", "J");
  d.income.push_back(second);
  Talk talk;
  EXPECT_EQ(LIMIT3(M("1000"), d, 1, talk.dialogue()), Money());
  EXPECT_EQ(d.income[1].money("I1_4"), M("1000"));
  ASSERT_EQ(talk.asked.size(), 1u);
  EXPECT_EQ(talk.asked[0],
            "O limite para esse ano é de R$ 24.403,11 e o excedente|de R$ 1.000,00 deve ser lançado no rendimento "
            "tributável|Deseja que o programa faça isso?|");

  // 65 in January: the whole year's limit, with no note that it is smaller.
  DeclarationData january = retired(1950, 1);
  Talk asked;
  // Someone turning 65 in January gets the full 24,403.11.
  EXPECT_EQ(LIMIT3(M("25000"), january, 0, asked.dialogue()), M("24403.11"));
  ASSERT_EQ(asked.asked.size(), 1u);
  EXPECT_EQ(asked.asked[0].find("Obs."), std::string::npos) << asked.asked[0];
}

TEST(RowLimits, ExemptRetirementPortionOfADependant) {
  DeclarationData d;
  Record dependant;
  dependant.set_number("CODIDEPEN", 11);
  dependant.set_text("CPFDEPEN", "12345678909");
  dependant.set("DATADEPEN", *core::Date::from_ymd(1950, 4, 2));
  d.dependants.push_back(dependant);
  Record row;
  row.set_text("I1_1", "D");
  // The CPF in I1_8 links the "D" row to the dependant whose DATADEPEN supplies the birth date.
  row.set_text("I1_8", "12345678909");
  d.income.push_back(row);
  Talk talk;
  // 65 in April: 10 × 1,903.98 = 19,039.80.
  EXPECT_EQ(LIMIT3(M("20000"), d, 0, talk.dialogue()), M("19039.80"));
  EXPECT_EQ(d.income[0].money("I1_4"), M("960.20"));
  EXPECT_EQ(talk.asked.at(0),
            "O limite para esse ano é de R$ 19.039,80 e o excedente|de R$ 960,20 deve ser lançado no rendimento "
            "tributável|Deseja que o programa faça isso?|Obs. O limite é menor pois o dependente fez 65 anos no mês 4|");

  // With no matching CPF there is no birth date, so LIMIT3 only gives a notice and returns zero.
  d.income[0].set_text("I1_8", "98765432100");  // not a dependant of the declaration
  Talk missing;
  EXPECT_EQ(LIMIT3(M("1000"), d, 0, missing.dialogue()), Money());
  EXPECT_EQ(missing.told.at(0), "Falta data do nascimento do dependente.|");
}

// The limit is shared by the "J" rows' I1_25 amounts. Row 0's 40,000.00 leaves 3,440.00 of the
// 43,440.00 for row 1.
TEST(RowLimits, FifaBenefitsAcrossTheRowsOfTheSameKind) {
  DeclarationData d;
  for (const char* amount : {"40000", "0"}) {
    Record row;
    row.set_text("I1_1", "J");
    row.set_money("I1_25", M(amount));
    d.income.push_back(row);
  }
  Talk talk;
  // 40,000 + 5,000 is 1,560.00 over the limit: that goes to the taxable income.
  EXPECT_EQ(LIMITFIFA(M("5000"), d, 1, talk.dialogue()), M("3440"));
  EXPECT_EQ(d.income[1].money("I1_4"), M("1560"));
  // rfind(..., 0) == 0 checks that the question starts with this text.
  EXPECT_EQ(talk.asked.at(0).rfind("O limite isento para esse Benefício é de R$ 43.440,00 e o excedente|de R$ 1.560,00", 0), 0u);
  // 40,000.00 plus 3,000.00 is 43,000.00, which is under 43,440.00, so the amount is expected back
  // whole.
  EXPECT_EQ(LIMITFIFA(M("3000"), d, 1, talk.dialogue()), M("3000"));
}

TEST(RowLimits, PaymentParts) {
  struct Case {
    int code;
    const char *amount, *part;
  } cases[] = {{1, "5000", "1438.50"}, {3, "3000", "0"}, {50, "1500", "317.80"}, {10, "9000", "0"}};
  for (const auto& c : cases) {
    Record p;
    p.set_number("I6_3", c.code);
    p.set_money("I6_4", M(c.amount));
    Talk talk;
    FDOAPAG(p, Record(), talk.dialogue());
    EXPECT_EQ(p.money("I6_5"), M(c.part)) << c.code;
  }
  Record medical;
  medical.set_number("I6_3", 10);
  medical.set_money("I6_4", M("100"));
  Talk talk;
  // 40.00 fits within the 100.00 paid, while 140.00 does not. Over the three calls, told ends up
  // holding two notices.
  EXPECT_EQ(FCONFNDEDU(medical, M("40"), talk.dialogue()), M("40"));
  EXPECT_EQ(FCONFNDEDU(medical, M("140"), talk.dialogue()), Money());
  Record rent = medical;
  rent.set_number("I6_3", 70);
  EXPECT_EQ(FCONFNDEDU(rent, M("10"), talk.dialogue()), Money());
  EXPECT_EQ(talk.told.size(), 2u);

  Record school;
  school.set_number("I6_3", 1);
  // The monthly keys run from I6_401 to I6_412. FI7_13 is expected to total them into I6_4 (12 ×
  // 400.00 = 4,800.00) and to fill I6_5.
  for (int m = 1; m <= 12; ++m) school.set_money("I6_4" + std::string(m < 10 ? "0" : "") + std::to_string(m), M("400"));
  FI7_13(school);
  EXPECT_EQ(school.money("I6_4"), M("4800"));
  EXPECT_EQ(school.money("I6_5"), M("1238.50"));
}

}  // namespace
}  // namespace vormel::tax
