// Page 3 of the declaration printout: assets and debts (their rows gathered, descriptions
// in pieces, pages carried on with subtotals), the spouse and the estate; and the country
// names it reads from the program folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/text.h"
#include "declaration_fixture.h"
#include "print/country_names.h"
#include "storage/database.h"
#include "storage/reporter.h"

namespace vormel::print {
namespace {

using namespace testing;

// Returns "" past the line's end, otherwise the trimmed text of up to width columns from the
// column.
std::string at(const std::string& line, std::size_t column, std::size_t width = 14) {
  return line.size() <= column ? "" : core::trim(line.substr(column, width));
}

// Joins the pages so that an index counts lines from the start of the first page.
std::vector<std::string> lines_of(const Pages& pages) {
  std::vector<std::string> all;
  for (const auto& page : pages) all.insert(all.end(), page.begin(), page.end());
  return all;
}

// One asset row. Item 0 with code 0 is used below for rows that carry on the asset before them.
tax::Record asset(int item, int code, const std::string& text, const char* before, const char* now) {
  return record({{"I7_1", money(std::to_string(item).c_str())},
                 {"I7_5", money(std::to_string(code).c_str())},
                 {"I7_2", text},
                 {"I7_3", money(before)},
                 {"I7_4", money(now)}});
}

// One debt row with a fixed code 11 and three amounts: before, now and paid.
tax::Record debt(int item, const std::string& text, const char* before, const char* now, const char* paid) {
  return record({{"I8_1", money(std::to_string(item).c_str())},
                 {"I8_5", money("11")},
                 {"I8_2", text},
                 {"I8_3", money(before)},
                 {"I8_4", money(now)},
                 {"I8_7", money(paid)}});
}

// Page choice with the layout mode, 1 unless given.
DeclarationChoice choice(int pages, int mode = 1) {
  DeclarationChoice c;
  c.pages = pages;
  c.mode = mode;
  return c;
}

// `n` letters of the alphabet in turn, so that every piece of a text can be told apart.
std::string letters(std::size_t n) {
  std::string text;
  // The letter repeats every 26 characters. For example, letters(28) is the alphabet followed by
  // "AB", so the piece at an offset shows where the cut was made.
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// Asset text breaks into pieces of 90 and debt text into pieces of 75, each after an 11-column
// item and code prefix. Values appear only on the last piece.
TEST(DeclarationPage3, LongDescriptionsPrintInPiecesWithTheValuesOnTheLast) {
  tax::DeclarationData d = plain_declaration();
  const std::string text = letters(200);
  d.assets = {asset(1, 13, text, "100000", "120000.5")};
  d.debts = {debt(1, text.substr(0, 160), "5000", "3000", "2000")};
  const auto page = print_pages(d, choice(4), {3}).pages.at(0);

  const int first = line_with(page, text.substr(0, 90));
  ASSERT_GE(first, 0);
  // The item is right-aligned in 5 columns and the code takes the next columns, for an
  // 11-character prefix.
  EXPECT_EQ(page[first].substr(0, 11), "    1  13  ");
  EXPECT_EQ(page[first].substr(11), text.substr(0, 90));
  EXPECT_EQ(page[first + 1], std::string(11, ' ') + text.substr(90, 90));
  const std::string& last = page[first + 2];
  // 200 characters give pieces of 90, 90 and 20; the values go on the 20-character line at 102 and
  // 118.
  EXPECT_EQ(last.substr(0, 31), std::string(11, ' ') + text.substr(180, 20));
  EXPECT_EQ(at(last, 102), "100.000,00");
  EXPECT_EQ(at(last, 118), "120.000,50");

  const int debt_line = line_with(page, "    1  11  " + text.substr(0, 75));
  ASSERT_GT(debt_line, first);
  // 11 columns of prefix plus a 75-character piece make 86, so the first debt row ends with its
  // text.
  EXPECT_EQ(page[debt_line].size(), 86u);  // no values beside the first pieces
  EXPECT_EQ(page[debt_line + 1], std::string(11, ' ') + text.substr(75, 75));
  const std::string& debt_last = page[debt_line + 2];
  EXPECT_EQ(debt_last.substr(11, 10), text.substr(150, 10));
  // 160 characters give pieces of 75, 75 and 10; the three amounts sit at 89, 104 and 119 on the
  // last.
  EXPECT_EQ(at(debt_last, 89), "5.000,00");
  EXPECT_EQ(at(debt_last, 104), "3.000,00");
  EXPECT_EQ(at(debt_last, 119), "2.000,00");
  const int total = line_with(page, "TOTAL ");
  EXPECT_EQ(at(page[total], 102), "100.000,00");
}

// Rows without values belong to the asset in hand, before or after its row with values,
// until a row of another item.
TEST(DeclarationPage3, ContinuationRowsJoinTheirAsset) {
  // Rows with item 0 join the asset in hand: their text is appended after a space, and their
  // values become the asset's. This holds whether they come before or after its valued row.
  tax::DeclarationData d = plain_declaration();
  d.assets = {
      asset(1, 11, "APARTAMENTO NA RUA A,", "1000", "1000"),
      asset(0, 0, "ADQUIRIDO EM 2010", "0", "0"),   // carries on item 1
      asset(2, 21, "TERRENO NO LOTE 5", "0", "0"),  // another item
      asset(0, 0, "QUADRA 7", "500", "600"),        // its values, after its text
      asset(3, 61, "CARRO VENDIDO", "0", "0"),
  };
  const auto page = print_pages(d, choice(4), {3}).pages.at(0);
  const int first = line_with(page, "APARTAMENTO NA RUA A, ADQUIRIDO EM 2010");
  ASSERT_GE(first, 0);
  EXPECT_EQ(at(page[first], 102), "1.000,00");
  // A valued asset with no country field gets the line "BRASIL", indented 20 columns.
  EXPECT_EQ(page[first + 1], std::string(20, ' ') + "BRASIL");
  EXPECT_EQ(page[first + 2], std::string(135, '-'));
  const std::string& second = page[first + 3];
  // Item 2 took its values from the continuation row that follows it.
  EXPECT_EQ(second.substr(0, 40), "    2  21  TERRENO NO LOTE 5 QUADRA 7   ");
  EXPECT_EQ(at(second, 102), "500,00");
  EXPECT_EQ(at(second, 118), "600,00");
  // Each asset here takes three lines (row, country, rule), so the third starts six lines below
  // the first.
  EXPECT_EQ(page[first + 6].substr(0, 24), "    3  61  CARRO VENDIDO");
  // An asset without values shows the country code in front of the name.
  EXPECT_EQ(page[first + 7], std::string(20, ' ') + "105 BRASIL");  // no values: code and name
  const int total = line_with(page, "TOTAL ");
  // Totals add the joined values: 1000 + 500 = 1.500,00 and 1000 + 600 = 1.600,00.
  EXPECT_EQ(at(page[total], 102), "1.500,00");
  EXPECT_EQ(at(page[total], 118), "1.600,00");
}

TEST(DeclarationPage3, CountryLinesByLayout) {
  tax::DeclarationData d = plain_declaration();
  d.assets = {asset(1, 11, "CASA", "10", "10"), asset(2, 12, "SALA", "0", "0"), asset(3, 31, "ACOES", "5", "5"),
              asset(4, 31, "COTAS", "0", "0"), asset(5, 31, "FUNDO", "1", "1")};
  d.assets[2].set("I7_8", std::string("249"));
  d.assets[3].set("I7_8", std::string("249"));
  d.assets[4].set("I7_8", std::string("999"));  // not in the table
  // A table with two countries; code 999 is left out on purpose.
  const CountryNames countries{{105, "Brasil"}, {249, "Estados Unidos"}};
  struct Case {
    int mode;
    std::vector<std::string> lines;  // the country line of each asset, "" when none
  };
  // In mode 1 every asset has a country line. In mode 2 assets in Brazil get none, so the 135-dash
  // rule follows the row directly. A code missing from the table prints alone.
  for (const Case& c : {Case{1, {"BRASIL", "105 BRASIL", "Estados Unidos", "249 Estados Unidos", "999"}},
                        Case{2, {"", "", "Estados Unidos", "249 Estados Unidos", "999"}}}) {
    const auto page = print_pages(d, choice(4, c.mode), {3}, countries).pages.at(0);
    int n = 0;
    for (const char* text : {"CASA", "SALA", "ACOES", "COTAS", "FUNDO"}) {
      const int line = line_with(page, text);
      ASSERT_GE(line, 0);
      const std::string expected = c.lines[n++];
      // Checks the country line of each asset, or the rule when no line is expected.
      EXPECT_EQ(page[line + 1], expected.empty() ? std::string(135, '-') : std::string(20, ' ') + expected)
          << "mode " << c.mode << " " << text;
    }
  }
}

TEST(DeclarationPage3, AssetsGoOnToANewPageWithTheirSubtotal) {
  tax::DeclarationData d = plain_declaration();
  // Each of the 30 assets has 100 before and 200 now; each of the 30 debts has 10, 20 and 5, with
  // 100-character text over two lines.
  for (int n = 1; n <= 30; ++n) d.assets.push_back(asset(n, 41, "CONTA " + std::to_string(n), "100", "200"));
  for (int n = 1; n <= 30; ++n) d.debts.push_back(debt(n, letters(100), "10", "20", "5"));
  const auto pages = print_pages(d, choice(4), {3}).pages;
  ASSERT_GE(pages.size(), 3u);
  for (const auto& page : pages) {
    EXPECT_LE(page.size(), 60u);
    for (const std::string& line : page) EXPECT_LE(line.size(), 136u);
  }
  // The first page ends with the subtotal of the assets printed on it.
  const auto& first = pages[0];
  const int subtotal = line_with(first, "SUBTOTAL");
  ASSERT_GE(subtotal, 0);
  int printed = 0;
  // Counts the asset rows on the first page: the item field starts with at least two spaces, and
  // the text begins at column 11.
  for (const std::string& line : first) printed += line.rfind("  ", 0) == 0 && line.find("CONTA ") == 11;
  // The subtotal covers only the assets printed on that page. from_units takes hundredths, so for
  // example 25 rows give 250000 units, shown as 2.500,00.
  EXPECT_EQ(at(first[subtotal], 102), core::trim(amount(core::Money::from_units(printed * 10000))));
  EXPECT_EQ(at(first[subtotal], 118), core::trim(amount(core::Money::from_units(printed * 20000))));
  // The next page: the header, the table's title and columns again, then the next asset.
  const auto& second = pages[1];
  EXPECT_EQ(second[5], "DECLARACAO DE BENS E DIREITOS");
  EXPECT_EQ(second[6].substr(115), "SITUACAO EM");
  // The carried-on page repeats the title, the two caption lines and the rule before the next
  // asset.
  EXPECT_EQ(second[7].substr(106), " 31/12/2014   31/12/2015");
  EXPECT_EQ(second[8], std::string(135, '-'));
  // The next page begins with the first asset not yet printed.
  EXPECT_EQ(at(second[9], 11, 10), "CONTA " + std::to_string(printed + 1));
  const auto all = lines_of(pages);
  std::vector<std::size_t> totals;
  for (std::size_t n = 0; n < all.size(); ++n)
    if (all[n].rfind("TOTAL ", 0) == 0) totals.push_back(n);
  ASSERT_EQ(totals.size(), 2u);
  // The final total covers all 30 assets: 30 × 100 = 3.000,00.
  EXPECT_EQ(at(all[totals[0]], 102), "3.000,00");
  // The debts carry on the same way.
  int debt_subtotal = -1;
  // Finds the first page whose subtotal comes after the debt title; the following page must then
  // start with the debt title again.
  for (std::size_t p = 0; p < pages.size() && debt_subtotal < 0; ++p)
    if (const int title = line_with(pages[p], "DIVIDAS E ONUS REAIS");
        title >= 0 && line_with(pages[p], "SUBTOTAL") > title) {
      debt_subtotal = line_with(pages[p], "SUBTOTAL");
      EXPECT_EQ(pages[p + 1][5], "DIVIDAS E ONUS REAIS");
    }
  EXPECT_GE(debt_subtotal, 0);
  EXPECT_EQ(at(all[totals[1]], 89), "300,00");
  // Debt totals are 30 × 10 = 300,00 and 30 × 5 = 150,00.
  EXPECT_EQ(at(all[totals[1]], 119), "150,00");
}

// An asset longer than a page is cut where the page ends; its values count in the subtotal
// of the page they print on.
TEST(DeclarationPage3, AnAssetLongerThanAPage) {
  tax::DeclarationData d = plain_declaration();
  // 8 rows of 512, one of 350 and the blanks between them: 4,454 characters, 50 pieces,
  // one more than the 49 rows the first page has for them.
  d.assets.push_back(asset(1, 11, std::string(512, 'L'), "0", "0"));
  // Seven more rows of 512 carry on item 1; the 350-character row after them holds the only
  // values.
  for (int n = 0; n < 7; ++n) d.assets.push_back(asset(0, 0, std::string(512, 'L'), "0", "0"));
  d.assets.push_back(asset(0, 0, std::string(350, 'L'), "1000", "2000"));
  d.assets.push_back(asset(2, 41, "CONTA", "100", "200"));
  const auto pages = print_pages(d, choice(4), {3}).pages;
  ASSERT_GE(pages.size(), 2u);
  const auto& first = pages[0];
  // The first page ends after 58 printed lines, with the subtotal as its 59th line.
  ASSERT_EQ(first.size(), 59u);
  EXPECT_EQ(first[57], std::string(11, ' ') + std::string(90, 'L'));
  EXPECT_EQ(first[58], "SUBTOTAL");  // nothing valued printed yet
  const auto& second = pages[1];
  // 4454 − 49 × 90 = 44 characters are left, so the 50th piece is 11 spaces, 44 letters and a
  // space. The values come after it.
  EXPECT_EQ(second[9].substr(0, 56), std::string(11, ' ') + std::string(4454 - 49 * 90, 'L') + ' ');
  EXPECT_EQ(at(second[9], 102), "1.000,00");
  EXPECT_EQ(at(second[9], 118), "2.000,00");
  const int total = line_with(second, "TOTAL ");
  ASSERT_GT(total, 9);
  // The total adds the long asset and the account: 1000 + 100 = 1.100,00.
  EXPECT_EQ(at(second[total], 102), "1.100,00");
}

TEST(DeclarationPage3, EmptyListsAndTheSpouse) {
  tax::DeclarationData d = plain_declaration();
  // The spouse's amounts 1000 to 5000 and a result of 6000, so each label can be matched to its
  // value.
  d.vars.set("I13_1C", money("1000"));
  d.vars.set("I13_2C", money("2000"));
  d.vars.set("I13_3C", money("3000"));
  d.vars.set("I13_4C", money("4000"));
  d.vars.set("I13_5C", money("5000"));
  d.vars.set("I9_2", money("6000"));
  struct Case {
    const char* CONJPAD;
    std::vector<std::pair<std::string, std::string>> lines;  // label, amount at 119
  };
  // CONJPAD "N" gives five lines without the 5000. "S" splits the tax paid, showing 4000 and 5000.
  // A blank value prints only "Sem informacoes" with no amount.
  const Case cases[] = {
      {"N",
       {{"Base de calculo", "1.000,00"},
        {"Total do imposto pago", "4.000,00"},
        {"Rendimentos Isentos e nao-tributaveis", "2.000,00"},
        {"Rendimentos sujeitos a tributacao exclusiva", "3.000,00"},
        {"RESULTADO", "6.000,00"}}},
      {"S",
       {{"Base de calculo do imposto devido", "1.000,00"},
        {"Imposto retido na Fonte", "4.000,00"},
        {"Carne-leao e imposto complementar", "5.000,00"},
        {"Rendimentos Isentos e nao-tributaveis", "2.000,00"},
        {"Rendimentos sujeitos a tributacao exclusiva (inclusive 13ro)", "3.000,00"},
        {"RESULTADO", "6.000,00"}}},
      {" ", {{"Sem informacoes", ""}}},
  };
  for (const Case& c : cases) {
    d.vars.set("CONJPAD", std::string(c.CONJPAD));
    const auto page = print_pages(d, choice(4), {3}).pages.at(0);
    for (const char* title : {"DECLARACAO DE BENS E DIREITOS", "DIVIDAS E ONUS REAIS"}) {
      const int line = line_with(page, title);
      ASSERT_GE(line, 0);
      // Empty asset and debt lists print "Sem Informacoes", with a capital I, two lines below
      // their titles.
      EXPECT_EQ(page[line + 2], "Sem Informacoes") << title;
    }
    const int spouse = line_with(page, "INFORMACOES DO CONJUGE");
    ASSERT_GE(spouse, 0);
    for (std::size_t n = 0; n < c.lines.size(); ++n) {
      const std::string& line = page[spouse + 2 + static_cast<int>(n)];
      EXPECT_EQ(core::trim(line.substr(0, 119)), c.lines[n].first) << c.CONJPAD;
      EXPECT_EQ(at(line, 119), c.lines[n].second) << c.CONJPAD;
    }
    // Each spouse block ends with an 80-dash rule right after its last line.
    EXPECT_EQ(page[spouse + 2 + static_cast<int>(c.lines.size())], std::string(80, '-'));
  }
}

// Page choice 8 with a code range: the assets of those codes, each with all its rows.
TEST(DeclarationPage3, AssetsOfACodeRange) {
  tax::DeclarationData d = plain_declaration();
  d.assets = {asset(1, 11, "APARTAMENTO", "0", "0"), asset(0, 0, "NO CENTRO", "100", "100"),
              asset(2, 41, "POUPANCA", "50", "50"), asset(3, 12, "CASA", "70", "70")};
  DeclarationChoice range = choice(8);
  range.CSOPAG = 'S';
  // The range 11..19 keeps codes 11 and 12 and drops 41. The code-0 continuation row stays with
  // item 1, so the apartment takes its values from it.
  range.NDESINI = 11;
  range.NDESFIM = 19;
  const auto all = lines_of(print_pages(d, range, {3}).pages);
  EXPECT_GE(line_with(all, "APARTAMENTO NO CENTRO"), 0);
  EXPECT_GE(line_with(all, "CASA"), 0);
  EXPECT_EQ(line_with(all, "POUPANCA"), -1);
  // 100 from the continuation row plus 70 from the house make 170,00.
  EXPECT_EQ(at(all[line_with(all, "TOTAL ")], 102), "170,00");
}

TEST(DeclarationPage3, FinalEstateCaptionsPropertiesAndHeirs) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set("DECFINAL", std::string("S"));
  d.assets = {asset(1, 11, "APARTAMENTO", "1000", "1200"), asset(2, 41, "POUPANCA", "50", "50")};
  // Assets are linked to heirs through I7_6 and REFEREN: asset 1 goes with the heir whose REFEREN
  // is 1.
  tax::Record& home = d.assets[0];
  home.set("I7_6", money("1"));
  home.set("ENDEIMO", std::string("RUA DAS FLORES"));
  home.set("NUMIMO", std::string("12"));
  home.set("MUNICIMO", std::string("CAMPINAS"));
  home.set("UFIMO", std::string("SP"));
  home.set("CEPIMO", std::string("13010000"));
  home.set("REGISTRO", std::string("S"));
  home.set("MATRICU", std::string("MATRICULA NUMERO 1234567"));
  home.set("AREAIMO", money("85.5"));
  d.assets[1].set("I7_6", money("2"));
  d.heir_shares = {record({{"REFEREN", money("1")}, {"NOMEDEPEN", std::string("HERDEIRO UM")},
                           {"CPFHERDE", std::string("111.444.777-35")}, {"PERCENT", money("50")}}),
                   record({{"REFEREN", money("2")}, {"NOMEDEPEN", std::string("HERDEIRO DOIS")},
                           {"CPFHERDE", std::string("529.982.247-25")}, {"PERCENT", money("100")}})};
  const auto page = print_pages(d, choice(4), {3}).pages.at(0);
  const std::string& captions = page[line_with(page, "SITUACAO EM") + 1];
  // With DECFINAL "S", the captions name the share date and the value transferred instead of the
  // two years.
  EXPECT_EQ(captions.substr(106), " Data Partilha Val. Transf.");
  const int home_line = line_with(page, "APARTAMENTO");
  ASSERT_GE(home_line, 0);
  EXPECT_EQ(page[home_line + 2].substr(0, 27), "  LOGRADOURO RUA DAS FLORES");
  // The CEP 13010000 prints as 13010-000.
  EXPECT_EQ(at(page[home_line + 3], 55, 9), "13010-000");
  EXPECT_EQ(at(page[home_line + 4], 27, 20), "MATRICULA NUMERO 123");
  EXPECT_EQ(at(page[home_line + 4], 85, 14), "85,5 m2");
  EXPECT_EQ(page[home_line + 5].substr(0, 18), "  NO CARTORIO? Sim");
  // MATRICU is cut at 20 columns, and its last characters carry on at the same column on the next
  // line.
  EXPECT_EQ(at(page[home_line + 5], 27, 20), "4567");
  // The heirs' column heading follows the property lines, with one row for each heir of that
  // asset.
  EXPECT_EQ(page[home_line + 6], "       Nome                                       CPF/CNPJ            %Participacao");
  EXPECT_EQ(at(page[home_line + 7], 7, 40), "HERDEIRO UM");
  EXPECT_EQ(at(page[home_line + 7], 50, 18), "111.444.777-35");
  EXPECT_EQ(at(page[home_line + 7], 77, 6), "50,00");
  // Not real estate: the heirs only.
  const int savings = line_with(page, "POUPANCA");
  // A non-property asset has no address lines, so its heir appears three lines below its row.
  EXPECT_EQ(at(page[savings + 3], 7, 40), "HERDEIRO DOIS");
  EXPECT_EQ(at(page[savings + 3], 77, 6), "100,00");
  // A final declaration prints no estate section.
  EXPECT_EQ(line_with(page, "DECLARACAO DE ESPOLIO"), -1);

  // Every field of a property full to its width: still within the compressed line.
  for (const char* field : {"ENDEIMO", "COMPIMO", "BAIRIMO", "MUNICIMO"}) home.set(field, std::string(30, 'X'));
  for (const char* field : {"MATRICU", "LIVRORG", "CARTORIO"}) home.set(field, std::string(40, 'X'));
  home.set("NUMIMO", std::string("999999"));
  home.set("AREAIMO", money("9999999.9"));
  d.heir_shares[0].set("NOMEDEPEN", std::string(41, 'H'));
  d.heir_shares[0].set("CPFHERDE", std::string("11.222.333/0001-81"));
  const auto full = print_pages(d, choice(4), {3}).pages.at(0);
  // Every property field is filled to its width and the heir has a CNPJ instead of a CPF, yet no
  // line may pass 136.
  for (const std::string& line : full) EXPECT_LE(line.size(), 136u) << line;
}

TEST(DeclarationPage3, TheInventorOfAnEstateNotFinal) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set("CPFINVENT", std::string("11144477735"));
  d.vars.set("NOMINVENT", std::string("JOSE INVENTARIANTE"));
  d.vars.set("ENDINVENT", std::string(70, 'E'));
  const auto page = print_pages(d, choice(4), {3}).pages.at(0);
  const int title = line_with(page, "DECLARACAO DE ESPOLIO");
  ASSERT_GE(title, 0);
  // The inventor's CPF is formatted, and labels are padded to 27 columns.
  EXPECT_EQ(page[title + 2], "CPF do inventariante:      111.444.777-35");
  EXPECT_EQ(page[title + 3], "Nome Inventariante:        JOSE INVENTARIANTE");
  EXPECT_EQ(page[title + 4], "Endereco do inventariante: " + std::string(70, 'E'));
  // A departure keeps its attorney in the same fields: page 1 shows him, page 3 no estate.
  d.vars.set("DECSAIDA", std::string("S"));
  // With DECSAIDA "S", the same fields print no estate section on page 3.
  EXPECT_EQ(line_with(print_pages(d, choice(4), {3}).pages.at(0), "ESPOLIO"), -1);
}

TEST(CountryNames, ReadFromTheProgramFolder) {
  char name[] = "/tmp/vormel-countries-XXXXXX";
  // mkdtemp replaces the Xs to create a new, empty folder, and writes the name back into the
  // array.
  const std::string folder = std::string(::mkdtemp(name)) + "/";
  {
    storage::QuietReporter reporter;
    storage::Database db(reporter, {folder, folder, "00"});
    const CountryNames names = read_country_names(db);
    EXPECT_EQ(names.at(105), "Brasil");
    EXPECT_EQ(names.at(249), "Estados Unidos");
    // A code not in the table is absent from the map; it is not stored with an empty name.
    EXPECT_EQ(names.count(0), 0u);
    // Reading the names must leave area 60 of the database unused.
    EXPECT_FALSE(db.area(60).used());
  }
  // Removes the temporary folder with everything created in it.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vormel::print
