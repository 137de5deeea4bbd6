/*
 * Tests FAZ_COMPROV, which prints income statements through a PageWriter, one sheet per statement,
 * and returns how many it printed. The first test checks where headings, identifiers, amounts and
 * the signer's line fall on each sheet, and that each sheet stays within 60 lines of 80 columns.
 * The second checks that an empty list prints nothing at all.
 */
#include "print/income_receipt.h"

#include <gtest/gtest.h>

#include "clients_fixture.h"

namespace vormel::print {
namespace {

using namespace clients_testing;

// Gives the person printed on every receipt: a CPF, two names and the day shown beside the signer.
ReceiptPerson joana() { return {"52998224725", "JOANA PEREIRA LIMA", "CARLOS ALBERTO CONTADOR", day(2016, 4, 20)}; }

TEST(IncomeReceipt, EachStatementOnASheetWithItsAmountsInTheirPlaces) {
  int count = 0;
  // The count comes out of the printing callback, so it is checked after the pages are taken.
  const ClientsPrint out = printed([&](PageWriter& w) { count = FAZ_COMPROV(w, two_statements(), joana(), true); });
  EXPECT_EQ(count, 2);
  ASSERT_EQ(out.pages.size(), 2u);
  const auto& first = out.pages[0];
  EXPECT_EQ(first[0], "MINISTERIO DA FAZENDA                    COMPROVANTE DE RENDIMENTOS PAGOS E DE");
  EXPECT_EQ(first[3], std::string(80, '_'));
  EXPECT_EQ(first[6], "   METALURGICA BOA VISTA LTDA                            11.222.333/0001-81");
  // The 11-digit CPF prints with its dots and dash.
  EXPECT_EQ(first[10], "   529.982.247-25        JOANA PEREIRA LIMA");
  // Amounts end at column 77; an empty one prints blank.
  const int income = line_holding(first, "01. Total dos Rendimentos");
  ASSERT_GT(income, 0);
  // Amounts fill 14 columns from column 64, right-aligned.
  EXPECT_EQ(first[size_t(income)].substr(64), "     48.000,00");
  EXPECT_EQ(first[size_t(income) + 2], "   03. Contribuicao Previdenciaria privada ou FAPI");
  const int others = line_holding(first, "07. Outros");
  EXPECT_EQ(first[size_t(others)].substr(0, 28), "   07. Outros AUXILIO CRECHE");
  EXPECT_EQ(first[size_t(others)].substr(64), "      1.200,00");
  const int signer = line_holding(first, "CARLOS ALBERTO CONTADOR");
  EXPECT_EQ(first[size_t(signer)].substr(44), "20/04/2016  Dispensa assinatura de");
  // The second employer's receipt, on its own sheet, with a seven-figure amount.
  const auto& second = out.pages[1];
  EXPECT_EQ(second[6].substr(0, 25), "   PADARIA DO BAIRRO LTDA");
  EXPECT_EQ(second[size_t(line_holding(second, "06. Idenizacoes"))].substr(64), "  1.234.567,89");
  for (const auto& page : out.pages) {
    EXPECT_LE(page.size(), 60u);
    for (const std::string& line : page) EXPECT_LE(line.size(), 80u);
  }
}

TEST(IncomeReceipt, NoStatementNoSheet) {
  // With no statement it returns 0 and sends not even a set-up or a form feed to the sink.
  const ClientsPrint out = printed([&](PageWriter& w) { EXPECT_EQ(FAZ_COMPROV(w, {}, joana(), true), 0); });
  EXPECT_TRUE(out.bytes.empty());
}

}  // namespace
}  // namespace vormel::print
