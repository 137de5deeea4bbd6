/*
 * Checks the rural annex printout. grower builds a declaration with rural activity in Brazil,
 * annex renders page 1 or page 2 of the annex for a location code into sheets of text lines, and
 * amount_on reads the figure printed after a label. The tests compare printed amounts with the
 * computation's variables and check that a location without rows prints nothing. They also check
 * that long descriptions and long lists run on across lines and sheets.
 */
#include "print/rural_annex_printout.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "office_fixture.h"
#include "tax/computation.h"

namespace vormel::print {
namespace {

using namespace testing;

// Every row is marked ATV_BRASIL "S", so this declaration has data for location "S" only; the cash
// book holds one credit of 80000 in June and one debit of 20000 in March.
tax::DeclarationData grower() {
  tax::DeclarationData d = plain_declaration();
  d.vars.set_text("TEMRURAL", "S");
  d.vars.set_text("ATV_BRASIL", "S");
  d.rural.push_back(record({{"ATV_BRASIL", text("S")}}));
  d.rural_properties.push_back(record({{"ATV_BRASIL", text("S")}, {"I2R_04", money("100")},
                                       {"I2R_01", text("SITIO DAS PALMEIRAS")}}));
  d.rural_entries.push_back(record({{"ATV_BRASIL", text("S")}, {"DT_LC", day(2015, 6, 1)}, {"DESCR", text("MILHO")},
                                    {"VALOR", money("80000")}, {"TIPOCR", text("C")}}));
  d.rural_entries.push_back(record({{"ATV_BRASIL", text("S")}, {"DT_LC", day(2015, 3, 1)},
                                    {"DESCR", text("SEMENTES")}, {"VALOR", money("20000")}, {"TIPOCR", text("D")}}));
  return d;
}

Pages annex(const tax::DeclarationData& d, const char* location, int page) {
  return printed_by([&](PageWriter& out) {
           RuralAnnexPrintout printout(out, d, {}, true);
           // Page 1 selects FAZ_RURAL1; any other number selects FAZ_RURAL2.
           page == 1 ? printout.FAZ_RURAL1(location) : printout.FAZ_RURAL2(location);
         }).pages;
}

// Returns the trimmed text from column onward on the first line holding label. It returns "" when
// no line holds the label (line_with then gives a negative index) or when that line ends at or
// before column.
std::string amount_on(const std::vector<std::string>& page, const std::string& label, size_t column = 64) {
  const int line = line_with(page, label);
  return line < 0 || page[size_t(line)].size() <= column ? "" : core::trim(page[size_t(line)].substr(column));
}

TEST(RuralAnnex, TheFiguresAreTheComputationsOnes) {
  tax::DeclarationData d = grower();
  d.vars.set("I4R_04", money("10000"));  // a loss of earlier years to absorb
  // BALANCO fills the variables the annex prints, so it must run before the annex is rendered.
  tax::Computation(d).BALANCO();
  const Pages pages = annex(d, "S", 1);
  ASSERT_EQ(pages.size(), 1u);
  const auto& page = pages[0];
  // The months summed from the cash book, and the lines the computation wrote.
  EXPECT_EQ(amount_on(page, "Junho", 18).substr(0, 9), "80.000,00");
  // The March debit is read at column 64, not at column 18.
  EXPECT_EQ(amount_on(page, "Marco", 64), "20.000,00");
  const std::pair<const char*, const char*> lines[] = {{"Receita Bruta Total", "I4R_01"},
                                                       {"Resultado I ", "I4R_03"},
                                                       {"Opcao pelo Arbitramento", "I4R_06"},
                                                       {"Resultado apos a comp.", "I4R_05"},
                                                       {" RESULTADO TRIBUTAVEL ", "I4R_07"},
                                                       {" RESULTADO NAO-TRIBUTAVEL ", "I6_10"}};
  for (const auto& [label, name] : lines) {
    SCOPED_TRACE(label);
    // Both sides go through the same amount formatting and trim, so this checks that the printed
    // figure is the variable's.
    EXPECT_EQ(amount_on(page, label), core::trim(amount(d.vars.money(name))));
    // If a variable were zero, a zero or blank line could pass the comparison, so each one must
    // hold a value.
    EXPECT_FALSE(d.vars.money(name).is_zero());
  }
  // 80000 of credits less 20000 of debits less the 10000 loss gives the 50.000,00 expected.
  EXPECT_EQ(amount_on(page, " RESULTADO TRIBUTAVEL "), "50.000,00");
}

TEST(RuralAnnex, NothingForALocationWithoutASummary) {
  const tax::DeclarationData d = grower();
  for (int page : {1, 2}) {
    const Pages abroad = annex(d, "N", page);
    // Either no sheet at all or an empty first sheet counts as printing nothing.
    EXPECT_TRUE(abroad.empty() || abroad[0].empty());
  }
  // A declaration held in memory only: its variables are the summary of its location.
  tax::DeclarationData typed = plain_declaration();
  typed.vars.set_text("TEMRURAL", "S");
  typed.vars.set("SO_TOTAL", true);
  typed.vars.set("I3_05OR", money("1234.56"));
  const Pages typed_pages = annex(typed, "S", 1);
  // With no rows in the rural tables, the May figure comes from I3_05OR as set among the
  // variables.
  EXPECT_EQ(amount_on(typed_pages.at(0), "Maio", 18).substr(0, 8), "1.234,56");
}

TEST(RuralAnnex, ALongAssetPrintsInPiecesWithItsValueOnTheLastOne) {
  tax::DeclarationData d = grower();
  // 250 characters in all: two pieces of 103 and a last one of 44.
  const std::string description = std::string(103, 'A') + std::string(103, 'B') + std::string(44, 'C');
  d.rural_assets.push_back(record({{"ATV_BRASIL", text("S")}, {"CODIGO", money("13")},
                                   {"I8R_1", core::Value(description)}, {"I8R_2", money("5000")}}));
  const Pages pages = annex(d, "S", 2);
  const auto& page = pages.at(0);
  const int first = line_with(page, std::string(103, 'A'));
  ASSERT_GE(first, 0);
  // The asset code fills the first seven columns, so each piece of the description starts at
  // column 7.
  EXPECT_EQ(page[size_t(first)].substr(0, 7), " 13    ");
  // Seven columns of code plus 103 characters make 110, so the first line ends where its piece
  // ends.
  EXPECT_EQ(page[size_t(first)].size(), 110u) << "no value beside the first piece";
  EXPECT_EQ(page[size_t(first + 1)].substr(7), std::string(103, 'B'));
  EXPECT_EQ(page[size_t(first + 2)].substr(7, 44), std::string(44, 'C'));
  // The value follows the last 44-character piece and is read from column 51 (7 + 44).
  EXPECT_EQ(core::trim(page[size_t(first + 2)].substr(51)), "5.000,00");
  // grower adds no rural debts, so that section prints its empty notice.
  EXPECT_GE(line_with(page, "Sem informacoes"), 0) << "no debts";
}

TEST(RuralAnnex, LongListsGoOnOnSheetsOfTheirOwnWithTheirTitles) {
  tax::DeclarationData d = grower();
  // Forty properties and thirty debts are more than one sheet holds, which forces both lists onto
  // further sheets.
  for (int n = 1; n <= 40; ++n)
    d.rural_properties.push_back(record({{"ATV_BRASIL", text("S")}, {"I2R_01", core::Value("GLEBA " + std::to_string(n))},
                                         {"I2R_06", text("MUNICIPIO DE TESTE")}, {"I2R_04", money("100")}}));
  for (int n = 1; n <= 30; ++n)
    d.rural_debts.push_back(record({{"ATV_BRASIL", text("S")}, {"I9R_1", core::Value(std::string(150, 'D'))},
                                    {"I9R_2", money("100")}, {"I9R_3", money("50")}}));
  for (int page : {1, 2}) {
    const Pages pages = annex(d, "S", page);
    ASSERT_GE(pages.size(), 2u);
    expect_within_sheets(pages);
    // Every sheet, the first and each continuation, carries the same title on its fourth line.
    for (const auto& sheet : pages) EXPECT_EQ(sheet.at(3), "ATIVIDADE RURAL - BRASIL                     IMPOSTO DE RENDA - PESSOA FISICA");
    int glebas = 0, debts = 0;
    for (const auto& sheet : pages)
      for (const auto& line : sheet) {
        glebas += line.find("GLEBA ") != std::string::npos;
        // Each debt's 150 D's are printed in pieces; the count of 30 expected means one line per
        // debt holds a run of 92.
        debts += line.find(std::string(92, 'D')) != std::string::npos;
      }
    // Page 1 lists the properties and page 2 the debts.
    EXPECT_EQ(page == 1 ? glebas : debts, page == 1 ? 40 : 30);
    // The second sheet repeats the column heading of the list it continues.
    EXPECT_GE(line_with(pages[1], page == 1 ? "CODIGO  PARTICIPACAO(%)" : "Saldo em 31/12/2014"), 0);
  }
}

}  // namespace
}  // namespace vormel::print
