// Screen 1 on the real program: two employers (one with 13th salary and tax withheld),
// an RRA row taxed at source and a dependant's income typed by keys only, the items
// walked with Tab; saved, left, opened again: every row is back as typed and the
// summary of the screen shows the totals.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using scenario::with_client;
using vormel::core::Decimal;
using vormel::core::trim;

constexpr const char* kClient = "11144477735";
constexpr const char* kSon = "52998224725";

// The client has a son as dependant (typed on screen 4, which is not this test's).
void add_dependant(const Program& p) {
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(3));
  t.db.select(3);
  ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", std::string(kClient)}}));
  vormel::storage::WorkArea& a = t.db.area(3);
  a.set("NOMEDEPEN", std::string("JOAO"));
  a.set("CODIDEPEN", Decimal(21));
  a.set("CPFDEPEN", std::string(kSon));
  a.set("NRODEPEN", Decimal(1));
  a.unlock();
}

struct IncomeRow {
  std::string kind, payer, document, dependant, month, option;
  Decimal income, pension_fund, withheld, thirteenth, thirteenth_tax, months, tax;
};

std::map<std::string, IncomeRow> income_rows(const Program& p) {
  std::map<std::string, IncomeRow> rows;
  scenario::FolderTables t(p);
  if (!t.db.ABERTURA(2)) return rows;
  vormel::storage::WorkArea& a = t.db.area(2);
  for (a.go_top(); !a.eof(); a.skip()) {
    if (a.text("CPF") != kClient) continue;
    IncomeRow r{a.text("I1_1"), trim(a.text("I1_2")), trim(a.text("I1_3")), trim(a.text("I1_8")),
                trim(a.text("I1_36")), trim(a.text("TIPOCR")), a.number("I1_4"), a.number("I1_6"),
                a.number("I1_5"), a.number("I1_7"), a.number("I1_39"), a.number("I1_21"), a.number("I1_20")};
    rows[r.payer] = r;
  }
  return rows;
}

TEST(IncomeScreen, EmployersRraAndADependantsIncomeAreTypedSavedAndFoundAgain) {
  Program p = with_client("income");
  add_dependant(p);
  const std::string next_row = "<Down><Ctrl+Home>";
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><F1><Dump empty>"
               // Item 11: the first employer with 13th salary and its tax, and its CNPJ.
               "EMPRESA ALFA LTDA<Enter>60000,00<Enter>6600,00<Enter>5000,00<Enter>5000,00<Enter>400,00<Enter>"
               "11222333000181<Enter>" + next_row +
               // The second employer: income and social security only.
               "EMPRESA BETA SA<Enter>12000,00<Enter>1320,00<Enter><Dump holder>"
               // Item 12: RRA taxed at source, 5 months received in March (no CNPJ, no alimony:
               // its CPF is passed; the empty month is asked for).
               "<Tab>INSS<Enter>50000,00<Enter>0<Enter>500,00<Enter><Right>0<Enter><Enter><Enter>03<Enter>"
               "N<Enter>5<Enter><Dump rra>"
               // Item 13: the son's income.
               "<Tab>52998224725<Enter>ESCOLA XYZ<Enter>3000,00<Enter><Dump dependant>"
               "<Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("empty"), "RENDIMENTOS TRIBUTÁVEIS E ISENTOS RECEBIDOS DE PESSOAS JURÍDICAS"))
      << r.screen("empty");
  EXPECT_TRUE(contains(r.screen("holder"), "EMPRESA BETA SA")) << r.screen("holder");
  EXPECT_TRUE(contains(r.screen("rra"), "(RRA) RENDIMENTOS TRIBUTÁVEIS DE PESSOA JURÍDICA")) << r.screen("rra");
  EXPECT_TRUE(contains(r.screen("rra"), "9.619,25")) << r.screen("rra");  // the RRA tax, in the list
  EXPECT_TRUE(contains(r.screen("dependant"), "ESCOLA XYZ")) << r.screen("dependant");

  const auto rows = income_rows(p);
  ASSERT_EQ(rows.size(), 4u);
  const IncomeRow& alfa = rows.at("EMPRESA ALFA LTDA");
  EXPECT_EQ(alfa.kind, "J");
  EXPECT_EQ(alfa.income, Decimal(60000));
  EXPECT_EQ(alfa.pension_fund, Decimal(6600));
  EXPECT_EQ(alfa.withheld, Decimal(5000));
  EXPECT_EQ(alfa.thirteenth, Decimal(5000));
  EXPECT_EQ(alfa.thirteenth_tax, Decimal(400));
  EXPECT_EQ(alfa.document, "11.222.333/0001-81");
  const IncomeRow& beta = rows.at("EMPRESA BETA SA");
  EXPECT_EQ(beta.kind, "J");
  EXPECT_EQ(beta.income, Decimal(12000));
  EXPECT_EQ(beta.pension_fund, Decimal(1320));
  const IncomeRow& inss = rows.at("INSS");
  EXPECT_EQ(inss.kind, "A");
  EXPECT_EQ(inss.month, "03");
  EXPECT_EQ(inss.option, "N");
  EXPECT_EQ(inss.months, Decimal(5));
  EXPECT_EQ(inss.withheld, Decimal(500));
  // 50,000.00 over 5 months: 10,000.00 a month, 27.5% less 826.15 by the table of March.
  EXPECT_EQ(inss.tax, Decimal::parse("9619.25").value());
  const IncomeRow& school = rows.at("ESCOLA XYZ");
  EXPECT_EQ(school.kind, "D");
  EXPECT_EQ(school.dependant, kSon);
  EXPECT_EQ(school.income, Decimal(3000));

  // Opened again: the rows are there, and the summary adds them up (a dump's line is the
  // screen's row + 1: the menu bar is its first line).
  auto again = run(p, "<Alt+I>11144477735<Enter><Esc><F1><Dump holder><Tab><Dump rra><Tab><Dump dependant>"
                      "<Esc><Alt+F><Enter><Wait 100>");
  const std::string holder = again.screen("holder");
  EXPECT_TRUE(contains(holder, "EMPRESA ALFA LTDA")) << holder;
  EXPECT_TRUE(contains(holder, "EMPRESA BETA SA")) << holder;
  // Pessoa Jurídica: 72,000.00 of the holder, 3,000.00 of the son; tax withheld 5,000.00.
  EXPECT_TRUE(contains(again.line("holder", 18), "72.000,00")) << holder;
  EXPECT_TRUE(contains(again.line("holder", 18), "3.000,00")) << holder;
  EXPECT_TRUE(contains(again.line("holder", 18), "5.000,00")) << holder;
  // 13th salary 5,000.00; social security 7,920.00.
  EXPECT_TRUE(contains(again.line("holder", 19), "5.000,00")) << holder;
  EXPECT_TRUE(contains(again.line("holder", 19), "7.920,00")) << holder;
  // RRA: withheld 500.00, due 9,619.25; taxed at source 49,500.00 (the RRA net).
  EXPECT_TRUE(contains(again.line("holder", 21), "500,00")) << holder;
  EXPECT_TRUE(contains(again.line("holder", 22), "9.619,25")) << holder;
  EXPECT_TRUE(contains(again.line("holder", 23), "49.500,00")) << holder;
  EXPECT_TRUE(contains(again.screen("rra"), "INSS")) << again.screen("rra");
  EXPECT_TRUE(contains(again.screen("dependant"), "ESCOLA XYZ")) << again.screen("dependant");
  EXPECT_TRUE(contains(again.screen("dependant"), "529.982.247-25")) << again.screen("dependant");
}

}  // namespace

namespace {

TEST(IncomeScreen, TheFullRowFormShowsThePayersWholeCnpj) {
  Program p = with_client("income_row_form");
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><F1>"
               "EMPRESA ALFA LTDA<Enter>60000,00<Enter>6600,00<Enter>5000,00<Enter>5000,00<Enter>400,00<Enter>"
               "45678912000155<Enter><Up><Alt+=><Dump form><Esc><Esc><Alt+F><Enter><Wait 100>");
  // The form's row 1 (screen row 5): the tax withheld, the label, the CNPJ whole.
  const std::string form = r.screen("form");
  EXPECT_TRUE(contains(r.line("form", 6), "IR retido fonte       5.000,00 CNPJ/CPF fonte 45.678.912/0001-55│")) << form;
}

}  // namespace
