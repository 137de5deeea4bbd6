// Page 2 of the declaration printout: exempt and exclusive lines with the sources behind
// them, suspended and accumulated income, tax paid, payments.
#include <gtest/gtest.h>

#include "core/text.h"
#include "declaration_fixture.h"

namespace vormel::print {
namespace {

using namespace testing;

// The text of a printed line from a column, trimmed ("" past its end).
std::string at(const std::string& line, std::size_t column, std::size_t width = 14) {
  return line.size() <= column ? "" : core::trim(line.substr(column, width));
}

// Every page's lines one after the other, for what does not depend on where pages break.
std::vector<std::string> lines_of(const Pages& pages) {
  std::vector<std::string> all;
  // Pages are joined in order, so an index into the result counts lines from the start of the
  // first page.
  for (const auto& page : pages) all.insert(all.end(), page.begin(), page.end());
  return all;
}

// Builds one payment with a fixed CNPJ. The code and person number go through money() like
// amounts. Person 0 is the holder, and other numbers are matched against the dependants' NRODEPEN.
tax::Record payment(int code, const char* name, const char* paid, int person = 0) {
  return record({{"I6_3", money(std::to_string(code).c_str())},
                 {"I6_1", std::string(name)},
                 {"I6_2", std::string("11.222.333/0001-81")},
                 {"I6_4", money(paid)},
                 {"I6_6", money(std::to_string(person).c_str())}});
}

// Mode defaults to 1, the layout the tests treat as the official one; mode 2 is the other layout.
DeclarationChoice choice(int pages, int mode = 1) {
  DeclarationChoice c;
  c.pages = pages;
  c.mode = mode;
  return c;
}

// The page limits every printout must keep: at most 60 lines per page and 136 characters per line,
// with the offending line shown on failure.
void expect_fits(const Pages& pages) {
  for (const auto& page : pages) {
    EXPECT_LE(page.size(), 60u);
    for (const std::string& line : page) EXPECT_LE(line.size(), 136u) << line;
  }
}

// The exempt line's total, and under it the sources that have an amount in that field: the
// holder's first, then the dependants'. A record with no such field is left out.
TEST(DeclarationPage2, SourcesOfAnExemptLineTitularFirstThenDependants) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set("I3_05", money("1600.01"));
  d.income = {
      record({{"I1_1", std::string("D")}, {"I1_2", std::string("FILHA LTDA")},
              {"I1_3", std::string("22.333.444/0001-55")}, {"I1_8", std::string("11144477735")},
              {"I1_15", money("600")}}),
      record({{"I1_1", std::string("J")}, {"I1_2", std::string("EMPRESA DE NOME BEM MAIS LONGO QUE TRINTA")},
              {"I1_3", std::string("11.222.333/0001-81")}, {"I1_15", money("1000")}}),
      record({{"I1_1", std::string("J")}, {"I1_2", std::string("SO O SALARIO")}, {"I1_4", money("5000")}}),
      // Kept from last year with the 0.01 that marks it: listed, no amount shown.
      record({{"I1_1", std::string("J")}, {"I1_2", std::string("MARCADA")}, {"I1_15", money("0.01")}}),
  };
  // Only page 2 is asked for with page choice 4; the pages are flattened because the assertions do
  // not depend on breaks.
  const auto page = lines_of(print_pages(d, choice(4), {2}).pages);
  const int line = line_with(page, "05.Lucros e dividendos");
  ASSERT_GE(line, 0);
  // 1600.01 prints with a point for thousands and a comma for cents, ending near column 64.
  EXPECT_EQ(at(page[line], 64), "1.600,01");
  EXPECT_EQ(page[line + 1], "  CPF           CNPJ               Fonte Pagadora                    VALOR");
  const std::string& titular = page[line + 2];
  // The holder's row begins with the holder's CPF from the fixture's declaration; the company
  // record itself has no CPF.
  EXPECT_EQ(titular.substr(0, 35), "529.982.247-25  11.222.333/0001-81 ");
  // The source name is cut to 30 columns: the 41-character name keeps only "EMPRESA DE NOME BEM
  // MAIS LONGO".
  EXPECT_EQ(at(titular, 35, 30), "EMPRESA DE NOME BEM MAIS LONGO");
  EXPECT_EQ(at(titular, 65), "1.000,00");
  EXPECT_EQ(at(page[line + 3], 35, 30), "MARCADA");
  // The 0.01 marker row is listed, but its value column stays empty.
  EXPECT_EQ(at(page[line + 3], 65), "");
  // The dependant's source comes after the holder's, and its CPF 11144477735 is formatted as
  // 111.444.777-35.
  EXPECT_EQ(page[line + 4].substr(0, 16), "111.444.777-35  ");
  EXPECT_EQ(at(page[line + 4], 35, 30), "FILHA LTDA");
  EXPECT_EQ(at(page[line + 4], 65), "600,00");
  // The list ends right after the three sources, and the next numbered line follows directly.
  EXPECT_EQ(page[line + 5].substr(0, 6), "06.Par");
  EXPECT_EQ(line_with(page, "SO O SALARIO"), -1);
}

// Details 14 to 16 name no source; 17 and 21 show the item's description.
TEST(DeclarationPage2, DetailLayouts) {
  tax::DeclarationData d = plain_declaration();
  d.income = {record({{"I1_1", std::string("J")}, {"I1_2", std::string("FONTE")}, {"I1_26", money("300")},
                      {"I1_34", money("40")}, {"I1_35", std::string("PREMIO DE SORTEIO")}})};
  const auto page = lines_of(print_pages(d, choice(4), {2}).pages);
  const int meacao = line_with(page, "17.Transferencia patrimonial- meacoes");
  ASSERT_GE(meacao, 0);
  // Unlike the source table, the transfer detail has only a CPF column at 37 and a value, with
  // nothing before it.
  EXPECT_EQ(page[meacao + 1], "                                  CPF                               VALOR");
  EXPECT_EQ(at(page[meacao + 2], 0, 37), "");
  EXPECT_EQ(at(page[meacao + 2], 37), "529.982.247-25");
  EXPECT_EQ(at(page[meacao + 2], 65), "300,00");

  const int other = line_with(page, "10.Outros");
  ASSERT_GE(other, 0);
  // The detail "10.Outros" must appear after the exclusive-taxation title, so it belongs to that
  // section and not to the exempt one.
  EXPECT_GT(other, line_with(page, "RENDIMENTOS SUJEITOS A TRIBUTACAO EXCLUSIVA /DEFINITIVA"));
  EXPECT_EQ(at(page[other + 2], 35, 30), "FONTE");
  // The description line sits right under the source row, indented by one space.
  EXPECT_EQ(page[other + 3], " Descricao: PREMIO DE SORTEIO");
}

TEST(DeclarationPage2, SuspendedAndAccumulatedIncome) {
  tax::DeclarationData d = plain_declaration();
  // One source with suspended amounts, and one record of type "A" with the accumulated-income
  // fields.
  d.income = {
      record({{"I1_1", std::string("J")}, {"I1_2", std::string("FONTE SUSPENSA")},
              {"I1_3", std::string("11.222.333/0001-81")}, {"I1_19", money("7000")}, {"I1_20", money("700")}}),
      record({{"I1_1", std::string("A")}, {"I1_11", std::string("S")}, {"I1_2", std::string("INSS")},
              {"I1_4", money("20000")}, {"I1_5", money("1000")}, {"TIPOCR", std::string("N")},
              {"I1_36", std::string("12")}, {"I1_21", money("14.5")}, {"I1_20", money("321.5")}}),
  };
  const auto page = lines_of(print_pages(d, choice(4), {2}).pages);
  const int titular = line_with(page, "PELO TITULAR COM EXIGIBILIDADE SUSPENSA");
  ASSERT_GE(titular, 0);
  // A suspended row starts with the source's name at column 0, with its amounts at 50 and 65.
  EXPECT_EQ(page[titular + 3].substr(0, 15), "FONTE SUSPENSA ");
  EXPECT_EQ(at(page[titular + 3], 50), "7.000,00");
  EXPECT_EQ(at(page[titular + 3], 65), "700,00");
  // With a single suspended source, the totals line follows it directly.
  EXPECT_EQ(page[titular + 4].substr(0, 6), "TOTAIS");
  const int dependants = line_with(page, "PELOS DEPENDENTES COM EXIGIBILIDADE SUSPENSA");
  ASSERT_GT(dependants, titular);
  // A dependants section with no records prints "Sem informacoes" two lines below its title.
  EXPECT_EQ(page[dependants + 2], "Sem informacoes");

  const int rra = line_with(page, "ACUMULADAMENTE DO TITULAR");
  ASSERT_GT(rra, dependants);
  // The leading space keeps the search off other text. The first match must fall after the
  // accumulated title, so it is the item row.
  const int item = line_with(page, " INSS");
  ASSERT_GT(item, rra);
  EXPECT_EQ(at(page[item], 64), "20.000,00");
  EXPECT_EQ(at(page[item], 102), "1.000,00");
  const std::string& terms = page[item + 1];
  EXPECT_NE(terms.find("Tributado Exclusiva"), std::string::npos) << terms;
  // The month 12 from I1_36 prints as 12/2015.
  EXPECT_NE(terms.find("Recebimento 12/2015"), std::string::npos) << terms;
  EXPECT_NE(terms.find("Nro. Meses"), std::string::npos) << terms;
  // The month count prints as given, with a point; it is not formatted as an amount.
  EXPECT_NE(terms.find("14.5"), std::string::npos) << terms;
  EXPECT_NE(terms.find("Imposto devido RRA"), std::string::npos) << terms;
  // The tax due on accumulated income, 321.5, sits on the terms line at column 83, formatted as
  // 321,50.
  EXPECT_EQ(at(terms, 83), "321,50");
  EXPECT_EQ(page[line_with(page, "ACUMULADAMENTE DOS DEPENDENTES") + 2], "Sem informacoes");
}

TEST(DeclarationPage2, TaxPaidOnlyInTheOfficialLayout) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set("I13_31", money("150"));
  d.vars.set("I13_32", money("99.9"));
  // Mode 1 prints the tax-paid block, and its values sit two lines below the title.
  const auto official = lines_of(print_pages(d, choice(4, 1), {2}).pages);
  const int title = line_with(official, "IMPOSTO PAGO");
  ASSERT_GE(title, 0);
  const std::string& values = official[title + 2];
  EXPECT_EQ(values.substr(0, 21), "Imposto Complementar:");
  EXPECT_EQ(at(values, 24), "150,00");
  EXPECT_EQ(values.substr(39, 25), "Imposto Pago no Exterior:");
  EXPECT_EQ(at(values, 65), "99,90");

  // Mode 2 must print no tax-paid block on any page.
  for (const auto& page : print_pages(d, choice(4, 2), {2}).pages) EXPECT_EQ(line_with(page, "IMPOSTO PAGO"), -1);
}

// Payments start a sheet of their own, with the page header. A dependant's name follows each
// payment whose person number matches a dependant.
TEST(DeclarationPage2, PaymentsOnASheetOfTheirOwnWithTheDependantsNames) {
  tax::DeclarationData d = plain_declaration();
  d.dependants = {
      record({{"NOMEDEPEN", std::string("JOAO DA SILVA")}, {"CODIDEPEN", money("3")}, {"NRODEPEN", money("1")}}),
      record({{"NOMEDEPEN", std::string("ANA PENSIONISTA")}, {"CODIDEPEN", money("99")}, {"NRODEPEN", money("2")}}),
  };
  // Persons 1 and 2 match the two dependants; 0 is the holder; 7 matches no one.
  d.payments = {payment(10, "CLINICA BOA SAUDE", "1234.56", 1), payment(30, "ANA PENSIONISTA", "6000", 2),
                payment(1, "ESCOLA", "5000"), payment(26, "PLANO", "100", 7)};
  d.payments[0].set("I6_5", money("34.56"));
  const auto pages = print_pages(d, choice(4), {2}).pages;
  ASSERT_GE(pages.size(), 2u);
  const auto& page = pages.back();
  // The page before the last must carry no payment title, so payments do not share a sheet.
  EXPECT_EQ(line_with(pages[pages.size() - 2], "PAGAMENTOS"), -1);
  EXPECT_EQ(page[2].substr(0, 14), "CPF:  529.982.");  // the header
  const int title = line_with(page, "PAGAMENTOS E DOACOES EFETUADOS");
  ASSERT_GE(title, 0);
  EXPECT_EQ(page[title + 1].substr(0, 33), "CODIGO       NOME DO BENEFICIARIO");
  const int clinic = line_with(page, "CLINICA BOA SAUDE");
  // The code is left-aligned in an 8-column field.
  EXPECT_EQ(page[clinic].substr(0, 8), "10      ");
  EXPECT_EQ(at(page[clinic], 65, 18), "11.222.333/0001-81");
  EXPECT_EQ(at(page[clinic], 88), "1.234,56");
  // The second amount comes from I6_5, set only on this payment.
  EXPECT_EQ(at(page[clinic], 117), "34,56");
  EXPECT_EQ(core::trim(page[clinic + 1]), "Nome do dependente/alimentando: JOAO DA SILVA");
  const int alimony = line_with(page, "30      ANA PENSIONISTA");
  EXPECT_EQ(core::trim(page[alimony + 1]), "Nome do dependente/alimentando: ANA PENSIONISTA");
  // The holder's payment, and one whose person number is not among the persons.
  EXPECT_EQ(page[line_with(page, "ESCOLA") + 1].substr(0, 2), "26");
  // Person 7 matches no dependant, so no name line is printed, and the 80-dash rule closing the
  // table follows.
  EXPECT_EQ(page[line_with(page, "PLANO") + 1], std::string(80, '-'));
}

// With CSOPAG 'S', page choice 7 prints only the payments whose codes fall in NDESINI..NDESFIM,
// bounds included, and skips the exempt section.
TEST(DeclarationPage2, PaymentsOfACodeRangeOnly) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set("I3_01", money("10"));
  d.payments = {payment(1, "ESCOLA", "5000"), payment(10, "CLINICA", "300"), payment(26, "PLANO", "100"),
                payment(50, "EMPREGADA", "800")};
  DeclarationChoice range = choice(7);
  range.CSOPAG = 'S';
  range.NDESINI = 8;
  // Codes 10 and 26 fall in 8..26, while 1 and 50 do not.
  range.NDESFIM = 26;
  const auto pages = print_pages(d, range, {2}).pages;
  // Only one page is printed: the filtered payments do not get a sheet of their own.
  ASSERT_EQ(pages.size(), 1u);
  const auto& page = pages[0];
  EXPECT_EQ(line_with(page, "RENDIMENTOS ISENTOS"), -1);
  EXPECT_GE(line_with(page, "CLINICA"), 0);
  EXPECT_GE(line_with(page, "PLANO"), 0);
  EXPECT_EQ(line_with(page, "ESCOLA"), -1);
  EXPECT_EQ(line_with(page, "EMPREGADA"), -1);

  // A range with no payment still prints the title, with "Sem informacoes" under the column line.
  range.NDESINI = range.NDESFIM = 40;  // none there
  const auto none = print_pages(d, range, {2}).pages;
  ASSERT_EQ(none.size(), 1u);
  const int title = line_with(none[0], "PAGAMENTOS E DOACOES EFETUADOS");
  ASSERT_GE(title, 0);
  EXPECT_EQ(none[0][title + 2], "Sem informacoes");

  // Without the range the same choice prints the whole page, payments on their own sheet.
  const auto whole = print_pages(d, choice(7), {2}).pages;
  ASSERT_GE(whole.size(), 2u);
  // The exempt section comes back once the range flag is off. I3_01 is set so that the section has
  // a line to show.
  EXPECT_GE(line_with(whole[0], "RENDIMENTOS ISENTOS E NAO-TRIBUTAVEIS"), 0);
  EXPECT_GE(line_with(whole.back(), "ESCOLA"), 0);
  EXPECT_GE(line_with(whole.back(), "EMPREGADA"), 0);
}

// Many sources and payments: every page within 60 lines and 136 columns, the tables
// carried on with their titles.
TEST(DeclarationPage2, LongListsBreakIntoPagesThatFit) {
  tax::DeclarationData d = plain_declaration();
  // Each of the 30 sources has a 60-character name, a 50-character description and two amounts.
  // The 30 payments use the widest amount and a long name, so both the length and the width limits
  // are tested.
  for (int n = 0; n < 30; ++n) {
    d.income.push_back(record({{"I1_1", std::string("J")}, {"I1_2", std::string(60, 'F')},
                               {"I1_3", std::string("11.222.333/0001-81")}, {"I1_9", money("1")},
                               {"I1_35", std::string(50, 'D')}, {"I1_19", money("2")}}));
    d.payments.push_back(payment(10, std::string(50, 'P').c_str(), "999999999.99", 1));
  }
  d.dependants = {record({{"NOMEDEPEN", std::string(41, 'N')}, {"CODIDEPEN", money("3")}})};
  const auto pages = print_pages(d, choice(1), {2}).pages;
  expect_fits(pages);
  // The sources of line 24 go on after the header with the section's title and columns.
  ASSERT_GE(pages.size(), 2u);
  // A carried-on page repeats the five-line header, then the section title at row 5, with the
  // column line at row 7.
  EXPECT_EQ(pages[1][5].substr(0, 37), "RENDIMENTOS ISENTOS E NAO-TRIBUTAVEIS");
  EXPECT_EQ(pages[1][7], "  CPF           CNPJ               Fonte Pagadora                    VALOR");
  EXPECT_EQ(pages[1][9], " Descricao: " + std::string(50, 'D'));
  int payment_rows = 0;
  for (const auto& page : pages) {
    // rfind at position 0 tests whether the line starts with the text. Counting across every page
    // checks that no payment row is lost or repeated at a break.
    for (const std::string& line : page) payment_rows += line.rfind("10      PPP", 0) == 0;
    // A page that goes on with the payments starts with their title and columns.
    if (line_with(page, "10      PPP") >= 0) {
      // Every page that holds payment rows has the payment title right after the header.
      EXPECT_EQ(line_with(page, "PAGAMENTOS E DOACOES EFETUADOS"), 5);
    }
  }
  EXPECT_EQ(payment_rows, 30);
}

}  // namespace
}  // namespace vormel::print
