// Capital gains and variable income typed by keys on screens 8 and 9, saved, and the
// batch computation of the folder giving what the screens showed; the rural result of
// screen 14 after screen 13's months, and the herd's final stock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;

constexpr const char* kClient = "11144477735";
const std::string kOpen = "<Alt+I>11144477735<Enter><Esc>";
const std::string kLeave = "<Alt+F><Enter><Wait 100>";

// "NAME=value" of a line of `vormel calcula`.
std::string value_in(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "?";
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

std::string calcula(const Program& p) {
  std::string out;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", p.cwd.string() + "/"}, &out), 0) << out;
  return out;
}

// A car bought in 2010 for 60,000.00 and sold in March 2015 for 100,000.00, 1,000.00 of
// its tax paid; stocks with 10,000.00 of net gain in February.
TEST(GainsScreens, AGainAndAMonthOfStocksTypedSavedAndComputedInBatchAlike) {
  Program p = scenario::with_client("gains");
  auto r = run(p, kOpen +
                      "<Alt+G>m<Ins>Venda<Enter>CARRO<Enter>52998224725<Enter>JOSE<Enter>"
                      "10052010<Enter>15032015<Enter>100000<Enter><Enter>60000<Enter>N<Enter>N<Enter>"
                      "<Dump form>1000<Enter><Dump list><Esc>"
                      "<Alt+G>o0<Enter>10000,00<Enter><Dump sheet><Esc>" +
                      kLeave);
  // 40,000.00 of gain taxed at 15%.
  const std::string& form = r.screen("form");
  EXPECT_TRUE(contains(form, "Ganho tributável....:     40.000,00")) << form;
  EXPECT_TRUE(contains(form, "Imposto devido......:      6.000,00")) << form;
  EXPECT_TRUE(contains(r.screen("list"), "CARRO")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "6.000,00")) << r.screen("list");
  // The month's tax of the stocks: 15% of 10,000.00.
  EXPECT_TRUE(contains(r.screen("sheet"), "1.500,00")) << r.screen("sheet");

  // The operation's row holds what the screen showed.
  const auto gains = scenario::client_rows(p, 7, kClient, {"TIPO_BEM", "GAN_TRIV", "VAL_IMPOSV", "IMP_DEV03"});
  EXPECT_TRUE(std::find(gains.begin(), gains.end(),
                        std::vector<std::string>{"2", "40000.00", "6000.00", "6000.00"}) != gains.end());
  // The client list's counters: 6,000.00 less 1,000.00 paid in March; 1,500.00 of stocks
  // in February.
  EXPECT_EQ(scenario::client_rows(p, 9, kClient, {"NRGCAPIT", "DFGCAPIT", "NRRVARIV", "DFRVARIV"}),
            (std::vector<std::vector<std::string>>{{"1", "5000.00", "1", "1500.00"}}));

  // The batch computation gives the figures the screens left in the declaration.
  const std::string out = calcula(p);
  const std::vector<std::string> lines = {"I4_02", "I13_46", "I4_03", "I13_47"};
  const auto stored = scenario::client_rows(p, 1, kClient, lines);
  ASSERT_EQ(stored.size(), 1u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(value_in(out, lines[i]), stored[0][i]) << lines[i] << "\n" << out;
  // The gain less the tax paid is exclusive income, and so is the stocks' base (none of
  // its tax paid yet).
  EXPECT_EQ(value_in(out, "I4_02"), "39000.00") << out;
  EXPECT_EQ(value_in(out, "I13_46"), "1000.00") << out;
  EXPECT_EQ(value_in(out, "I4_03"), "10000.00") << out;
  EXPECT_EQ(value_in(out, "LUCRRVA"), "10000.00") << out;
}

// Receipts of 100,000.00 and expenses of 60,000.00 in January, 10,000.00 of earlier
// losses: 10,000.00 compensated, 30,000.00 taxable.
TEST(GainsScreens, TheRuralResultAfterTheMonthsAndTheHerdsFinalStock) {
  Program p = scenario::with_rural_client("rural-result");
  auto r = run(p, kOpen +
                      "<F12><Tab>100000,00<Enter>60000,00<Enter><Tab>"
                      "<Dump result>10000<Enter>N<Enter><Dump compensated><Tab>"
                      "10<Enter>5<Enter>0<Enter>0<Enter>20<Enter><Dump refused><Enter>"
                      "<Dump again>" +
                      std::string("<Esc>") + kLeave);
  EXPECT_TRUE(contains(r.screen("result"), "40.000,00")) << r.screen("result");
  const std::string& s = r.screen("compensated");
  EXPECT_TRUE(contains(s, "10.000,00")) << s;
  EXPECT_TRUE(contains(s, "30.000,00")) << s;
  // Sales of 20 from 15 head are refused; the final stock stays 15 and the sales 0.
  EXPECT_TRUE(contains(r.screen("refused"), "Atenção! Estoque Final negativo")) << r.screen("refused");
  EXPECT_TRUE(contains(r.line("again", 11), "│     15")) << r.screen("again");
  EXPECT_EQ(scenario::client_rows(p, 15, kClient, {"I7_1B", "I7_2B", "I7_5B", "I4R_03", "I4R_05", "I4R_07"}),
            (std::vector<std::vector<std::string>>{{"10", "5", "0", "40000.00", "10000.00", "30000.00"}}));
  const std::string out = calcula(p);
  EXPECT_EQ(value_in(out, "I13_07"), "30000.00") << out;
}

}  // namespace

namespace {

// A house bought in May 2015 for 300,000.00 (one cost part) and sold in June for
// 500,000.00 in instalments, 100,000.00 received in June: the factor of 2 months
// (1 - 1/1.0035^2 = 0.00696342) reduces the gain by 1,392.68; 198,607.32 of 500,000.00
// is 39.721464% taxable, so 39,721.46 of the 100,000.00 received, taxed 5,958.21.
TEST(GainsScreens, AHouseBoughtInPartsAndSoldInInstalments) {
  Program p = scenario::with_client("gains-instalments");
  auto r = run(p, kOpen + "<Alt+G>i<Ins>Venda<Enter>CASA<Enter>52998224725<Enter>JOSE<Enter>"
                          "10052015<Enter>15062015<Enter><Dump warned><Enter>500000<Enter><Enter>"
                          "S<Enter>10052015<Enter>300000<Enter><Dump part><Esc>"
                          "S<Enter><Down><Down><Down><Down><Down><Right>100000<Enter><Esc><Dump received>"
                          "N<Enter><Enter><Esc>" + kLeave);
  EXPECT_TRUE(contains(r.screen("warned"), "é necessário informar como aquisição parcelada")) << r.screen("warned");
  EXPECT_TRUE(contains(r.screen("part"), "10/05/2015")) << r.screen("part");
  const std::string& s = r.screen("received");
  EXPECT_TRUE(contains(s, "Custo considerado...:    300.000,00")) << s;
  EXPECT_TRUE(contains(s, "Redução FR2.........:      1.392,68")) << s;
  EXPECT_TRUE(contains(s, "Ganho tributável....:    198.607,32")) << s;
  EXPECT_TRUE(contains(s, "Recebido no ano.....:    100.000,00")) << s;
  EXPECT_TRUE(contains(s, "Imposto das parcelas:      5.958,21")) << s;
  EXPECT_EQ(scenario::client_rows(p, 7, kClient, {"VAL_RECOL", "VAL_TRI06", "IMP_DEV06", "PER_TRI"}),
            (std::vector<std::vector<std::string>>{{"100000.00", "39721.46", "5958.21", "39.721464"}}));
  const std::string out = calcula(p);
  EXPECT_EQ(value_in(out, "ENTRADGP"), "100000.00") << out;
}

// The small-value question is asked up to the limit and the answer No exempts the gain;
// one cent above it the gain is taxed without a question.
TEST(GainsScreens, TheSmallValueExemptionAtItsLimit) {
  struct Case {
    const char* sale;
    const char* answer;  // to the same-nature question, when it is asked
    const char* taxable;
    const char* exempt;
  };
  for (const Case& c : {Case{"35000,00", "<Right><Enter>", "0.00", "15000.00"},
                        Case{"35000,01", "", "15000.01", "0.00"}}) {
    SCOPED_TRACE(c.sale);
    Program p = scenario::with_client("gains-small");
    auto r = run(p, kOpen + "<Alt+G>m<Ins>Venda<Enter>MOTO<Enter>52998224725<Enter>JOSE<Enter>10052010<Enter>"
                            "15032015<Enter>" + c.sale + "<Enter><Dump asked>" + c.answer +
                            "<Enter>20000<Enter>N<Enter>N<Enter><Enter><Esc>" + kLeave);
    EXPECT_EQ(contains(r.screen("asked"), "O valor do conjunto dos bens ou direitos da mesma natureza,"), *c.answer != 0)
        << r.screen("asked");
    EXPECT_EQ(scenario::client_rows(p, 7, kClient, {"GAN_TRIV", "VAL_NAOTRI"}),
              (std::vector<std::vector<std::string>>{{c.taxable, c.exempt}}));
    EXPECT_EQ(value_in(calcula(p), "I3_04GCPVC"), c.exempt);
  }
}

// Shares: the kind of a movement is checked against the holding's kind and named; a
// balance of 1,000 shares costing 30,000.00 and their sale in March for 50,000.00 give
// 20,000.00 of gain and 3,000.00 of tax.
TEST(GainsScreens, TheMovementsOfAHoldingInShares) {
  Program p = scenario::with_client("gains-shares");
  auto r = run(p, kOpen + "<Alt+G>s<Ins>Venda<Enter>ACOES X<Enter>52998224725<Enter>JOSE<Enter>01012010<Enter>"
                          "15032015<Enter>50000<Enter><Enter>1<Enter>S<Enter>"
                          "3<Enter><Dump refused><Enter><Backspace>1<Enter><Dump named>"
                          "1<Enter>01012015<Enter>1000<Enter>30000<Enter><Down><Home>1<Enter>3<Enter>15032015<Enter>1000<Enter>"
                          "<Esc><Dump computed>N<Enter><Enter><Enter><Esc>" + kLeave);
  EXPECT_TRUE(contains(r.screen("refused"), "1=Ação P.Nominativa 2=Ação O.Nominativa")) << r.screen("refused");
  EXPECT_TRUE(contains(r.screen("named"), "Ação P.Nominativa")) << r.screen("named");
  const std::string& s = r.screen("computed");
  EXPECT_TRUE(contains(s, "Custo considerado...:     30.000,00")) << s;
  EXPECT_TRUE(contains(s, "Ganho tributável....:     20.000,00")) << s;
  EXPECT_TRUE(contains(s, "Imposto devido......:      3.000,00")) << s;
  EXPECT_EQ(scenario::client_rows(p, 8, kClient, {"TIPO_OPER", "MOV_ACAO", "VALOR_CUST"}),
            (std::vector<std::vector<std::string>>{{"1", "1000", "30000.00"}, {"3", "1000", "0.00"}}));
}

// Land bought in 03/1985 for 40,000.00 and a house built on it in 09/2008 for 160,000.00,
// sold in 06/2015 for 600,000.00: each cost part is reduced by its own date (the worked
// case of the unit tests), so 138,701.22 of the 400,000.00 gain is exempt and 261,298.78
// taxed; the batch computation carries the same figures into the exempt and exclusive
// lines.
TEST(GainsScreens, APropertyBoughtInPartsIsReducedPartByPart) {
  Program p = scenario::with_client("gains-parts");
  auto r = run(p, kOpen + "<Alt+G>i<Ins>Venda<Enter>CASA E TERRENO<Enter>52998224725<Enter>JOSE<Enter>"
                          "10031985<Enter>20062015<Enter>600000<Enter><Enter><Enter>"
                          "S<Enter>10031985<Enter>40000<Enter><Down><Left>15092008<Enter>160000<Enter><Dump parts><Esc>"
                          "<Dump form>N<Enter><Enter><Esc>" + kLeave);
  const std::string& parts = r.screen("parts");
  EXPECT_TRUE(contains(parts, "│ 20.00│  20│50.93│33.09│    80.000,00│    16.000,00│10/03/1985│    40.000,00")) << parts;
  EXPECT_TRUE(contains(parts, "│ 80.00│    │     │24.91│   320.000,00│             │15/09/2008│   160.000,00")) << parts;
  const std::string& form = r.screen("form");
  for (const char* line : {"Custo considerado...:    200.000,00       Ganho (Resultado 1):     400.000,00",
                           "Redução Lei 7.713...:     16.000,00       Redução FR1.........:     32.593,44",
                           "Redução FR2.........:     90.107,78       Parte isenta........:    138.701,22",
                           "Ganho tributável....:    261.298,78       Imposto devido......:     39.194,81"})
    EXPECT_TRUE(contains(form, line)) << line << "\n" << form;
  const std::string out = calcula(p);
  EXPECT_EQ(value_in(out, "I3_04REDUC"), "138701.22") << out;
  EXPECT_EQ(value_in(out, "I4_02"), "261298.78") << out;
}

}  // namespace
