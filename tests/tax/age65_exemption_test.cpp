// The exempt portion from age 65: each person's limit by birth date, and the excess per
// person that the consistency check reports.
#include <gtest/gtest.h>

#include "tax/age65_exemption.h"

namespace vormel::core {
void PrintTo(const Money& m, std::ostream* os);
}  // namespace vormel::core

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }

TEST(Age65Exemption, LimitByBirthDate) {
  struct Case {
    const char *born, *limit;  // yyyymmdd
  } cases[] = {
      {"", "0"},                // age not proven
      {"19400510", "24403.11"},  // 3 × 1,787.77 + 10 × 1,903.98
      {"19491231", "24403.11"},
      {"19500101", "24403.11"},  // 65 on the first day of the year: the whole year
      {"19500315", "20827.57"},  // 1,787.77 + 10 × 1,903.98
      {"19500401", "19039.80"},  // 10 × 1,903.98
      {"19501231", "3807.96"},   // December and the thirteenth
      {"19510101", "0"},
      {"19800510", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(age65_limit(core::STOD(c.born)), M(c.limit)) << c.born;
}

TEST(Age65Exemption, ExcessPerPersonInTheOrderOfTheRows) {
  DeclarationData d;
  d.vars.set("NASCIMENTO", core::STOD("19500315"));
  for (const char* cpf : {"12345678909", "11144477735"}) {
    Record dep;
    dep.set_number("CODIDEPEN", 11);
    dep.set_text("CPFDEPEN", cpf);
    dep.set("DATADEPEN", core::STOD("19400101"));
    d.dependants.push_back(dep);
  }
  Record alimony;  // an alimony recipient is not a dependant: his rows get nothing
  alimony.set_number("CODIDEPEN", 99);
  alimony.set_text("CPFDEPEN", "52998224725");
  alimony.set("DATADEPEN", core::STOD("19400101"));
  d.dependants.push_back(alimony);
  auto row = [&](const char* kind, const char* cpf, const char* amount) {
    Record r;
    r.set_text("I1_1", kind);
    r.set_text("I1_8", cpf);
    r.set_money("I1_17", M(amount));
    d.income.push_back(r);
  };
  row("D", "12345678909", "20000");
  row("J", "", "15000");
  row("A", "", "0");
  row("J", "", "10000");
  row("D", "12345678909", "10000");
  row("D", "11144477735", "1000");
  row("D", "52998224725", "500");

  const auto persons = age65_portions(d);
  ASSERT_EQ(persons.size(), 4u);
  EXPECT_FALSE(persons[0].holder);
  EXPECT_EQ(persons[0].cpf, "12345678909");
  EXPECT_EQ(persons[0].limit, M("24403.11"));
  EXPECT_EQ(persons[0].declared, M("30000"));
  EXPECT_EQ(persons[0].excess, M("5596.89"));
  EXPECT_TRUE(persons[1].holder);
  EXPECT_EQ(persons[1].limit, M("20827.57"));
  EXPECT_EQ(persons[1].excess, M("4172.43"));
  EXPECT_EQ(persons[2].excess, Money());
  EXPECT_EQ(persons[3].limit, Money());
  EXPECT_EQ(persons[3].excess, M("500"));

  // The limit is taken row by row in table order: the first row of a person keeps all
  // it can, the next one what is left.
  const auto split = age65_by_row(d);
  const char* expected[] = {"20000", "15000", "0", "5827.57", "4403.11", "1000", "0"};
  ASSERT_EQ(split.size(), d.income.size());
  for (size_t i = 0; i < split.size(); ++i) EXPECT_EQ(split[i].exempt, M(expected[i])) << i;
  // Over the limit of one who is 65 by December, everything is of the months; the
  // alimony recipient's 500.00 (no limit) is within the thirteenth's portion.
  EXPECT_EQ(split[4].excess.months, M("5596.89"));
  EXPECT_EQ(split[4].excess.thirteenth, Money());
  EXPECT_EQ(split[6].excess.thirteenth, M("500"));
  EXPECT_EQ(split[6].excess.months, Money());
}

TEST(Age65Exemption, WhatASourceGrantedToOneNot65ByDecember) {
  struct Case {
    const char *born, *granted, *thirteenth, *months;
  } cases[] = {
      {"19510101", "3807.96", "1903.98", "1903.98"},  // December and the thirteenth
      {"19510101", "1000", "1000", "0"},
      {"19510101", "24403.11", "1903.98", "22499.13"},
      {"", "3807.96", "1903.98", "1903.98"},  // the age is not proven
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(age65_by_december(core::STOD(c.born))) << c.born;
    DeclarationData d;
    d.vars.set("NASCIMENTO", core::STOD(c.born));
    Record r;
    r.set_text("I1_1", "J");
    r.set_money("I1_17", M(c.granted));
    d.income.push_back(r);
    const Age65Row row = age65_by_row(d).front();
    EXPECT_EQ(row.exempt, Money()) << c.granted;
    EXPECT_EQ(row.excess.thirteenth, M(c.thirteenth)) << c.granted;
    EXPECT_EQ(row.excess.months, M(c.months)) << c.granted;
  }
  EXPECT_TRUE(age65_by_december(core::STOD("19501231")));
}

}  // namespace
}  // namespace vormel::tax
