/*
 * Checks the DARF text builders and `unpaid`: each case makes a MonthTax (or a quota or
 * late-filing figure), runs it through `quota_text`, `carne_leao_text`, `gain_text` or
 * `late_filing_text`, and compares the resulting period and the five text lines exactly, each line
 * being at most 35 characters.
 */
#include "bookkeeping/darf_lines.h"

#include <gtest/gtest.h>

namespace vormel::bookkeeping {
namespace {

Money reais(const char* text) { return *Money::parse(text); }
// Takes day, month, year in the order dates are written here, and hands them to `from_ymd` year
// first.
Date day(int d, int m, int y) { return *Date::from_ymd(y, m, d); }

// Only month, due and paid are set; the other fields keep their defaults, and a case sets income,
// deductions or base itself when its lines show them.
MonthTax month(int m, const char* due, const char* paid) {
  MonthTax t;
  t.month = m;
  t.due = reais(due);
  t.paid = reais(paid);
  return t;
}

// One table row: a label for the trace, the built text, the DF_PERIODO it must carry, and all five
// DF_OUTR lines, with "" where a line is left blank.
struct Case {
  const char* what;
  DarfText text;
  Date period;
  std::array<std::string, 5> lines;
};

TEST(DarfLines, EachKindTellsWhatItsPrincipalIsMadeOf) {
  MonthTax november = month(11, "500.00", "0");
  november.income = reais("3000.00");
  november.deductions = reais("189.59");
  MonthTax june = month(6, "1500.00", "0");
  june.base = reais("10000.00");
  // Partly paid: 300.00 due less 100.00 paid gives the "Diferenca" line of 200,00.
  MonthTax october = month(10, "300.00", "100.00");
  october.base = reais("2000.00");
  MonthTax december = month(12, "15.00", "0");
  december.base = reais("75.00");

  // In the one-month late filing, 1% of 1,000.00 is 10,00, under the 165,74 minimum, so the fine
  // line shows the minimum.
  const Case cases[] = {
      {"second of three quotas", quota_text(2, 3, reais("1234.56")), day(31, 12, 2015),
       {"", "", "Imposto devido..... R$     1.234,56", "", "Pagto. da quota 2 de 3 do IRPF/2016"}},
      {"carne-leao, nothing paid", carne_leao_text(november), day(30, 11, 2015),
       {"Rendimentos....... R$      3.000,00", "Livro Caixa....... R$          0,00",
        "Deducoes.......... R$        189,59", "Imposto........... R$        500,00",
        "Carne Leao do mes de Novembro /2015"}},
      {"carne-leao, partly paid", carne_leao_text(month(3, "500.00", "200.00")), day(31, 3, 2015),
       {"", "Valor Devido...... R$        500,00", "V. Recolhido...... R$        200,00",
        "Diferenca......... R$        300,00", "Diferenca no C.Leao de Marco  /2015"}},
      {"capital gain, nothing paid", gain_text(DarfKind::CapitalGain, june), day(30, 6, 2015),
       {"", "Base de calculo.....R$    10.000,00", "Imposto.............R$     1.500,00", "",
        "Ganho de capital em Junho    /2015"}},
      // 31/10/2015 is a Saturday.
      {"variable income, partly paid", gain_text(DarfKind::VariableIncome, october), day(30, 10, 2015),
       {"Base de calculo.....R$     2.000,00", "Imposto.............R$       300,00",
        "V. Recolhido........R$       100,00", "Diferenca ..........R$       200,00",
        "Pago menor R.Variavel Outubro /2015"}},
      {"fund, nothing paid", gain_text(DarfKind::InvestmentFund, december), day(30, 12, 2015),
       {"", "Base de calculo.....R$        75,00", "Imposto.............R$        15,00", "",
        "Ganho em Fundo Inves.Dezembro /2015"}},
      {"fund, partly paid", gain_text(DarfKind::InvestmentFund, month(2, "50.00", "20.00")), day(27, 2, 2015),
       {"Base de calculo.....R$         0,00", "Imposto.............R$        50,00",
        "V. Recolhido........R$        20,00", "Diferenca ..........R$        30,00",
        "Pago menor Fundo InvesFevereir/2015"}},
      {"late filing, three months", late_filing_text(reais("10000.00"), 3, reais("300.00")), day(31, 12, 2015),
       {"Multa maxima pelo atraso   2.000,00", "Multa minima pelo atraso     165,74",
        "03 meses de atraso  =        300,00", "Valor da multa........       300,00",
        "Multa pelo atraso na entrega       "}},
      {"late filing, one month, the minimum", late_filing_text(reais("1000.00"), 1, reais("165.74")),
       day(31, 12, 2015),
       {"Multa maxima pelo atraso     200,00", "Multa minima pelo atraso     165,74",
        "01 mes   de atraso  =         10,00", "Valor da multa........       165,74",
        "Multa pelo atraso na entrega       "}},
  };
  for (const Case& c : cases) {
    // Labels any failing expectation with the case's description.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text.DF_PERIODO, c.period);
    EXPECT_EQ(c.text.DF_OUTR, c.lines);
    // Checked line by line so that an overlong line is printed in the failure message.
    for (const std::string& line : c.text.DF_OUTR) EXPECT_LE(line.size(), 35u) << line;
  }
}

TEST(DarfLines, WhatWasPaidIsTakenFromTheTaxButNeverBeyondIt) {
  EXPECT_EQ(unpaid(month(1, "500.00", "200.00")), reais("300.00"));
  EXPECT_EQ(unpaid(month(1, "500.00", "500.00")), Money());
  // Paid 150.00 against 100.00 due gives zero, not -50.00.
  EXPECT_EQ(unpaid(month(1, "100.00", "150.00")), Money());
}

}  // namespace
}  // namespace vormel::bookkeeping
