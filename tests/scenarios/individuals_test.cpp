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
  // payer typed; his value, begun in its cell, is said to be the sum of its months, which
  // open; January typed there. The list ends with Esc and the grid has January.
  auto r = scenario::run(p,
                         "<Alt+I>11144477735<Enter><Esc><F2><Enter><Enter><Dump entries><Left>JOAO<Enter>3"
                         "<Dump notice><Enter><Dump months>300<Enter><Esc><Dump typed><Esc><Dump back><Esc>"
                         "<Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("entries"), "Nome da fonte pagadora")) << r.screen("entries");
  EXPECT_TRUE(contains(r.screen("notice"), "Esse valor é a soma dos meses e não se digita aqui.")) << r.screen("notice");
  EXPECT_TRUE(contains(r.screen("months"), "01-Jan")) << r.screen("months");
  EXPECT_TRUE(contains(r.screen("typed"), "JOAO")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("typed"), "300,00")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("back"), "1)INDIVIDUAL")) << r.screen("back");
  EXPECT_TRUE(contains(r.screen("back"), "01-Jan│     300,00")) << r.screen("back");
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(2));
  vormel::storage::WorkArea& income = t.db.area(2);
  ASSERT_TRUE(income.seek(std::string(kHolder)));
  EXPECT_EQ(income.text("I1_1"), "F");
  EXPECT_EQ(income.text("I1_11"), "S");
  EXPECT_EQ(trim(income.text("I1_2")), "JOAO");
  EXPECT_EQ(income.number("I1_401"), Decimal(300));
  EXPECT_EQ(income.number("I1_4"), Decimal(300));
}

TEST(Individuals, AltWSavesTheTypedGridAsItShows) {
  Program p = scenario::with_client("individuals-save");
  // The mode of typing the totals: January confirmed, February still being typed when
  // Alt+W saves; the run then ends with the declaration open.
  scenario::run(p, "<Alt+I>11144477735<Enter><Esc><F2><Enter><Alt+A><Enter>1500,00<Enter><Left><Down>700<Alt+W>");
  EXPECT_EQ(scenario::client_rows(p, 12, kHolder, {"I2_101", "I2_102", "I2_113"}),
            (std::vector<std::vector<std::string>>{{"1500.00", "700.00", "2200.00"}}));
  EXPECT_EQ(scenario::client_rows(p, 1, kHolder, {"CAL_AUTO", "I13_03"}),
            (std::vector<std::vector<std::string>>{{"2", "2200.00"}}));
}

TEST(Individuals, AnEntrysValueIsTheSumOfItsMonthsAndTheTaxTakesIt) {
  Program p = scenario::with_client("individuals-sum");
  // The payer's list opens on the value of its blank line: Enter gives the row its months
  // at once; March typed. The name follows. Then Alt+C pastes a copied amount on the value
  // and is refused: the value is the months' sum.
  auto r = scenario::run(p,
                         "<Alt+I>11144477735<Enter><Esc><F2><Enter><Enter><Enter><Down><Down>2000<Enter><Esc>"
                         "<Left>MARIA<Enter><Alt+M><Alt+C><Dump pasted><Enter><Esc><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("pasted"), "Esse valor é a soma dos meses")) << r.screen("pasted");
  EXPECT_EQ(scenario::client_rows(p, 2, kHolder, {"I1_1", "I1_2", "I1_403", "I1_4"}),
            (std::vector<std::vector<std::string>>{{"F", "MARIA", "2000.00", "2000.00"}}));
  // The computation, on screen and from the folder, takes the income.
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(1));
  ASSERT_TRUE(t.db.area(1).seek(std::string(kHolder)));
  EXPECT_EQ(t.db.area(1).number("I13_03"), Decimal(2000));
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", p.cwd.string()}, &out), 0) << out;
  EXPECT_TRUE(contains(out, " I13_03=2000.00 ")) << out;
  EXPECT_TRUE(contains(out, " I13_08=2000.00 ")) << out;
}

}  // namespace
