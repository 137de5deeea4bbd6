// Screen 2 on the real program: the monthly income from individuals typed in the grid
// for the holder and for a dependant, saved, and found again when the declaration is
// opened anew; the monthly tables kept one per person in IMP12.
#include <gtest/gtest.h>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using vormel::core::Decimal;
using vormel::core::trim;

constexpr const char* kHolder = "11144477735";
constexpr const char* kDependant = "52998224725";

// ANA with one dependant, BIA.
Program with_dependant(const std::string& name) {
  Program p = scenario::with_client(name);
  scenario::FolderTables t(p);
  t.db.ABERTURA(3);
  t.db.select(3);
  t.db.ADD_REC(1, {{"CPF", std::string(kHolder)}});
  vormel::storage::WorkArea& a = t.db.area(3);
  a.set("NOMEDEPEN", std::string("BIA"));
  a.set("CODIDEPEN", Decimal(21));
  a.set("CPFDEPEN", std::string(kDependant));
  a.set("NRODEPEN", Decimal(1));
  a.unlock();
  return p;
}

TEST(Individuals, MonthlyIncomeOfTheHolderAndOfADependantIsKeptAndFoundAgain) {
  Program p = with_dependant("individuals");
  // The holder: the kind of income confirmed, the mode of typing the totals chosen
  // (Alt+A and its notice), January typed; leaving asks the booklet's social security.
  // The dependant, from the list of dependants: February typed. Then saved.
  auto r = scenario::run(p,
                         "<Alt+I>11144477735<Enter><Esc><F2><Dump kind><Enter><Alt+A><Dump notice><Enter>"
                         "1500,00<Enter><Dump holder><Esc><Dump booklet>150<Enter>"
                         "<Alt+J><Right>d<Dump list><Enter><Down>800,00<Enter><Dump dependant><Esc><Enter>"
                         "<Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("kind"), "Rendimento do Titular")) << r.screen("kind");
  EXPECT_TRUE(contains(r.screen("notice"), "Esse modo deve ser usado APENAS")) << r.screen("notice");
  EXPECT_TRUE(contains(r.screen("holder"), "1.500,00")) << r.screen("holder");
  EXPECT_TRUE(contains(r.screen("holder"), "2)SO OS TOTAIS")) << r.screen("holder");
  EXPECT_TRUE(contains(r.screen("list"), "BIA")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("dependant"), "529.982.247-25 BIA")) << r.screen("dependant");
  EXPECT_TRUE(contains(r.screen("dependant"), "800,00")) << r.screen("dependant");
  EXPECT_TRUE(contains(r.screen("dependant"), "Previdência")) << r.screen("dependant");

  // Opened again: each person's grid shows what was typed for him.
  auto again = scenario::run(p,
                             "<Alt+I>11144477735<Enter><Esc><F2><Dump holder><Esc>"
                             "<Alt+J><Right>d<Enter><Dump dependant><Esc><Enter><Alt+F><Enter><Wait 100>");
  const std::string holder = again.screen("holder"), dependant = again.screen("dependant");
  EXPECT_TRUE(contains(holder, "01-Jan│   1.500,00")) << holder;
  EXPECT_FALSE(contains(holder, "800,00")) << holder;
  EXPECT_TRUE(contains(dependant, "02-Fev│     800,00")) << dependant;
  EXPECT_FALSE(contains(dependant, "1.500,00")) << dependant;

  // The tables: one monthly row per person, the booklet's amount and the mode kept, and
  // the income reaching the computation.
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(12));
  vormel::storage::WorkArea& monthly = t.db.area(12);
  int rows = 0;
  for (bool f = monthly.seek(std::string(kHolder)); f && !monthly.eof() && monthly.text("CPF") == kHolder; monthly.skip()) {
    ++rows;
    if (trim(monthly.text("CPFDEPEN")).empty()) {
      EXPECT_EQ(monthly.number("I2_101"), Decimal(1500));
      EXPECT_EQ(monthly.number("I2_113"), Decimal(1500));
    } else {
      EXPECT_EQ(trim(monthly.text("CPFDEPEN")), kDependant);
      EXPECT_EQ(monthly.number("I2_102"), Decimal(800));
      EXPECT_EQ(monthly.number("I2_101"), Decimal(0));
    }
  }
  EXPECT_EQ(rows, 2);
  ASSERT_TRUE(t.db.ABERTURA(1));
  ASSERT_TRUE(t.db.area(1).seek(std::string(kHolder)));
  EXPECT_EQ(t.db.area(1).number("CAL_AUTO"), Decimal(2));
  EXPECT_EQ(t.db.area(1).number("CARNEINSS"), Decimal(150));
  EXPECT_EQ(trim(t.db.area(1).text("TIPO_PF")), "O");
  EXPECT_EQ(t.db.area(1).number("I13_03"), Decimal(1500));
  EXPECT_EQ(t.db.area(1).number("I13_04"), Decimal(800));
}

TEST(Individuals, TheModesOfEntriesOpenTheRowsBehindAMonth) {
  Program p = scenario::with_client("individuals-entries");
  // Mode 1: Enter on January's income opens the individuals' entries (on the value); a
  // payer typed with his value; the list ends with Esc and the grid is there again.
  auto r = scenario::run(p,
                         "<Alt+I>11144477735<Enter><Esc><F2><Enter><Enter><Dump entries><Left>JOAO<Enter>300<Enter>"
                         "<Dump typed><Esc><Dump back><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("entries"), "Nome da fonte pagadora")) << r.screen("entries");
  EXPECT_TRUE(contains(r.screen("typed"), "JOAO")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("back"), "1)INDIVIDUAL")) << r.screen("back");
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(2));
  vormel::storage::WorkArea& income = t.db.area(2);
  ASSERT_TRUE(income.seek(std::string(kHolder)));
  EXPECT_EQ(income.text("I1_1"), "F");
  EXPECT_EQ(income.text("I1_11"), "S");
  EXPECT_EQ(trim(income.text("I1_2")), "JOAO");
  EXPECT_EQ(income.number("I1_4"), Decimal(300));
}

}  // namespace
