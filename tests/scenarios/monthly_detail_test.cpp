// Alt+U inside a declaration on the real program: an employer's income typed month by
// month on screen 1 and a payment's months on screen 4; the rows keep the months and
// their sums after the save.
#include <gtest/gtest.h>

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

constexpr const char* kClient = "11144477735";

TEST(MonthlyDetail, AnEmployersIncomeTypedByMonthIsKeptWithItsSum) {
  Program p = with_client("monthly");
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><F1>"
               // The employer's name, then Alt+U on the income: January and February.
               "EMPRESA ALFA LTDA<Enter><Alt+U><Dump grid>1000,00<Enter><Left><Down>2000,00<Enter><Esc>"
               "<Dump after><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("grid"), "Valores Mensais - Alt B busca valor")) << r.screen("grid");
  EXPECT_TRUE(contains(r.screen("after"), "3.000,00")) << r.screen("after");
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(2));
  vormel::storage::WorkArea& a = t.db.area(2);
  int rows = 0;
  for (a.go_top(); !a.eof(); a.skip()) {
    if (a.text("CPF") != kClient) continue;
    ++rows;
    EXPECT_EQ(vormel::core::trim(a.text("I1_2")), "EMPRESA ALFA LTDA");
    EXPECT_EQ(a.number("I1_401"), Decimal(1000));
    EXPECT_EQ(a.number("I1_402"), Decimal(2000));
    EXPECT_EQ(a.number("I1_403"), Decimal(0));
    EXPECT_EQ(a.number("I1_4"), Decimal(3000));
  }
  EXPECT_EQ(rows, 1);
}

}  // namespace

namespace {

// A value being typed when a hot key is pressed is not taken unchecked: Alt+F first
// checks it as Enter would and keeps it, then, answered "Sim", ends the list at once and
// saves it with the rest.
TEST(HotKeysInsideAList, AnUnfinishedCellIsCheckedAndKeptWhenTheDeclarationIsLeft) {
  Program p = with_client("unfinished-cell");
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><F1>EMPRESA ALFA LTDA<Enter>7777<Alt+F><Enter><Wait 100><Dump after>");
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(2));
  vormel::storage::WorkArea& a = t.db.area(2);
  int rows = 0;
  for (a.go_top(); !a.eof(); a.skip()) {
    if (a.text("CPF") != kClient) continue;
    ++rows;
    EXPECT_EQ(vormel::core::trim(a.text("I1_2")), "EMPRESA ALFA LTDA");
    EXPECT_EQ(a.number("I1_4"), Decimal(7777));
  }
  EXPECT_EQ(rows, 1) << r.screen("after");
}

}  // namespace

namespace {

// Alt+U on a money field of a form: the converter grid opens on the last month; its total
// goes into the field, which stays in hand and is kept with the declaration.
TEST(MonthlyDetail, AltUOnAFormsMoneyFieldPutsTheConvertersTotalThere) {
  Program p = with_client("form-converter");
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><F3><Alt+U><Dump grid>1000,00<Enter><Esc><Dump field>"
                  "<Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("grid"), "Valores Mensais - Alt B busca valor")) << r.screen("grid");
  EXPECT_TRUE(contains(r.screen("field"), "1.000,00")) << r.screen("field");
  EXPECT_EQ(scenario::client_rows(p, 1, kClient, {"I3_02"}), (std::vector<std::vector<std::string>>{{"1000.00"}}));
}

}  // namespace
