/*
 * Fills the text part of a DARF for each kind: the period of assessment and five lines of 35
 * characters. Amounts go through TRANSFORM pictures with @E, which puts a point every three digits
 * and a decimal comma. Monthly slips take MES_ANTER of their month as the period. Quota and
 * late-filing slips take 31/12/2015. The monthly builders pick one set of lines when nothing was
 * paid yet and another showing due, paid and difference once part was paid.
 */
#include "bookkeeping/darf_lines.h"

#include <algorithm>

#include "bookkeeping/due_dates.h"
#include "core/picture.h"
#include "core/text.h"

namespace vormel::bookkeeping {

namespace {

// Every line is 35 characters: a label of 22 and an amount of 13, or a label of 25 and an
// amount of 10.
std::string amount13(Money m) { return core::TRANSFORM(m.to_decimal(), "@E 99,999,999.99"); }
// The shorter picture pairs with 25-character labels so the line still totals 35.
std::string amount10(Money m) { return core::TRANSFORM(m.to_decimal(), "@E 999,999.99"); }

// "Novembro " (9 characters), or its first `letters`.
std::string month_name(int month, std::size_t letters = 9) { return core::TRAZ_MES(month).substr(0, letters); }

// The fraction is parsed and dereferenced, so it must be a well-formed decimal literal.
Money share(Money amount, std::string_view fraction) { return Money::from(amount * *Decimal::parse(fraction)); }

Date base_year_end() { return *Date::from_ymd(2015, 12, 31); }

}  // namespace

// An overpayment leaves nothing to pay, not a negative principal: due 500.00 and paid 600.00 give
// 0.00.
Money unpaid(const MonthTax& m) { return std::max(Money(), m.due - m.paid); }

DarfText quota_text(int n, int quotas, Money principal) {
  DarfText t;
  t.DF_PERIODO = base_year_end();
  t.DF_OUTR[2] = "Imposto devido..... R$" + amount13(principal);
  t.DF_OUTR[4] = "Pagto. da quota " + std::to_string(n) + " de " + std::to_string(quotas) + " do IRPF/2016";
  return t;
}

DarfText carne_leao_text(const MonthTax& m) {
  DarfText t;
  t.DF_PERIODO = MES_ANTER(m.month);
  // Nothing paid yet: the lines show how the tax was made up. Otherwise they show due, paid and
  // the difference, with the month name cut to 7 letters so the last line keeps its width.
  if (m.paid.is_zero()) {
    t.DF_OUTR = {"Rendimentos....... R$ " + amount13(m.income), "Livro Caixa....... R$ " + amount13(m.livro_caixa),
                 "Deducoes.......... R$ " + amount13(m.deductions), "Imposto........... R$ " + amount13(unpaid(m)),
                 "Carne Leao do mes de " + month_name(m.month) + "/2015"};
  } else {
    t.DF_OUTR = {"", "Valor Devido...... R$ " + amount13(m.due), "V. Recolhido...... R$ " + amount13(m.paid),
                 "Diferenca......... R$ " + amount13(unpaid(m)),
                 "Diferenca no C.Leao de " + month_name(m.month, 7) + "/2015"};
  }
  return t;
}

DarfText gain_text(DarfKind kind, const MonthTax& m) {
  const bool variable = kind == DarfKind::VariableIncome, fund = kind == DarfKind::InvestmentFund;
  DarfText t;
  t.DF_PERIODO = MES_ANTER(m.month);
  if (m.paid.is_zero()) {
    // The capital-gain title is the default for any kind that is neither variable income nor a
    // fund.
    const char* title = variable ? "Ganho em R. variavel " : fund ? "Ganho em Fundo Inves." : "Ganho de capital em ";
    t.DF_OUTR = {"", "Base de calculo.....R$" + amount13(m.base), "Imposto.............R$" + amount13(unpaid(m)), "",
                 title + month_name(m.month) + "/2015"};
  } else {
    // The month name is cut to 8 letters here so that the title and month fit in 35 characters.
    const char* title = variable ? "Pago menor R.Variavel " : fund ? "Pago menor Fundo Inves" : "Pago menor G. Capital ";
    t.DF_OUTR = {"Base de calculo.....R$" + amount13(m.base), "Imposto.............R$" + amount13(m.due),
                 "V. Recolhido........R$" + amount13(m.paid), "Diferenca ..........R$" + amount13(unpaid(m)),
                 title + month_name(m.month, 8) + "/2015"};
  }
  return t;
}

DarfText late_filing_text(Money tax_due, int months_late, Money fine) {
  DarfText t;
  t.DF_PERIODO = base_year_end();
  // Months below zero print as 00. With exactly 1 month, "mes" gets two blanks so the line has the
  // same width as "meses". The third line shows the plain months percent, before the cap and the
  // minimum; the fourth shows the fine actually charged.
  const std::string months = core::pad_left(std::to_string(std::max(months_late, 0)), 2, '0');
  t.DF_OUTR = {"Multa maxima pelo atraso " + amount10(share(tax_due, "0.20")),
               "Multa minima pelo atraso " + amount10(kMinimumLateFilingFine),
               months + " mes" + (months_late == 1 ? "  " : "es") + " de atraso  = " +
                   amount13(Money::from(tax_due * (Decimal(months_late) * *Decimal::parse("0.01")))),
               "Valor da multa........" + amount13(fine), "Multa pelo atraso na entrega       "};
  return t;
}

}  // namespace vormel::bookkeeping
