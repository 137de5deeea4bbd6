#include "print/variable_income_printout.h"

#include <gtest/gtest.h>

#include "declaration_fixture.h"

namespace vormel::print {
namespace {

using testing::line_with;
using testing::Pages;
using testing::money;
using testing::record;

Pages statement_of(const tax::DeclarationData& d) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  VariableIncomePrintout(writer, d, true).GRV_IMP();
  writer.end_page();
  return printed_text(sink.text());
}

tax::Record stock_row(const char* dependant, int line, const char* sheet, const char* month, const char* value) {
  return record({{"TIPO_BEM", money("4")}, {"RVAR_NRO", money(std::to_string(line).c_str())},
                 {"DAY_TRADE", std::string(sheet)}, {"CPF_DEPE", std::string(dependant)},
                 {std::string("REC_MES") + month, money(value)}});
}

TEST(VariableIncomeStatement, EveryMonthWithInformationStartsASheet) {
  tax::DeclarationData d = testing::plain_declaration();
  d.gains.push_back(stock_row("", 1, "1", "03", "10000"));  // a gain in March, common operations
  d.gains.push_back(stock_row("", 1, "2", "05", "-200"));   // a day-trade loss in May
  const Pages pages = statement_of(d);
  // January and February share the first sheet; March and May have their own, and the
  // months after each follow it until the sheet is full.
  ASSERT_GE(pages.size(), 3u);
  EXPECT_GE(line_with(pages[0], "GANHOS LIQUIDOS OU PERDAS EM JANEIRO do Titular"), 0);
  EXPECT_GE(line_with(pages[0], "Sem informacoes"), 0);
  EXPECT_EQ(line_with(pages[0], "MARCO"), -1);
  const auto& march = pages[1];
  EXPECT_GE(line_with(march, "APURACAO DE GANHOS OU PERDAS E DO IMPOSTO NA RENDA VARIAVEL"), 0);
  const int gain = line_with(march, "Mercado a Vista - Acoes");
  ASSERT_GE(gain, 0);
  EXPECT_EQ(march[size_t(gain)].substr(43, 14), "     10.000,00");
  // 15% of the base of the month, in the common column of the tax line.
  const int tax = line_with(march, "Imposto devido      ");
  ASSERT_GE(tax, 0);
  EXPECT_NE(march[size_t(tax)].find("1.500,00"), std::string::npos) << march[size_t(tax)];
  bool may_alone = false;
  for (const auto& page : pages)
    may_alone |= line_with(page, "EM MAIO") >= 0 && line_with(page, "EM MARCO") == -1;
  EXPECT_TRUE(may_alone);
  for (const auto& page : pages) EXPECT_LE(page.size(), 60u);
}

TEST(VariableIncomeStatement, FundsInPairsOfMonthsAndNothingForAlimentandos) {
  tax::DeclarationData d = testing::plain_declaration();
  d.dependants.push_back(record({{"CODIDEPEN", money("98")}, {"CPFDEPEN", std::string("11144477735")}}));
  d.gains.push_back(stock_row("11144477735", 1, "1", "02", "500"));  // the alimentando's rows print nothing
  d.gains.push_back(stock_row("", 1, "3", "02", "3000"));
  const Pages pages = statement_of(d);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_GE(line_with(pages[0], "FUNDO DE INVESTIMENTO IMOBILIARIO"), 0);
  const int value = line_with(pages[0], "Valor do Investimento");
  ASSERT_GE(value, 0);
  EXPECT_EQ(pages[0][size_t(value)].substr(54, 14), "      3.000,00");
  EXPECT_EQ(line_with(pages[0], "111.444.777-35"), -1);
  // A client without variable income has no statement at all.
  for (const auto& page : statement_of(testing::plain_declaration())) EXPECT_TRUE(page.empty());
}

}  // namespace
}  // namespace vormel::print
