// A whole declaration typed from an empty folder by keys only, as a bookkeeper does it:
// the identification, two employers and an RRA on screen 1, a dependant and an
// alimentanda with their payments on screen 4, the dependant's income afterwards on
// screen 1, a house on screen 5. Saved, opened again: every row is back, and the batch
// computation of the folder gives the figures the declaration stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;
using vormel::core::trim;

constexpr const char* kClient = "11144477735";

const std::string kIdentification =
    "<Alt+I>11144477735<Enter><Enter><Enter><Enter>"
    "MARIA DA SILVA<Enter>15031980<Enter><Enter>52998224725<Enter>"
    "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
    "rua<Enter>DAS FLORES<Enter><Enter>10<Enter><Enter>CENTRO<Enter>"
    "01001000<Enter>SP<Enter>SAO PAULO<Enter>"
    "11<Enter>912345678<Enter>maria@exemplo.com.br<Enter>"
    "<Enter><Enter><Enter><Enter><Enter>";

const std::string kIncome =
    "EMPRESA ALFA LTDA<Enter>60000,00<Enter>6600,00<Enter>5000,00<Enter>5000,00<Enter>400,00<Enter>"
    "11222333000181<Enter><Down><Ctrl+Home>"
    "EMPRESA BETA SA<Enter>12000,00<Enter>1320,00<Enter>"
    "<Tab>INSS<Enter>50000,00<Enter>0<Enter>500,00<Enter><Right>0<Enter><Enter><Enter>03<Enter>N<Enter>5<Enter>";

const std::string kPersons =
    "<F4>JOAO DA SILVA<Enter>21<Enter><Enter>10052005<Enter>12345678909<Enter><Tab>"
    "MARIA SOUZA<Enter>99<Enter><Enter>01011980<Enter>22233344405<Enter><Tab>"
    "ESCOLA ABC<Enter>1<Enter><Enter><Enter><Enter>1<Enter>11222333000181<Enter>5000<Enter>"
    "<Down><Ctrl+Home>DR PAULO<Enter>10<Enter><Enter><Enter><Enter>1<Enter>39053344705<Enter>1000<Enter>300<Enter>"
    "<Down><Ctrl+Home>X<Enter>30<Enter><Enter><Enter><Enter>2<Enter><Enter><Enter>6000<Enter>";

// The dependant's income (item 13, there now that he is), then the house.
const std::string kLater =
    "<F1><Tab><Tab>12345678909<Enter>ESCOLA XYZ<Enter>3000,00<Enter><Dump dependant>"
    "<F5>1<Enter>CASA<Enter>100000<Enter>120000<Enter>11<Enter><Enter><Dump assets>";

// The client's rows, sorted.
std::vector<std::vector<std::string>> rows_of(const Program& p, int table, const std::vector<std::string>& fields) {
  auto rows = scenario::client_rows(p, table, kClient, fields);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// "NAME=value" of a line of `vormel calcula`.
std::string value_in(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "?";
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

TEST(WholeDeclaration, TypedFromAnEmptyFolderSavedOpenedAgainAndComputedInBatchAlike) {
  Program p = scenario::vormel_in("whole");
  auto typed = run(p, kIdentification + "<Dump income>" + kIncome + kPersons + kLater + "<Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(typed.screen("income"), "RENDIMENTOS TRIBUTÁVEIS E ISENTOS")) << typed.screen("income");
  EXPECT_TRUE(contains(typed.screen("dependant"), "ESCOLA XYZ")) << typed.screen("dependant");
  EXPECT_TRUE(contains(typed.screen("assets"), "CASA")) << typed.screen("assets");

  const auto income = std::vector<std::string>{"I1_1", "I1_11", "I1_2", "I1_4", "I1_5", "I1_6", "I1_8"};
  const auto income_rows = rows_of(p, 2, income);
  EXPECT_EQ(income_rows, (std::vector<std::vector<std::string>>{
                             {"A", "S", "INSS", "50000.00", "500.00", "0.00", ""},
                             {"D", "", "ESCOLA XYZ", "3000.00", "0.00", "0.00", "12345678909"},
                             {"J", "", "EMPRESA ALFA LTDA", "60000.00", "5000.00", "6600.00", ""},
                             {"J", "", "EMPRESA BETA SA", "12000.00", "0.00", "1320.00", ""},
                         }));
  const auto persons = std::vector<std::string>{"NRODEPEN", "NOMEDEPEN", "CODIDEPEN", "CPFDEPEN"};
  EXPECT_EQ(rows_of(p, 3, persons), (std::vector<std::vector<std::string>>{{"1", "JOAO DA SILVA", "21", "12345678909"},
                                                                           {"2", "MARIA SOUZA", "99", "22233344405"}}));
  const auto payments = std::vector<std::string>{"I6_1", "I6_3", "I6_6", "I6_4", "I6_5"};
  EXPECT_EQ(rows_of(p, 6, payments), (std::vector<std::vector<std::string>>{
                                         {"DR PAULO", "10", "1", "1000.00", "300.00"},
                                         {"ESCOLA ABC", "1", "1", "5000.00", "1438.50"},
                                         {"MARIA SOUZA", "30", "2", "6000.00", "0.00"},
                                     }));
  EXPECT_EQ(rows_of(p, 4, {"I7_2", "I7_3", "I7_4", "I7_5"}),
            (std::vector<std::vector<std::string>>{{"CASA", "100000.00", "120000.00", "11"}}));

  // Opened again and saved without a change: the same rows, the same figures.
  const auto summary = std::vector<std::string>{"I13_08", "I13_20", "I13_26", "I13_36", "I13_38"};
  const auto stored = rows_of(p, 1, summary);
  auto again = run(p, "<Alt+I>11144477735<Enter><Esc><F1><Dump holder><F4><Dump persons><F5><Dump assets>"
                      "<F7><Dump calculation><Esc><Alt+F><Enter><Wait 100>");
  for (const char* text : {"EMPRESA ALFA LTDA", "EMPRESA BETA SA"})
    EXPECT_TRUE(contains(again.screen("holder"), text)) << text << "\n" << again.screen("holder");
  EXPECT_TRUE(contains(again.screen("persons"), "JOAO DA SILVA")) << again.screen("persons");
  EXPECT_TRUE(contains(again.screen("assets"), "CASA")) << again.screen("assets");
  EXPECT_EQ(rows_of(p, 2, income), income_rows);
  EXPECT_EQ(rows_of(p, 1, summary), stored);

  // The batch computation of the folder: the figures the declaration stored.
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", p.cwd.string() + "/"}, &out), 0) << out;
  ASSERT_EQ(stored.size(), 1u);
  for (size_t i = 0; i < summary.size(); ++i)
    EXPECT_EQ(value_in(out, summary[i]), stored[0][i]) << summary[i] << "\n" << out;
  // By the law of 2015: 75,000.00 taxable less the 20% discount is 60,000.00, taxed
  // 27.5% less 10,302.70 = 6,197.30; the RRA received in March, 5 months of 10,000.00,
  // by the table of January to March: 13,750.00 - 5 x 826.15 = 9,619.25. Withheld
  // 5,000.00 + 500.00. In the complete model the deductions (social security 7,920.00,
  // one dependant 2,275.08, education 3,561.50, medical 700.00, alimony 6,000.00) leave
  // 54,543.42: 12,272.26 - 7,534.02 + 9,619.25 = 14,357.49.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"I13_08", "75000.00"}, {"I13_19", "20456.58"}, {"I13_20", "60000.00"}, {"I13_21", "6197.30"},
           {"I13_25", "9619.25"}, {"I13_26", "15816.55"}, {"I13_35", "5500.00"}, {"IMPPGRE", "10316.55"},
           {"COMPLETO_I13_26", "14357.49"}, {"COMPLETO_IMPPGRE", "8857.49"}})
    EXPECT_EQ(value_in(out, name), value) << name << "\n" << out;
  // Screen 7 shows the same figures, and the hint of the cheaper complete model.
  for (const char* shown : {"75.000,00", "60.000,00", "9.619,25", "15.816,55", "5.500,00", "10.316,55", "Completo"})
    EXPECT_TRUE(contains(again.screen("calculation"), shown)) << shown << "\n" << again.screen("calculation");
}

}  // namespace
