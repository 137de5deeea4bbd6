// Pages 1 and 17 of the declaration printout, read back as printed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date.h"
#include "core/text.h"
#include "declaration_fixture.h"

namespace vormel::print {
namespace {

using testing::line_with;
using testing::money;
using testing::Pages;
using testing::plain_declaration;
using testing::print_pages;
using testing::record;

// Whole-line dividers compared exactly: 80 dashes close the normal-width blocks and 135 the wide
// tables, so the 136-character limit in expect_fits_the_sheet leaves room for the longer one.
const std::string kDiv1(80, '-');
const std::string kDiv2(135, '-');

// Defaults to mode 1 with page choice 5; every other field of DeclarationChoice keeps its default,
// and the page-17 tests set page17 themselves afterwards.
DeclarationChoice choice(int mode = 1, int pages = 5) {
  DeclarationChoice c;
  c.mode = mode;
  c.pages = pages;
  return c;
}

// The text printed from a column, `width` long (blanks past the end of the line).
std::string at(const std::string& line, size_t column, size_t width) {
  // Appending column + width blanks means substr never starts past the end, so a short line reads
  // as blanks instead of throwing; e.g. line "ABC", column 5, width 3 gives a padded length of 11
  // and substr(5, 3) returns "   ".
  std::string padded = line + std::string(column + width, ' ');
  return padded.substr(column, width);
}

// Every page of a printout, in one list of lines (the page breaks are checked elsewhere).
std::vector<std::string> all_lines(const Pages& pages) {
  std::vector<std::string> lines;
  // Offsets such as title + 1 taken in this flat list count across a page break as if the pages
  // were one.
  for (const auto& page : pages) lines.insert(lines.end(), page.begin(), page.end());
  return lines;
}

// The first line that is exactly `text`, or -1.
int line_is(const std::vector<std::string>& lines, const std::string& text) {
  // Matches the whole line. line_with, as used below, finds a row that only contains its text, so
  // titles such as "DEPENDENTES" are looked up here so that column heads and rows holding the same
  // word do not match.
  for (size_t n = 0; n < lines.size(); ++n)
    if (lines[n] == text) return static_cast<int>(n);
  return -1;
}

// At most 60 lines a page, none wider than 136 characters, and none running past the width
// of 80 normal characters as printed (a wide line must be in compressed print).
void expect_fits_the_sheet(const std::string& bytes) {
  // Line counts and widths are checked on the decoded text, and the physical width on the
  // positioned runs. A run fits only if x plus advance times its length stays within 80 normal
  // advances, with 0.01 of slack for floating-point rounding. A 135-dash divider can pass only
  // with an advance smaller than normal.
  const Pages pages = printed_text(bytes);
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_LE(pages[p].size(), 60u) << "page " << p;
    for (const std::string& line : pages[p]) EXPECT_LE(line.size(), 136u) << line;
  }
  for (const PrintedPage& page : read_printed_pages(bytes))
    for (const PrintedRun& run : page.runs)
      EXPECT_LE(run.x + run.advance * static_cast<double>(run.text.size()), 80 * kNormalAdvance + 0.01) << run.text;
}

// The same number goes into both CPFDEPEN and CPFHERDE, so whichever list the code sends the
// person to has a number to print. The code goes through money() like an amount. A birth date is
// set only when born is non-empty, and the CTOD result is dereferenced, so any date given must
// parse.
tax::Record person(int code, const char* name, const char* cpf, const char* born = "") {
  tax::Record r = record({{"NOMEDEPEN", std::string(name)}, {"CODIDEPEN", money(std::to_string(code).c_str())},
                          {"CPFDEPEN", std::string(cpf)}, {"CPFHERDE", std::string(cpf)}});
  if (*born) r.set("DATADEPEN", *core::CTOD(born));
  return r;
}

// The type letter decides the table, as the tests below show: "J" rows print under the titular,
// "D" rows under the dependants, and "F" rows stay out of the legal-entity table. The dependant
// number goes into I1_8 and the income through money().
tax::Record source(const char* type, const char* name, const char* number, const char* income,
                   const char* dependant_cpf = "") {
  return record({{"I1_1", std::string(type)}, {"I1_2", std::string(name)}, {"I1_3", std::string(number)},
                 {"I1_4", money(income)}, {"I1_8", std::string(dependant_cpf)}});
}

// Runs once per DECFINAL value. The DEPENDENTES and ALIMENTANDOS lists always appear, while
// HERDEIROS must be absent altogether when DECFINAL is "N" rather than printed empty.
TEST(DeclarationPage1, WithoutPersonsEveryListSaysSo) {
  for (const char* final_estate : {"N", "S"}) {
    SCOPED_TRACE(final_estate);
    tax::DeclarationData d = plain_declaration();
    d.vars.set_text("DECFINAL", final_estate);
    const auto lines = all_lines(print_pages(d, choice(), {1}).pages);
    const int dependants = line_is(lines, "DEPENDENTES");
    ASSERT_GE(dependants, 0);
    EXPECT_EQ(lines[dependants + 1], kDiv2);
    EXPECT_EQ(lines[dependants + 2], "Sem informacoes");
    for (const char* title : {"ALIMENTANDOS", "HERDEIROS"}) {
      const int at_title = line_is(lines, title);
      if (std::string(title) == "HERDEIROS" && std::string(final_estate) == "N") {
        EXPECT_EQ(at_title, -1);
        continue;
      }
      ASSERT_GE(at_title, 0) << title;
      EXPECT_EQ(lines[at_title + 1], kDiv2) << title;
      EXPECT_EQ(lines[at_title + 2], "Sem informacoes") << title;
      EXPECT_EQ(lines[at_title + 3], kDiv2) << title;
    }
  }
}

TEST(DeclarationPage1, PersonsPrintInTheirOwnListsAndColumns) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set_text("DECFINAL", "S");
  // Codes decide the list: 3 prints under DEPENDENTES, 98 and 99 under ALIMENTANDOS (98 as "No
  // Exterior", 99 as "No Brasil"), and 100 under HERDEIROS. The heir's number has a company-number
  // shape and RUI PERTO has no birth date.
  d.dependants = {person(3, "JOAO DA SILVA", "11144477735", "05/03/2010"),
                  person(98, "ANA LONGE", "22233344405", "01/01/2000"), person(99, "RUI PERTO", "33344455566"),
                  person(100, "HERDEIRO UM", "12.345.678/0001-95")};
  const auto lines = all_lines(print_pages(d, choice(), {1}).pages);

  // The code prints zero-padded to two digits at column 5 (3 becomes "03"), and the number prints
  // formatted at column 117 (11144477735 becomes 111.444.777-35).
  const std::string& dependant = lines[line_with(lines, "JOAO DA SILVA")];
  EXPECT_EQ(at(dependant, 5, 2), "03");
  EXPECT_EQ(at(dependant, 11, 13), "JOAO DA SILVA");
  EXPECT_EQ(at(dependant, 90, 10), "05/03/2010");
  EXPECT_EQ(at(dependant, 117, 14), "111.444.777-35");
  // Title, divider, column heads, divider, rows, divider.
  const int dependants = line_is(lines, "DEPENDENTES");
  // The single dependant row must sit directly under the second divider, with the closing divider
  // right after it.
  EXPECT_EQ(lines[dependants + 1], kDiv2);
  EXPECT_EQ(lines[dependants + 2].rfind("CODIGO", 0), 0u);
  EXPECT_EQ(lines[dependants + 3], kDiv2);
  EXPECT_EQ(line_with(lines, "JOAO DA SILVA"), dependants + 4);
  EXPECT_EQ(lines[dependants + 5], kDiv2);

  const std::string& abroad = lines[line_with(lines, "ANA LONGE")];
  EXPECT_EQ(at(abroad, 1, 9), "ANA LONGE");
  EXPECT_EQ(at(abroad, 70, 11), "No Exterior");
  EXPECT_EQ(at(abroad, 117, 14), "222.333.444-05");
  const std::string& home = lines[line_with(lines, "RUI PERTO")];
  EXPECT_EQ(at(home, 70, 9), "No Brasil");
  EXPECT_EQ(at(home, 90, 10), std::string(10, ' '));  // no birth date: blank, not "  /  /"

  const std::string& heir = lines[line_with(lines, "HERDEIRO UM")];
  // In the heirs' list the number leads at column 1 in company-number format and the name follows
  // at column 50, unlike the dependants' layout.
  EXPECT_EQ(at(heir, 1, 18), "12.345.678/0001-95");
  EXPECT_EQ(at(heir, 50, 11), "HERDEIRO UM");
  // Each person in his list only.
  EXPECT_LT(line_with(lines, "JOAO DA SILVA"), line_is(lines, "ALIMENTANDOS"));
  EXPECT_GT(line_with(lines, "RUI PERTO"), line_is(lines, "ALIMENTANDOS"));
  EXPECT_LT(line_with(lines, "RUI PERTO"), line_is(lines, "HERDEIROS"));
  EXPECT_GT(line_with(lines, "HERDEIRO UM"), line_is(lines, "HERDEIROS"));
}

// With no sources, mode 1 prints "Sem informacoes" and no totals, while mode 2 prints the column
// heads and an empty TOTAIS line for both the titular and the dependants.
TEST(DeclarationPage1, AnEmptyLegalEntityTableDependsOnTheMode) {
  const tax::DeclarationData d = plain_declaration();
  const std::string title = "RENDIMENTOS TRIBUTAVEIS RECEBIDOS DE PESSOAS JURIDICAS PELO TITULAR";
  {
    const auto lines = all_lines(print_pages(d, choice(1), {1}).pages);
    const int t = line_with(lines, title);
    ASSERT_GE(t, 0);
    EXPECT_EQ(lines[t + 1], kDiv1);
    EXPECT_EQ(lines[t + 2], "Sem informacoes");
    EXPECT_EQ(line_with(lines, "TOTAIS"), -1);
  }
  {
    const auto lines = all_lines(print_pages(d, choice(2), {1}).pages);
    // The leading blank in " TITULAR" and the "S" in "S DEPENDENTES" build the two titles: "PELO"
    // + "S DEPENDENTES" reads "PELOS DEPENDENTES", and neither search text matches the other
    // title.
    for (const char* whose : {" TITULAR", "S DEPENDENTES"}) {
      const int t = line_with(lines, std::string("JURIDICAS PELO") + whose);
      ASSERT_GE(t, 0) << whose;
      EXPECT_EQ(lines[t + 1], kDiv1);
      EXPECT_NE(lines[t + 2].find("NOME DA FONTE PAGADORA"), std::string::npos);
      EXPECT_EQ(lines[t + 3], kDiv2);
      EXPECT_EQ(lines[t + 4], "TOTAIS");  // blank amounts
    }
    EXPECT_EQ(line_with(lines, "Sem informacoes"), line_is(lines, "DEPENDENTES") + 2);  // the persons' lists keep it
  }
}

TEST(DeclarationPage1, LegalEntityAmountsStandUnderTheirColumns) {
  tax::DeclarationData d = plain_declaration();
  // Each amount field is set to a different value so that a swapped column shows. The expected
  // columns below put I1_6 at 64, I1_5 at 81, I1_7 at 102 and I1_39 at 117.
  tax::Record firm = source("J", "EMPRESA BOA LTDA", "12345678000195", "1234.56");
  firm.set("I1_6", money("100"));
  firm.set("I1_5", money("50.5"));
  firm.set("I1_7", money("2000"));
  firm.set("I1_39", money("10"));
  d.income = {firm, source("J", "SO ISENTOS SA", "98765432000198", "0"),
              source("D", "FIRMA DO FILHO", "11222333000181", "300", "11144477735"),
              source("F", "PAGADOR PF", "", "99")};
  const auto lines = all_lines(print_pages(d, choice(), {1}).pages);

  const int row = line_with(lines, "EMPRESA BOA LTDA");
  ASSERT_GE(row, 0);
  EXPECT_EQ(at(lines[row], 1, 16), "EMPRESA BOA LTDA");
  // Each amount is right-aligned in 14 characters with "." for thousands and "," for decimals;
  // e.g. money("1234.56") reads "      1.234,56" at column 46.
  const std::vector<std::pair<int, std::string>> columns{
      {46, "      1.234,56"}, {64, "        100,00"}, {81, "         50,50"},
      {102, "      2.000,00"}, {117, "         10,00"}};
  for (const auto& [column, text] : columns) EXPECT_EQ(at(lines[row], column, 14), text) << column;
  // The payer's number prints on its own line under the name, formatted 12.345.678/0001-95.
  EXPECT_EQ(lines[row + 1], " CNPJ/CPF: 12.345.678/0001-95");
  // A titular's source with a number prints even without amounts; the totals are the sums.
  EXPECT_GE(line_with(lines, "SO ISENTOS SA"), 0);
  // The titular totals must equal the firm's own amounts. That holds only because SO ISENTOS SA
  // adds zero and the "D" and "F" sources are left out of this table.
  const int totals = line_with(lines, "TOTAIS");
  EXPECT_EQ(lines[totals - 1], kDiv2);
  for (const auto& [column, text] : columns) EXPECT_EQ(at(lines[totals], column, 14), text) << column;

  const int child = line_with(lines, "FIRMA DO FILHO");
  EXPECT_GT(child, line_with(lines, "PELOS DEPENDENTES"));
  EXPECT_EQ(at(lines[child], 46, 14), "        300,00");
  // Two lines under the name: the line in between belongs to the same source before the
  // dependant's number is shown.
  EXPECT_EQ(lines[child + 2], " CPF do dependente: 111.444.777-35");
  EXPECT_EQ(line_with(lines, "PAGADOR PF"), -1);  // income from individuals is not a legal entity's
}

TEST(DeclarationPage1, ManySourcesContinueWithPartialValuesAndTitles) {
  tax::DeclarationData d = plain_declaration();
  // Forty rows of 100 are more than one page can hold, which forces a continuation.
  for (int n = 1; n <= 40; ++n)
    d.income.push_back(source("J", ("FONTE " + std::to_string(n)).c_str(), "12345678000195", "100"));
  const testing::Printed printed = print_pages(d, choice(), {1});
  expect_fits_the_sheet(printed.bytes);
  const Pages& pages = printed.pages;
  ASSERT_GE(pages.size(), 2u);

  // Counts source rows on every page up to and including the one with the partial sums. Each
  // source is 100, so the expected partial is sources_before × 10000 units, which the test treats
  // as 100,00 per source; e.g. 22 rows give 2.200,00.
  int sources_before = 0;
  size_t page_of_partials = 0;
  for (; page_of_partials < pages.size(); ++page_of_partials) {
    const auto& page = pages[page_of_partials];
    const int partials = line_with(page, "VALORES PARCIAIS ");
    // A source row starts with " FONTE ", one blank before the name at column 1, and the bool adds
    // 0 or 1.
    for (const std::string& line : page) sources_before += line.rfind(" FONTE ", 0) == 0;
    if (partials < 0) continue;
    // The sums so far, under the income column, framed by dividers.
    EXPECT_EQ(core::trim(at(page[partials], 46, 14)),
              core::trim(amount(core::Money::from_units(sources_before * 10000))));
    EXPECT_EQ(page[partials - 1], kDiv2);
    EXPECT_EQ(page[partials + 1], kDiv2);
    break;
  }
  // The partial sums must appear before the last page, so a next page exists to hold the
  // continuation.
  ASSERT_LT(page_of_partials, pages.size() - 1);
  EXPECT_GT(sources_before, 0);
  const auto& next = pages[page_of_partials + 1];
  const int title = line_with(next, "RENDIMENTOS TRIBUTAVEIS RECEBIDOS DE PESSOAS JURIDICAS PELO TITULAR");
  ASSERT_GE(title, 0);
  EXPECT_NE(next[title + 2].find("NOME DA FONTE PAGADORA"), std::string::npos);
  // On the continuation page the title and column heads are repeated, and the rows resume at title
  // + 3.
  EXPECT_EQ(next[title + 3].rfind(" FONTE ", 0), 0u);
  const auto lines = all_lines(pages);
  // The final total covers all forty rows on every page: 40 × 100 = 4.000,00.
  EXPECT_EQ(core::trim(at(lines[line_with(lines, "TOTAIS")], 46, 14)), "4.000,00");
}

// Only the six "03" fields are set, so values appear only in the March row. std::to_string of a
// double gives six decimals; e.g. c = 2 gives "200.500000", which money() reads as 200,50.
tax::Record monthly_row(const char* dependant_cpf) {
  tax::Record r = record({{"CPFDEPEN", std::string(dependant_cpf)}});
  for (int c = 1; c <= 6; ++c) r.set("I2_" + std::to_string(c) + "03", money(std::to_string(c * 100 + 0.5).c_str()));
  return r;
}

TEST(DeclarationPage1, MonthlyTableMarksTheCountedCarneLeaoColumn) {
  // SO_REC moves the asterisk that marks the counted carne-leao column from LEAO DEV. to LEAO
  // PAGO.
  for (const bool only_paid : {false, true}) {
    SCOPED_TRACE(only_paid);
    tax::DeclarationData d = plain_declaration();
    d.vars.set("SO_REC", only_paid);
    d.monthly = {monthly_row(""), monthly_row("11144477735")};
    const auto lines = all_lines(print_pages(d, choice(), {1}).pages);
    const int titular = line_with(lines, "RECEBIDO DE P. FISICAS E EXTERIOR PELO TITULAR");
    ASSERT_GE(titular, 0);
    const std::string marks = only_paid ? "   LEAO PAGO* LEAO DEV." : "   LEAO PAGO  LEAO DEV.*";
    EXPECT_EQ(lines[titular + 1], "  MES  PES. FISICA  EXTERIOR   LIVRO CAIXA DEP+PRE+PEN" + marks);
    // The twelve months take titular + 2 through titular + 13, so March is at + 4, followed by the
    // divider at + 14 and the totals at + 15.
    EXPECT_EQ(at(lines[titular + 2], 0, 6), "01-Jan");
    const std::string& march = lines[titular + 4];
    EXPECT_EQ(at(march, 0, 6), "03-Mar");
    // Columns start every 12 characters from 7 and are 11 wide: k = 0 reads column 7 ("100,50")
    // and k = 5 reads column 67 ("600,50").
    for (int k = 0; k < 6; ++k) EXPECT_EQ(core::trim(at(march, 7 + 12 * k, 11)), std::to_string(k + 1) + "00,50");
    EXPECT_EQ(lines[titular + 14], kDiv1);
    const std::string& totals = lines[titular + 15];
    EXPECT_EQ(at(totals, 0, 6), "TOTAIS");
    EXPECT_EQ(core::trim(at(totals, 43, 11)), "");  // the deductions have no total here
    // Only March has values, so the total in the sixth column equals March's 600,50.
    EXPECT_EQ(core::trim(at(totals, 67, 11)), "600,50");
    EXPECT_EQ(lines[titular + 16], kDiv1);

    const int dependant = line_with(lines, "RECEBIDO DE P. FISICAS E EXTERIOR PELOS DEPENDENTES");
    ASSERT_GT(dependant, titular);
    // The dependant's rows go under a line naming his formatted number, and their column heads
    // differ from the titular's.
    EXPECT_EQ(lines[dependant + 1], "Rendimentos do dependente CPF 111.444.777-35");
    EXPECT_NE(lines[dependant + 2].find("LIVRO CAIXA PREVIDENCIA"), std::string::npos);
  }
}

TEST(DeclarationPage1, AnEmptyMonthlyTableDependsOnTheMode) {
  const tax::DeclarationData d = plain_declaration();
  auto lines = all_lines(print_pages(d, choice(1), {1}).pages);
  int title = line_with(lines, "P. FISICAS E EXTERIOR PELO TITULAR");
  // Mode 1 prints "Sem Informacoes" here with a capital I, unlike the other lists' "Sem
  // informacoes", and the comparison is exact.
  EXPECT_EQ(lines[title + 1], "Sem Informacoes");
  lines = all_lines(print_pages(d, choice(2), {1}).pages);
  title = line_with(lines, "P. FISICAS E EXTERIOR PELO TITULAR");
  // Mode 2 prints the empty grid: months at title + 2 through + 13, so December is at + 13 and
  // TOTAIS at + 15 after the divider.
  EXPECT_EQ(lines[title + 13], "12-Dez");
  EXPECT_EQ(lines[title + 15], "TOTAIS");
}

TEST(DeclarationPage1, IdentificationPlacesItsValues) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set_text("NOMEAG", "ENTREGUE");
  // UF "EX" replaces the "UF:" field with "ZIP:" and shows the country code on the Bairro line.
  d.vars.set_text("UF", "EX");
  d.vars.set_text("CODPAIS", "249");
  d.vars.set_text("RETIFICA", "S");
  d.vars.set_text("NRORECIBO", "123456789012");
  d.vars.set_text("USAPADRAO", "N");
  d.vars.set_text("BANCO", "001");
  const auto lines = all_lines(print_pages(d, choice(1, 1), {1}).pages);
  // The first data line sits two lines under the section title.
  const std::string& first = lines[line_with(lines, "IDENTIFICACAO DO CONTRIBUINTE") + 2];
  EXPECT_EQ(at(first, 0, 19), "CPF: 529.982.247-25");
  EXPECT_EQ(at(first, 38, 19), "Nome:MARIA DA SILVA");
  EXPECT_EQ(at(first, 102, 18), "Status: 1 ENTREGUE");
  const std::string& place = lines[line_with(lines, "Bairro/Distrito:")];
  EXPECT_EQ(at(place, 107, 8), "Pais:249");
  EXPECT_EQ(line_with(lines, "UF:"), -1);
  EXPECT_GE(line_with(lines, "ZIP:"), 0);
  const std::string& rectifying = lines[line_with(lines, "Retificadora?")];
  EXPECT_EQ(at(rectifying, 68, 4), "SIM ");
  // The twelve-digit receipt prints in pairs: 123456789012 becomes 12.34.56.78.90-12.
  EXPECT_EQ(at(rectifying, 72, 57), "Numero do recibo da declaracao anterior:12.34.56.78.90-12");
  // Blank receipts print blank, not the bare punctuation of their picture.
  EXPECT_EQ(lines[line_with(lines, "Numero do ultimo recibo")],
            "Numero do ultimo recibo de 2015:                     Numero do recibo de 2016:");
}

// The bank line belongs to the complete model, with page choices 1 and 9 or in mode 2.
TEST(DeclarationPage1, BankLineOnlyWhereItBelongs) {
  struct Case {
    const char* simplified;
    int mode, pages;
    bool bank;
  };
  // BANCO and DEBITAUT are filled in every case so that a printed bank line always has content to
  // compare.
  const Case cases[] = {{"N", 1, 1, true}, {"N", 1, 9, true}, {"N", 1, 5, false},
                        {"N", 2, 5, true}, {"S", 1, 1, false}, {"S", 2, 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.pages) + " " + c.simplified);
    tax::DeclarationData d = plain_declaration();
    d.vars.set_text("USAPADRAO", c.simplified);
    d.vars.set_text("BANCO", "1");
    d.vars.set_text("DEBITAUT", "S");
    const auto lines = all_lines(print_pages(d, choice(c.mode, c.pages), {1}).pages);
    const int bank = line_with(lines, "Conta para credito");
    EXPECT_EQ(bank >= 0, c.bank);
    if (bank >= 0) {
      // Column 68 of the bank line carries the automatic-debit answer.
      EXPECT_EQ(at(lines[bank], 68, 19), "Deb. Automatico SIM");
    }
  }
}

TEST(DeclarationPage1, EstateAndDepartureBlocks) {
  struct Case {
    const char *final_estate, *departure, *judicial;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {"S", "N", "S", {"ESPOLIO", "INFORMACOES SOBRE A DECISAO JUDICIAL", "Nro processo judicial"}},
      {"S", "N", "N", {"ESPOLIO", "INFORMACOES SOBRE A ESCRITURA PUBLICA", "Nome do Cartorio CARTORIO"}},
      {"N", "S", "N", {"SAIDA", "INDENTIFICACAO DO PROCURADOR"}},
  };
  for (const Case& c : cases) {
    tax::DeclarationData d = plain_declaration();
    d.vars.set_text("DECFINAL", c.final_estate);
    d.vars.set_text("DECSAIDA", c.departure);
    d.vars.set_text("DECJUDI", c.judicial);
    // The notary name is 78 characters. The check below requires the line to be the 17-character
    // label "Nome do Cartorio " plus 63 characters, so the name is cut to keep the line at 80.
    d.vars.set_text("NOMECARTO", "CARTORIO" + std::string(70, 'X'));
    // DATASAIDA is set in every case, but only the departure case is expected to print it, at
    // column 59.
    d.vars.set("DATASAIDA", *core::CTOD("10/06/2015"));
    const auto lines = all_lines(print_pages(d, choice(), {1}).pages);
    for (const std::string& text : c.expected) EXPECT_GE(line_with(lines, text), 0) << text;
    // The first expected text must be a title line on its own, followed directly by the 80-dash
    // divider.
    const int block = line_is(lines, c.expected[0]);
    ASSERT_GE(block, 0);
    EXPECT_EQ(lines[block + 1], kDiv1);
    if (std::string(c.departure) == "S") {
      EXPECT_EQ(at(lines[line_with(lines, "condicao de nao residente")], 59, 10), "10/06/2015");
    } else if (std::string(c.judicial) == "N") {
      EXPECT_EQ(lines[line_with(lines, "Nome do Cartorio")].size(), 17u + 63u);
    }
  }
}

// A large declaration: every list runs over pages, each page starts with the header, fits the
// sheet, and every person and source prints once.
TEST(DeclarationPage1, LongListsRunOverPagesWhole) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    tax::DeclarationData d = plain_declaration();
    d.vars.set_text("DECFINAL", "S");
    std::vector<std::string> names;
    for (int n = 0; n < 150; ++n) {
      // Spreads the persons over the lists: n = 5 gives code 6, n = 71 gives 98 + 1 = 99, and n
      // from 110 on gives 100, a heir.
      const int code = n < 70 ? 1 + n % 97 : n < 110 ? 98 + n % 2 : 100;
      names.push_back("PESSOA " + std::to_string(n));
      d.dependants.push_back(person(code, names.back().c_str(), "11144477735"));
    }
    for (int n = 0; n < 60; ++n) {
      names.push_back("FONTE " + std::to_string(n));
      // Odd n makes a "D" source for the dependant and even n a "J" source for the titular.
      d.income.push_back(source(n % 2 ? "D" : "J", names.back().c_str(), "12345678000195", "10", "11144477735"));
    }
    for (int n = 0; n < 4; ++n) d.monthly.push_back(monthly_row(n ? "11144477735" : ""));
    const testing::Printed printed = print_pages(d, choice(mode), {1});
    expect_fits_the_sheet(printed.bytes);
    // page.at(1) throws on a page with fewer than two lines, which fails the test instead of
    // reading out of range.
    for (const auto& page : printed.pages) EXPECT_EQ(page.at(1), "Nome: MARIA DA SILVA");
    const auto lines = all_lines(printed.pages);
    for (const std::string& name : names) {
      int count = 0;
      // A blank appended to both sides stops "PESSOA 1 " from matching inside "PESSOA 10 ", so
      // each name counts once and only on its own row.
      for (const std::string& line : lines) count += (line + " ").find(name + " ") != std::string::npos;
      EXPECT_EQ(count, 1) << name;
    }
    int tables = 0;
    for (const std::string& line : lines) tables += line.find("MES  PES. FISICA") != std::string::npos;
    // One monthly table per monthly row, the titular's and the three dependant rows, each with
    // this column-head text.
    EXPECT_EQ(tables, 4);
  }
}

// Page 1 alone ends its sheet; with choice 1 page 2 goes on under it.
TEST(DeclarationPage1, OnlyChoiceOneLeavesTheSheetOpen) {
  for (const int pages : {1, 5}) {
    // A fresh sink, channel and writer in each round keep the bytes and line count of one run out
    // of the next.
    StringSink sink;
    PrintChannel channel(sink);
    PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
    const tax::DeclarationData d = plain_declaration();
    const CountryNames countries;
    DeclarationPrintout printout(writer, d, choice(1, pages), countries);
    printout.FOLHA(1);
    if (pages == 1) {
      // With page choice 1 the sheet is left open, so QLIN stays above zero and no form feed is
      // written. With choice 5 the output must end with "\f\r" and QLIN must be back at zero.
      EXPECT_GT(writer.QLIN(), 0);
      EXPECT_EQ(sink.text().find('\f'), std::string::npos);
    } else {
      EXPECT_EQ(writer.QLIN(), 0);
      EXPECT_EQ(sink.text().substr(sink.text().size() - 2), "\f\r");
    }
  }
}

// Two clients on one channel: the second prints only what is his.
TEST(DeclarationPage1, NothingOfOneClientReachesTheNext) {
  tax::DeclarationData first = plain_declaration();
  first.dependants = {person(1, "FILHO DO PRIMEIRO", "11144477735")};
  first.income = {source("J", "FONTE DO PRIMEIRO", "12345678000195", "500")};
  tax::DeclarationData second = plain_declaration();
  second.income = {source("J", "FONTE DO SEGUNDO", "98765432000198", "70")};
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  // One writer and channel serve both printouts, while each gets its own CountryNames and
  // DeclarationPrintout. With page choice 5 each one ends its sheet, which gives exactly two
  // pages.
  for (const auto* d : {&first, &second}) {
    const CountryNames countries;
    DeclarationPrintout printout(writer, *d, choice(), countries);
    printout.FOLHA(1);
  }
  const Pages pages = printed_text(sink.text());
  ASSERT_EQ(pages.size(), 2u);
  const auto& page = pages[1];
  EXPECT_EQ(line_with(page, "PRIMEIRO"), -1);
  EXPECT_EQ(page[line_is(page, "DEPENDENTES") + 2], "Sem informacoes");
  // The second total must be 70,00 alone, not 570,00 with the first client's 500 added.
  EXPECT_EQ(core::trim(at(page[line_with(page, "TOTAIS")], 46, 14)), "70,00");
}

tax::Record entry(const char* type, const char* name, const char* dependant_cpf, int month, const char* value) {
  tax::Record r = record({{"I1_1", std::string(type)}, {"I1_2", std::string(name)},
                          {"I1_3", std::string("52998224725")},
                          {"I1_8", std::string(dependant_cpf)}, {"I1_4", money(value)}});
  // The month's field name is I1_4 plus a two-digit month: month 6 gives "I1_406" and month 12
  // gives "I1_412".
  r.set("I1_4" + std::string(month < 10 ? "0" : "") + std::to_string(month), money(value));
  return r;
}

TEST(DeclarationPage17, ChoicesPickReceiptsExpensesOrBoth) {
  tax::DeclarationData d = plain_declaration();
  // The "J" entry never appears on page 17. Receipts ("F") and expenses ("L") are grouped by
  // person, with the titular's before the dependant's.
  d.income = {entry("F", "RECEITA TITULAR", "", 1, "10"), entry("L", "DESPESA TITULAR", "", 2, "20"),
              entry("F", "RECEITA FILHO", "11144477735", 3, "30"), entry("L", "DESPESA FILHO", "11144477735", 4, "40"),
              entry("J", "EMPRESA", "", 5, "50")};
  struct Case {
    int page17;
    std::vector<std::string> order;  // the names printed, in order
  };
  const std::vector<Case> cases{
      {1, {"RECEITA TITULAR", "RECEITA FILHO"}},
      {2, {"DESPESA TITULAR", "DESPESA FILHO"}},
      {3, {"RECEITA TITULAR", "DESPESA TITULAR", "RECEITA FILHO", "DESPESA FILHO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page17);
    DeclarationChoice ch = choice(1, 6);
    ch.page17 = c.page17;
    const testing::Printed out = print_pages(d, ch, {17});
    expect_fits_the_sheet(out.bytes);
    const auto lines = all_lines(out.pages);
    std::vector<std::string> printed;
    for (const std::string& line : lines)
      for (const char* name : {"RECEITA TITULAR", "DESPESA TITULAR", "RECEITA FILHO", "DESPESA FILHO", "EMPRESA"})
        if (line.rfind(name, 0) == 0) printed.push_back(name);
    EXPECT_EQ(printed, c.order);
    EXPECT_EQ(line_with(lines, "Rendimento recebido de pessoa fisica pelo titular") >= 0, c.page17 != 2);
    EXPECT_EQ(line_with(lines, "Despesas do Livro caixa pagas pelo titular") >= 0, c.page17 != 1);
    // A dependant entry exists for every choice, so the dependant heading prints each time.
    EXPECT_GE(line_with(lines, "Dependente CPF 111.444.777-35"), 0);
  }
}

TEST(DeclarationPage17, AnItemShowsItsMonthsFourToALine) {
  tax::DeclarationData d = plain_declaration();
  d.income = {entry("F", "CLIENTE PAGADOR", "11144477735", 6, "1234.5")};
  const auto lines = all_lines(print_pages(d, choice(1, 6), {17}).pages);
  const int item = line_with(lines, "CLIENTE PAGADOR");
  ASSERT_GE(item, 0);
  EXPECT_EQ(at(lines[item], 57, 19), "Total      1.234,50");
  EXPECT_EQ(lines[item + 1], "CPF titular   529.982.247-25 CPF Dependente 111.444.777-35");
  EXPECT_EQ(at(lines[item + 2], 0, 3), "Jan");
  EXPECT_EQ(at(lines[item + 3], 19, 17), "Jun      1.234,50");
  EXPECT_EQ(at(lines[item + 4], 57, 3), "Dez");
  EXPECT_EQ(lines[item + 5], kDiv1);
}

TEST(DeclarationPage17, ACnpjKeepsClearOfTheDependantsCpf) {
  tax::DeclarationData d = plain_declaration();
  tax::Record expense = entry("L", "ALUGUEL DA SALA", "11144477735", 2, "800");
  expense.set("I1_3", std::string("12345678000195"));
  d.income = {expense};
  const auto lines = all_lines(print_pages(d, choice(1, 6), {17}).pages);
  // The dependant label follows the number after one blank, so the longer 18-character company
  // number pushes it right instead of running into it.
  EXPECT_EQ(lines[line_with(lines, "ALUGUEL DA SALA") + 1],
            "CPF titular   12.345.678/0001-95 CPF Dependente 111.444.777-35");
}

TEST(DeclarationPage17, NothingToPrintSkipsThePage) {
  tax::DeclarationData d = plain_declaration();
  d.income = {entry("L", "SO DESPESA", "", 1, "10")};
  DeclarationChoice ch = choice(1, 6);
  ch.page17 = 1;
  // With receipts chosen and only an expense present, nothing at all is written, not even the
  // header.
  EXPECT_EQ(print_pages(d, ch, {17}).bytes, "");
}

TEST(DeclarationPage17, ManyItemsRepeatTheSectionTitle) {
  tax::DeclarationData d = plain_declaration();
  // Twenty-five receipt items overflow one page.
  for (int n = 0; n < 25; ++n) d.income.push_back(entry("F", ("PAGADOR " + std::to_string(n)).c_str(), "", 1, "1"));
  const testing::Printed printed = print_pages(d, choice(1, 6), {17});
  expect_fits_the_sheet(printed.bytes);
  const Pages& pages = printed.pages;
  ASSERT_GE(pages.size(), 2u);
  for (const auto& page : pages) {
    EXPECT_EQ(line_with(page, "Nome:"), 1);
    EXPECT_EQ(line_with(page, "Rendimento recebido de pessoa fisica pelo titular"), 5);
  }
}

}  // namespace
}  // namespace vormel::print
