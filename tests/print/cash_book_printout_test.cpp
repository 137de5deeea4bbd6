/*
 * Tests the cash-book printout: each test builds a declaration of dated income rows, prints it
 * through CashBookPrintout::LIVRO_CAIXA by way of printed_by, and checks the returned pages line
 * by line and column by column. receipt and expense build rows for the holder that differ only in
 * I1_1 and TIPOCR, and book prints one CashBookChoice. The tests cover when nothing prints, page
 * numbering with the opening and closing terms, a range of months with the balance brought
 * forward, a month running over pages, the rural book weighted by property share, and the crossing
 * out of a page's unused rows.
 */
#include "print/cash_book_printout.h"

#include <gtest/gtest.h>

#include "office_fixture.h"

namespace vormel::print {
namespace {

using namespace testing;

// A self-employed titular keeping the carnê-leão in the livro caixa.
tax::DeclarationData bookkeeper() {
  tax::DeclarationData d = plain_declaration();
  // With CAL_AUTO at 3 the book prints; the first test shows that 1 prints nothing for the same
  // entries.
  d.vars.set("CAL_AUTO", money("3"));
  return d;
}

// Both helpers set I1_11 to "S"; the last test shows that a row with "N" there is left out of the
// book.
tax::Record receipt(core::Date when, const char* what, const char* value) {
  return record({{"I1_1", text("F")}, {"I1_11", text("S")}, {"I1_2", text(what)}, {"I1_4", money(value)},
                 {"DT_LC", when}, {"TIPOCR", text("C")}});
}
tax::Record expense(core::Date when, const char* what, const char* value) {
  return record({{"I1_1", text("L")}, {"I1_11", text("S")}, {"I1_2", text(what)}, {"I1_4", money(value)},
                 {"DT_LC", when}, {"TIPOCR", text("D")}});
}

// kind defaults to 10 for the holder's book; the rural test passes 4.
Pages book(const tax::DeclarationData& d, CashBookChoice choice, int kind = 10) {
  return printed_by([&](PageWriter& out) { CashBookPrintout(out, d, choice, true).LIVRO_CAIXA(kind); }).pages;
}

// Counts pages, not lines: a page with several matching lines adds one, since line_with gives an
// index or a negative value.
int count_with(const Pages& pages, const std::string& text) {
  int n = 0;
  for (const auto& page : pages) n += line_with(page, text) >= 0;
  return n;
}

TEST(CashBook, NothingWithoutTheLivroCaixaModeOrWithoutEntriesInTheMonths) {
  tax::DeclarationData d = bookkeeper();
  d.income.push_back(receipt(day(2015, 2, 10), "CONSULTA", "300"));
  tax::DeclarationData other_mode = d;
  other_mode.vars.set("CAL_AUTO", money("1"));
  // No pages at all and a single empty page both count as nothing printed.
  EXPECT_TRUE(book(other_mode, {}).empty() || book(other_mode, {})[0].empty());
  // QUEMES 2 prints the one month MES_INIC; the only entry is in February, so June prints nothing.
  CashBookChoice june{.QUEMES = 2, .MES_INIC = 6};
  const Pages none = book(d, june);
  EXPECT_TRUE(none.empty() || none[0].empty());
}

TEST(CashBook, EveryMonthOnItsPageThenTheTermsNumberedOverTheWholeBook) {
  tax::DeclarationData d = bookkeeper();
  d.income.push_back(receipt(day(2015, 1, 5), "CONSULTA JOAO", "300"));
  d.income.push_back(expense(day(2015, 3, 2), "ALUGUEL DO CONSULTORIO", "1200"));
  d.income.push_back(receipt(day(2015, 3, 20), "CONSULTA PEDRO", "450.50"));
  const Pages pages = book(d, {});
  // Two month pages and then the two terms; the terms come last in the output but take pages 001
  // and 004, around the months' 002 and 003.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_GE(line_with(pages[0], "Ref. Jan/2015 Pag. 002"), 0);
  EXPECT_GE(line_with(pages[1], "Ref. Mar/2015 Pag. 003"), 0);
  EXPECT_EQ(count_with(pages, "Ref. Fev"), 0) << "a month without entries has no page";
  EXPECT_GE(line_with(pages[2], "T E R M O   D E   A B E R T U R A"), 0);
  EXPECT_GE(line_with(pages[2], "Pag. 001"), 0);
  EXPECT_GE(line_with(pages[3], "T E R M O   D E   E N C E R R A M E N T O"), 0);
  EXPECT_GE(line_with(pages[3], "Pag. 004"), 0);
  for (size_t n : {2u, 3u}) {
    EXPECT_EQ(line_with(pages[n], "Este livro contem 4 folhas numeradas sequencialmente de 1 a 4 e"), 15);
    EXPECT_GE(line_with(pages[n], "trabalho nao assalariado,"), 0);
    EXPECT_GE(line_with(pages[n], "MARIA DA SILVA CPF nro 529.982.247-25"), 0);
  }
  // March: the month's figures and the balance carried from January.
  const auto& march = pages[1];
  const int totals = line_with(march, "Totais do Mes");
  ASSERT_GE(totals, 0);
  // March totals: 450,50 received and 1.200,00 spent, so the month's deficit is 749,50; January's
  // 300,00 leaves an accumulated deficit of 749,50 - 300,00 = 449,50.
  EXPECT_EQ(march[size_t(totals)].substr(51), "       450,50      1.200,00");
  EXPECT_EQ(march[size_t(line_with(march, "Deficit do Mes"))].substr(65), "       749,50");
  EXPECT_EQ(march[size_t(line_with(march, "Deficit Acumulado"))].substr(65), "       449,50");
  const int rent = line_with(march, "ALUGUEL DO CONSULTORIO");
  EXPECT_EQ(march[size_t(rent)].substr(0, 9), "02/03/15 ");
  EXPECT_EQ(march[size_t(rent)].substr(65), "     1.200,00");
  expect_within_sheets(pages);
}

TEST(CashBook, ARangeListsItsMonthsOnlyAndSkipsAnEmptyOne) {
  tax::DeclarationData d = bookkeeper();
  d.income.push_back(receipt(day(2015, 2, 10), "CONSULTA FEVEREIRO", "1000"));
  d.income.push_back(receipt(day(2015, 4, 10), "CONSULTA ABRIL", "200"));
  d.income.push_back(receipt(day(2015, 5, 10), "CONSULTA MAIO", "300"));
  d.income.push_back(receipt(day(2015, 6, 10), "CONSULTA JUNHO", "400"));
  d.income.push_back(receipt(core::Date(), "SEM DATA", "900"));
  // March to May: March has no entries and gets no page, and a range prints no terms.
  const CashBookChoice range{.QUEMES = 3, .MES_INIC = 3, .MES_FINAL = 5, .AVANCA_PAG = true, .CALC_SALD = true};
  const Pages pages = book(d, range);
  ASSERT_EQ(pages.size(), 2u) << "April and May; March had nothing and there are no terms";
  EXPECT_GE(line_with(pages[0], "Ref. Abr/2015 Pag. 001"), 0);
  EXPECT_GE(line_with(pages[1], "Ref. Mai/2015 Pag. 002"), 0);
  for (const char* outside : {"FEVEREIRO", "JUNHO", "SEM DATA", "T E R M O"}) EXPECT_EQ(count_with(pages, outside), 0);
  // The balance brought forward is what the months before the range left, dated on the
  // first month printed.
  const int brought = line_with(pages[0], "Saldo Anterior");
  ASSERT_GE(brought, 0);
  // April brings forward February's 1.000,00; the undated entry and June count for neither the
  // balance nor the pages.
  EXPECT_EQ(pages[0][size_t(brought)].substr(0, 36), "01/04/2015            Saldo Anterior");
  EXPECT_EQ(pages[0][size_t(brought)].substr(51), "     1.000,00");
  EXPECT_EQ(pages[1][size_t(line_with(pages[1], "Saldo Anterior"))].substr(0, 10), "01/05/2015");
  // May's accumulated balance is 1.000,00 + 200,00 + 300,00 = 1.500,00.
  EXPECT_EQ(pages[1][size_t(line_with(pages[1], "Saldo Acumulado"))].substr(51), "     1.500,00");
}

TEST(CashBook, ALongMonthRunsOverPagesWithinTheSheet) {
  tax::DeclarationData d = bookkeeper();
  // Seventy July entries on days 2 to 28 and 1 (1 + n % 28), plus one in August: 71 entries in
  // all.
  for (int n = 1; n <= 70; ++n)
    d.income.push_back(receipt(day(2015, 7, 1 + n % 28), ("CONSULTA " + std::to_string(n)).c_str(), "10"));
  d.income.push_back(receipt(day(2015, 8, 3), "CONSULTA AGOSTO", "10"));
  // With AVANCA_PAG false, August follows July on the same page, so July's overflow and August
  // share page 2 and there are just two pages.
  const CashBookChoice continuous{.QUEMES = 3, .MES_INIC = 7, .MES_FINAL = 8, .AVANCA_PAG = false};
  const Pages pages = book(d, continuous);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_GE(line_with(pages[0], " Pag. 001"), 0);
  EXPECT_GE(line_with(pages[1], " Pag. 002"), 0);
  expect_within_sheets(pages);
  int entries = 0, totals = 0;
  for (const auto& page : pages)
    for (const auto& line : page) {
      entries += line.find("CONSULTA") != std::string::npos;
      totals += line.find("Totais do Mes") != std::string::npos;
    }
  EXPECT_EQ(entries, 71);
  EXPECT_EQ(totals, 2);
}

TEST(CashBook, TheRuralBookWeighsEachEntryByTheShareOfItsProperty) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set_text("TEMRURAL", "S");
  d.vars.set_text("ATV_BRASIL", "S");
  d.rural.push_back(record({{"ATV_BRASIL", text("S")}}));
  // I2R_04 at 50 for property 1 halves the 1.000,00 entry to 500,00.
  d.rural_properties.push_back(record({{"ATV_BRASIL", text("S")}, {"I2R_04", money("50")}}));
  d.rural_entries.push_back(record({{"ATV_BRASIL", text("S")}, {"DT_LC", day(2015, 4, 9)}, {"DESCR", text("ADUBO")},
                                    {"VALOR", money("1000")}, {"NROIMO", money("1")}, {"TIPOCR", text("D")}}));
  // This entry has ATV_BRASIL "N", so the Brazil book leaves it out.
  d.rural_entries.push_back(record({{"ATV_BRASIL", text("N")}, {"DT_LC", day(2015, 4, 9)},
                                    {"DESCR", text("FERTILIZER")}, {"VALOR", money("70")}, {"TIPOCR", text("D")}}));
  CashBookChoice april{.QUEMES = 2, .MES_INIC = 4, .MES_FINAL = 4, .IMPR_RESU = true};
  const Pages pages = book(d, april, 4);
  ASSERT_EQ(pages.size(), 2u);
  const int line = line_with(pages[0], "ADUBO");
  ASSERT_GE(line, 0);
  EXPECT_EQ(pages[0][size_t(line)].substr(65), "       500,00");
  EXPECT_EQ(pages[0][size_t(line_with(pages[0], "Deficit Acumulado"))].substr(65), "       500,00");
  EXPECT_EQ(count_with(pages, "FERTILIZER"), 0) << "the book lists the activity in Brazil";
  // The summary of every month, on its own sheet from row 15.
  EXPECT_GE(line_with(pages[1], "ATIVIDADE RURAL - BRASIL"), 0);
  EXPECT_EQ(line_with(pages[1], "RECEITAS E DESPESAS"), 15);
  EXPECT_NE(pages[1][size_t(line_with(pages[1], "Abril"))].find("500,00"), std::string::npos);
  // Typed as totals only: no book.
  d.vars.set("SO_TOTAL", true);
  const Pages totals_only = book(d, april, 4);
  EXPECT_TRUE(totals_only.empty() || totals_only[0].empty());
}

TEST(CashBook, TheRestOfAMonthsPageIsCrossedOutBeforeItsTotals) {
  // Entries from row 6 (under the header); the crossing starts on the row after the last.
  for (int entries : {14, 43, 44}) {
    SCOPED_TRACE(entries);
    tax::DeclarationData d = bookkeeper();
    for (int n = 0; n < entries; ++n) d.income.push_back(receipt(day(2015, 9, 1), "CONSULTA", "10"));
    const Pages pages = book(d, {.QUEMES = 2, .MES_INIC = 9});
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    const size_t start = size_t(6 + entries), totals = size_t(line_with(page, "Totais do Mes"));
    EXPECT_EQ(page[start], "--------");
    EXPECT_EQ(totals, std::max<size_t>(start + 2, 51)) << "the crossing ends on row 50";
    for (size_t row = start; row + 1 < totals; ++row) EXPECT_NE(page[row].find("--"), std::string::npos) << row;
    if (entries == 14) {
      // With 14 entries the marks move right down the page: column 0 on row 20, column 10 on row
      // 21 and column 48 on row 49.
      EXPECT_EQ(page[start + 1], std::string(10, ' ') + "--");
      EXPECT_EQ(page[49], std::string(48, ' ') + "--");
    }
  }
}

TEST(CashBook, TheDependantsRowsAreNotTheHoldersBook) {
  tax::DeclarationData d = bookkeeper();
  d.income.push_back(receipt(day(2015, 1, 5), "CONSULTA DO TITULAR", "300"));
  tax::Record theirs = receipt(day(2015, 1, 6), "ALUGUEL DO DEPENDENTE", "800");
  // I1_11 "N" marks the row as not the holder's, so the holder's book leaves it out.
  theirs.set_text("I1_11", "N");
  d.income.push_back(theirs);
  const Pages pages = book(d, {.QUEMES = 2, .MES_INIC = 1});
  EXPECT_EQ(count_with(pages, "CONSULTA DO TITULAR"), 1);
  EXPECT_EQ(count_with(pages, "ALUGUEL DO DEPENDENTE"), 0);
}

}  // namespace
}  // namespace vormel::print
