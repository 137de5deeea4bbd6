// The rural activity on the real program: the receipts and expenses of screen 13 typed
// month by month, the month with more expenses marked, and the months kept in the rural
// summary row of the activity after the save; a rural asset's code typed while the list
// of codes is not loaded.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

constexpr const char* kClient = "11144477735";

TEST(RuralScreens, MonthlyReceiptsAndExpensesAreTypedMarkedAndKept) {
  Program p = scenario::with_rural_client("rural13");
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><F12><Tab>"
               // January: receipts below the expenses; February the other way round (Enter on
               // the expenses goes on to the next month).
               "1000,00<Enter>1500,00<Enter>3000,00<Enter>200,00<Enter><Dump marked>"
               "<Esc><Alt+F><Enter><Wait 100>");
  const std::string& s = r.screen("marked");
  EXPECT_TRUE(contains(s, "* indica despesa maior que receita")) << s;
  EXPECT_TRUE(contains(s, "Janeiro  *")) << s;
  EXPECT_TRUE(contains(s, "4.000,00")) << s;  // the receipts' total
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(15));
  vormel::storage::WorkArea& a = t.db.area(15);
  int rows = 0;
  for (a.go_top(); !a.eof(); a.skip()) {
    if (a.text("CPF") != kClient) continue;
    ++rows;
    EXPECT_EQ(a.text("ATV_BRASIL"), "S");
    EXPECT_EQ(a.number("I3_01OR"), Decimal(1000));
    EXPECT_EQ(a.number("I3_01OD"), Decimal(1500));
    EXPECT_EQ(a.number("I3_02OR"), Decimal(3000));
    EXPECT_EQ(a.number("I3_02OD"), Decimal(200));
  }
  EXPECT_EQ(rows, 1);
}

// The rural asset codes (CODABENS) are not loaded yet: a code typed is kept as typed, with
// a notice that it was not checked, never turned into 0 by an empty list.
TEST(RuralScreens, ARuralAssetCodeIsKeptWhileItsListIsNotLoaded) {
  Program p = scenario::with_rural_client("rural-codes");
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><F12><Tab><Tab><Tab><Tab>"
                  "1<Enter>TRATOR<Enter>45<Enter><Dump notice><Enter>100000,00<Enter><Dump typed>"
                  "<Esc><Alt+F><Enter><Wait 100>");
  for (const char* line : {"A lista de códigos não está carregada.", "O código 45 foi aceito sem conferência."})
    EXPECT_TRUE(contains(r.screen("notice"), line)) << line << "\n" << r.screen("notice");
  EXPECT_TRUE(contains(r.screen("typed"), "│TRATOR")) << r.screen("typed");
  EXPECT_EQ(scenario::client_rows(p, 17, kClient, {"CODIGO", "I8R_1", "I8R_2"}),
            (std::vector<std::vector<std::string>>{{"45", "TRATOR", "100000.00"}}));
}

}  // namespace
