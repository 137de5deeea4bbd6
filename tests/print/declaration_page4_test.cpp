// Pages 4 and 5 of the declaration printout: the summary of either model with its tax to
// pay or refund, the cash balance or the patrimonial evolution, and the malha fina's
// shares and verdict; and the printed figures against a full recomputation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "declaration_fixture.h"
#include "tax/balance_details.h"
#include "tax/computation.h"

namespace vormel::print {
namespace {

using core::Money;
using namespace testing;

// Dereferences the parse without a check, so every literal given must parse. The literals use a
// point for decimals, such as "234.56".
Money M(const char* text) { return *Money::parse(text); }

// The amount printed at a column ("1.234,56" in 14 columns; blank is 0).
Money amount_at(const std::string& line, size_t column) {
  // Takes up to 14 characters from the column and trims them. A column past the line's end gives
  // an empty text instead of throwing.
  std::string text = column < line.size() ? core::trim(line.substr(column, 14)) : "";
  // The page groups thousands with dots and uses a comma for decimals, so dots are dropped and the
  // comma becomes a point: "1.234,56" becomes "1234.56" before parsing.
  std::string plain;
  for (char c : text)
    if (c != '.') plain += c == ',' ? '.' : c;
  return plain.empty() ? Money() : *Money::parse(plain);
}

// Receipts and expenses of the year as the computation leaves them: the balance and its
// index.
void with_balance(tax::DeclarationData& d, const char* receipts, const char* expenses) {
  // Sets the balance variables directly, so the pages can print without running the computation.
  // Example: receipts 100000 and expenses 30000 give SALDO 70000, which page 5 prints as its
  // reserve beside the share 70.00.
  const Money r = M(receipts), e = M(expenses);
  d.vars.set_money("RECEITA", r);
  d.vars.set_money("DESPESA", e);
  // The balance may come out zero or negative; the deficit tests rely on this.
  d.vars.set_money("SALDO", r - e);
  d.vars.set_number("INDGAS", tax::share_of(r - e, r));
}

// Page 4's title follows mode 1, and the balance or evolution layout follows the page choice, as
// TheModeAndThePageChoiceDecideTheTitleAndTheBalance checks case by case.
DeclarationChoice choice(int pages, int mode = 1) {
  DeclarationChoice c;
  c.pages = pages;
  c.mode = mode;
  return c;
}

// Prints page 4 alone, under page choice 9 unless told otherwise. A count other than one fails the
// test without stopping it. An empty result is returned rather than indexing a missing page.
std::vector<std::string> page4(const tax::DeclarationData& d, const DeclarationChoice& c = choice(9)) {
  Printed printed = print_pages(d, c, {4});
  EXPECT_EQ(printed.pages.size(), 1u);
  return printed.pages.empty() ? std::vector<std::string>{} : printed.pages[0];
}

// Page 5 is always printed under page choice 11.
std::vector<std::string> page5(const tax::DeclarationData& d) {
  Printed printed = print_pages(d, choice(11), {5});
  EXPECT_EQ(printed.pages.size(), 1u);
  return printed.pages.empty() ? std::vector<std::string>{} : printed.pages[0];
}

// Model "S" prints its result on the left, with the label at column 0 and the amount at 25. Model
// "N" prints it in the right half, at 40 and 64.
TEST(DeclarationPage4, TheSummaryEndsWithTheTaxToPayInQuotasOrTheRefund) {
  struct Case {
    const char* model;
    bool to_pay;
    const char* result_label;  // where the tax to pay or refund prints
    size_t label_column, amount_column;
    const char* quotas_label;  // the line that carries the quotas
  };
  // A null quotas label marks a refund, which must print neither quotas nor the automatic debit.
  const Case cases[] = {
      {"S", true, "SALDO IMPOSTO A PAGAR", 0, 25, "SALDO IMPOSTO A PAGAR"},
      {"S", false, "IMPOSTO A RESTITUIR..", 0, 25, nullptr},
      {"N", true, "    IMPOSTO A PAGAR.....", 40, 64, "    TOTAL..............."},
      {"N", false, "    IMPOSTO A RESTITUIR ", 40, 64, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.to_pay ? " to pay" : " refund"));
    tax::DeclarationData d = plain_declaration();
    d.vars.set_text("USAPADRAO", c.model);
    // I13_03 plus I13_49 is 1000 + 234.56 = 1234.56, the single figure expected on the
    // individuals-and-abroad line. I13_08 is their sum with I13_01.
    d.vars.set_money("I13_01", M("40000"));
    d.vars.set_money("I13_03", M("1000"));
    d.vars.set_money("I13_49", M("234.56"));
    d.vars.set_money("I13_08", M("41234.56"));
    d.vars.set_money("I13_20", M("32987.65"));
    // For model N the second tax is expected to be 900 − 120.10 = 779.90.
    d.vars.set_money("I13_23", M("900"));
    d.vars.set_money("I13_24", M("120.10"));
    d.vars.set_money("I13_27", M("1000"));
    // The agency and account print with their last character split off by a dash, and the account
    // is widened to 13 digits. For example, "123456" becomes "12345-6" and "000000001234599"
    // becomes "0000000012345-99".
    d.vars.set_text("BANCO", "001");
    d.vars.set_text("AGENCIA", "123456");
    d.vars.set_text("CONTACO", "000000001234599");
    d.vars.set_text("DEBITAUT", "S");
    // To pay: 900 in 3 quotas of 300. Refund: 250.50.
    if (c.to_pay) {
      d.vars.set_money("I13_36", M("900"));
      d.vars.set_number("QTD_QUOTA", 3);
      d.vars.set_money("I13_37", M("300"));
    } else {
      d.vars.set_money("I13_38", M("250.50"));
    }
    const auto page = page4(d);
    // The summary's title is expected on the sixth line of the page.
    EXPECT_EQ(page[5], "RESUMO");
    const int line = line_with(page, c.result_label);
    ASSERT_GE(line, 0);
    // Checks the column where the label begins, not only its presence.
    EXPECT_EQ(page[size_t(line)].find(c.result_label), c.label_column);
    EXPECT_EQ(amount_at(page[size_t(line)], c.amount_column), c.to_pay ? M("900") : M("250.50"));
    // Income from individuals and from abroad are one figure.
    const int individuals = line_with(page, "Rec.PF /Exterior Titular");
    ASSERT_GE(individuals, 0);
    EXPECT_EQ(amount_at(page[size_t(individuals)], 25), M("1234.56"));
    // Only model N has the "Imposto devido II" line checked here.
    if (std::string(c.model) == "N") {
      const int second = line_with(page, "Imposto devido II       ");
      ASSERT_GE(second, 0);
      EXPECT_EQ(amount_at(page[size_t(second)], 64), M("779.90"));
    }
    // The quotas share the result line in model S and sit on a TOTAL line in model N. "Em 3 Quotas
    // de" fills columns 50 to 63, and the quota amount starts at 64.
    if (c.quotas_label) {
      const std::string& quotas = page[size_t(line_with(page, c.quotas_label))];
      EXPECT_EQ(quotas.substr(50, 14), "Em 3 Quotas de");
      EXPECT_EQ(amount_at(quotas, 64), M("300"));
      // With the automatic debit the account to be debited follows.
      EXPECT_GE(line_with(page, "Debito Automatico: SIM"), 0);
      // The bank line directly follows the debit label and names the account as one for debit.
      EXPECT_EQ(page[size_t(line_with(page, "Debito Automatico: SIM") + 1)],
                "Banco  001  Agencia  12345-6    Conta para debito  0000000012345-99");
    } else {
      // A refund prints the same bank details under INFORMACOES BANCARIAS, as the account for
      // credit.
      EXPECT_EQ(line_with(page, "Quotas de"), -1);
      EXPECT_EQ(line_with(page, "Debito Automatico"), -1);
      EXPECT_EQ(page[size_t(line_with(page, "INFORMACOES BANCARIAS") + 1)],
                "Banco  001  Agencia  12345-6    Conta para credito 0000000012345-99");
    }
  }
  // The simplified line with its quotas, as printed.
  tax::DeclarationData d = plain_declaration();
  d.vars.set_money("I13_36", M("1500.75"));
  d.vars.set_number("QTD_QUOTA", 2);
  d.vars.set_money("I13_37", M("750.37"));
  const auto page = page4(d);
  EXPECT_EQ(page[size_t(line_with(page, "SALDO IMPOSTO"))],
            "SALDO IMPOSTO A PAGAR          1.500,75           Em 2 Quotas de        750,37");
}

// RESUMO needs mode 1. The balance prints under page choices 1, 4 and 9, and the patrimonial
// evolution under 2, 3 and 10, whatever the mode.
TEST(DeclarationPage4, TheModeAndThePageChoiceDecideTheTitleAndTheBalance) {
  struct Case {
    int pages, mode;
    bool balance;
  };
  const Case cases[] = {{1, 1, true}, {4, 1, true}, {9, 1, true},   {9, 2, true},
                        {2, 1, false}, {3, 1, false}, {10, 1, false}, {10, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("page choice " + std::to_string(c.pages) + ", mode " + std::to_string(c.mode));
    tax::DeclarationData d = plain_declaration();
    // These two amounts are expected at the ends of the evolution's first and fourth lines, in the
    // right column.
    d.vars.set_money("I13_40", M("1234567.89"));
    d.vars.set_money("I13_47", M("98765.43"));
    with_balance(d, "1000", "500");
    const auto page = page4(d, choice(c.pages, c.mode));
    EXPECT_EQ(line_with(page, "RESUMO") >= 0, c.mode == 1);
    EXPECT_EQ(line_with(page, "B A L A N C O") >= 0, c.balance);
    const int evolution = line_with(page, "EVOLUCAO PATRIMONIAL E OUTRAS INFORMACOES");
    EXPECT_EQ(evolution >= 0, !c.balance);
    // Only the evolution layout has its lines checked further.
    if (evolution < 0) continue;
    // The right column's amounts end with the page's 80 columns, the labels whole.
    EXPECT_EQ(page[size_t(evolution + 1)],
              core::pad_right("Bens    em 31/12/2014", 45) + "Bens    em 31/12/2015  1.234.567,89");
    EXPECT_EQ(page[size_t(evolution + 4)].substr(45), "Imposto pago R. Variavel  98.765,43");
  }
}

// A positive balance prints "Saldo". A zero balance already prints "Deficit" but without the
// alert, which appears only when expenses exceed receipts.
TEST(DeclarationPage4, TheBalanceWithAnyDeficitOrACashProblem) {
  struct Case {
    const char* receipts;
    const char* expenses;
    const char* words;
    bool alert;
  };
  const Case cases[] = {{"1000", "400", "Saldo  .......", false},
                        {"1000", "1000", "Deficit.......", false},
                        {"1000", "1600", "Deficit.......", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expenses);
    tax::DeclarationData d = plain_declaration();
    with_balance(d, c.receipts, c.expenses);
    const auto page = page4(d);
    const int balance = line_with(page, c.words);
    ASSERT_GE(balance, 0);
    // The amount at column 64 is receipts less expenses: 600, then 0, then −600.
    EXPECT_EQ(amount_at(page[size_t(balance)], 64), M(c.receipts) - M(c.expenses));
    const int alert = line_with(page, "*  MUITA ATENCAO!!  DECLARACAO COM PROBLEMAS DE CAIXA *");
    EXPECT_EQ(alert >= 0, c.alert);
    if (alert >= 0) {
      // The alert is framed by two lines of 80 dashes, and the closing frame is the page's last
      // line.
      EXPECT_EQ(page[size_t(alert - 1)], std::string(80, '-'));
      EXPECT_EQ(page[size_t(alert + 1)], std::string(80, '-'));
      EXPECT_EQ(size_t(alert + 2), page.size());
    }
  }
}

// With SOMAG "S" the 5000 gain must print just above the receipts total, among what it adds. With
// "N" it prints just below the total, outside it.
TEST(DeclarationPage4, TheGainStillToBeReceivedIsAReceiptOnlyWhenItCounts) {
  for (const char* counts : {"S", "N"}) {
    SCOPED_TRACE(counts);
    tax::DeclarationData d = plain_declaration();
    d.vars.set_text("SOMAG", counts);
    d.vars.set_money("VALFUTUR", M("5000"));
    with_balance(d, "9000", "1000");
    const auto page = page4(d);
    const int gain = line_with(page, "G.Capital a receber ");
    ASSERT_GE(gain, 0);
    // The gain's amount is read at column 26, the receipts column of the balance.
    EXPECT_EQ(amount_at(page[size_t(gain)], 26), M("5000"));
    const int totals = line_with(page, "Total das RECEITAS......");
    EXPECT_EQ(gain, std::string(counts) == "S" ? totals - 1 : totals + 1);
  }
}

// With DECFINAL "S", the spouse's two lines must hold nothing but the label in their first 41
// columns, so the amounts set in I9_2 and I9_3 do not print there.
TEST(DeclarationPage4, AnEstatesFinalDeclarationLeavesTheSpousesLinesBlank) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set_text("DECFINAL", "S");
  d.vars.set_money("I9_2", M("700"));
  d.vars.set_money("I9_3", M("900"));
  const auto page = page4(d);
  for (const char* label : {"Renda oficial do Conjuge", "Outras rendas Conjuge"})
    EXPECT_EQ(core::trim(page[size_t(line_with(page, label))].substr(0, 41)), label);
}

// Pages 4 and 5 start sheets of their own, each with the laser set-up at its top, even
// after a page left open (whose sheet then also got the set-up the dispatcher sent).
TEST(DeclarationPage4, EachPageStartsItsOwnSheetWithTheLaserSetUp) {
  // A line is written before page 4, so FOLHA(4) starts while another page is still open.
  tax::DeclarationData d = plain_declaration();
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"), true);
  DeclarationPrintout printout(writer, d, choice(1), {});
  writer.line("the page before");
  printout.FOLHA(4);
  printout.FOLHA(5);
  writer.end_page();
  // The set-up each sheet should start with is the two constants in this order.
  const std::string setup = std::string(kMARGEM) + std::string(kLIN72);
  std::vector<std::string> sheets;
  // Cuts the output at each form feed. When find returns npos, substr takes the rest, so the last
  // piece is whatever follows the final form feed.
  for (size_t start = 0;;) {
    const size_t end = sink.text().find('\f', start);
    sheets.push_back(sink.text().substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(sheets.size(), 4u);  // the last form feed ends page 5
  EXPECT_EQ(sheets[0].substr(0, 15), "the page before");
  // Each of pages 4 and 5 begins with a carriage return, then the set-up.
  for (size_t n : {1u, 2u}) EXPECT_EQ(sheets[n].substr(0, 1 + setup.size()), "\r" + setup) << n;
  // Nothing follows the form feed that ends page 5 except one carriage return.
  EXPECT_EQ(sheets[3], "\r");
}

// The balance screen's figures, printed: every line of either column adds up to its total.
TEST(DeclarationPage4, ThePrintedFiguresAreTheComputedOnes) {
  for (const char* model : {"N", "S"}) {
    SCOPED_TRACE(model);
    tax::DeclarationData d = plain_declaration();
    // Sets today so the run does not depend on the day it is run.
    d.today = *core::Date::from_ymd(2016, 3, 15);
    d.vars.set_text("USAPADRAO", model);
    d.vars.set_number("CAL_AUTO", 1);
    // Appends an income record and returns it, so the caller can add fields the lambda does not
    // set.
    auto income = [&](const char* kind, const char* amount, const char* withheld, const char* inss) {
      tax::Record r = record({{"I1_1", std::string(kind)}, {"I1_11", std::string("S")}, {"I1_4", money(amount)},
                              {"I1_5", money(withheld)}, {"I1_6", money(inss)}});
      d.income.push_back(r);
      return &d.income.back();
    };
    income("J", "82000", "12000", "5500");
    // Income with its tax suspended by the courts, part of it deposited.
    tax::Record* suspended = income("J", "0", "0", "0");
    // Suspended income 3000 with 1200 deposited is expected to print as 3000 − 1200 = 1800 in the
    // twelfth receipts row.
    suspended->set_money("I1_19", M("3000"));
    suspended->set_money("I1_20", M("1200"));
    d.payments.push_back(record({{"I6_3", money("10")}, {"I6_4", money("4800.40")}}));
    d.payments.push_back(record({{"I6_3", money("55")}, {"I6_4", money("700")}}));
    d.assets.push_back(record({{"I7_5", money("11")}, {"I7_3", money("150000")}, {"I7_4", money("180000")}}));
    // The spouse's figures and the balance the spouse's declaration shows.
    d.vars.set_money("I13_1C", M("20000"));
    d.vars.set_money("I13_4C", M("1500"));
    d.vars.set_money("I9_3", M("25000"));
    d.vars.set_money("OUTRDES", M("12000"));
    d.vars.set_money("IMPOANTER", M("321.09"));
    // Runs the full computation; every expected figure below is read back from the variables it
    // leaves.
    tax::Computation(d).BALANCO();
    const core::Record& v = d.vars;

    // Page choice 1 prints the balance layout, as the mode test above shows.
    const auto page = page4(d, choice(1));
    struct Figure {
      const char* label;
      size_t column;
      const char* var;
    };
    // Each figure is checked where it prints. Model N puts the base and the total tax due at
    // column 64, and model S puts them at 25.
    const Figure figures[] = {{"Rec.P.Juridica Titular  ", 25, "I13_01"},
                              {"    TOTAL RENDIMENTO....", 25, "I13_08"},
                              {"Base de calculo         ", std::string(model) == "N" ? 64u : 25u, "I13_20"},
                              {"Imposto Retido Titular  ", 64, "I13_27"},
                              {std::string(model) == "N" ? "    TOTAL IMP.DEVIDO...." : "  TOTAL IMPOSTO DEVIDO..",
                               std::string(model) == "N" ? 64u : 25u, "I13_26"},
                              {std::string(model) == "N" ? "    TOTAL IMPOSTO PAGO.." : "  TOTAL IMPOSTO PAGO....",
                               64, "I13_35"},
                              {"Total das RECEITAS......", 26, "RECEITA"},
                              {"Total das DESPESAS.....", 64, "DESPESA"}};
    for (const Figure& f : figures) {
      const int line = line_with(page, f.label);
      ASSERT_GE(line, 0) << f.label;
      EXPECT_EQ(amount_at(page[size_t(line)], f.column), v.money(f.var)) << f.label;
    }
    if (std::string(model) == "N") {
      const int deductions = line_with(page, "Despesas medicas        ");
      EXPECT_EQ(amount_at(page[size_t(deductions)], 25), v.money("I13_14"));
    }
    // The refund line's column also depends on the model: 64 for N, 25 for S.
    const int refund = line_with(page, "RESTITUIR");
    ASSERT_GE(refund, 0);
    EXPECT_EQ(amount_at(page[size_t(refund)], std::string(model) == "N" ? 64u : 25u), v.money("I13_38"));

    // The balance's columns: thirteen receipts and twelve expenses under their titles.
    const size_t first = size_t(line_with(page, "R E C E I T A S") + 1);
    Money receipts, expenses;
    for (size_t n = first; n < first + 13; ++n) {
      receipts += amount_at(page[n], 26);
      expenses += amount_at(page[n], 64);
    }
    // A positive receipts total keeps the sums below from matching only because both sides are
    // zero.
    EXPECT_GT(v.money("RECEITA"), Money());
    EXPECT_EQ(receipts, v.money("RECEITA"));
    EXPECT_EQ(expenses, v.money("DESPESA"));
    // The sixth receipts row holds the spouse's figure.
    EXPECT_EQ(amount_at(page[first + 5], 26), M("6500"));   // the spouse's balance beyond the official income
    EXPECT_EQ(amount_at(page[first + 11], 26), M("1800"));  // suspended, less the deposit
    const int balance = line_with(page, "Saldo  .......");
    ASSERT_GE(balance, 0);
    EXPECT_EQ(amount_at(page[size_t(balance)], 64), v.money("RECEITA") - v.money("DESPESA"));

    // The malha fina's receipts add up to the same total.
    const auto malha = page5(d);
    // Page 5 lists receipts in the thirteen rows after its title, amounts at column 49. The row
    // after them is not summed, and the total sits two rows below the last.
    const size_t title = size_t(line_with(malha, "SITUACAO ATUAL % total"));
    Money listed;
    for (size_t n = title + 1; n < title + 14; ++n) listed += amount_at(malha[n], 49);
    const int total = line_with(malha, "TOTAL DAS RECEITAS");
    EXPECT_EQ(size_t(total), title + 15);  // after the gain to be received, which counts
    EXPECT_EQ(listed, v.money("RECEITA"));
    EXPECT_EQ(amount_at(malha[size_t(total)], 49), v.money("RECEITA"));
  }
}

// Receipts are 100000 and expenses 30000. The taxable 80000 is 80.00% of receipts. Medical 4000 is
// 13.33% of the expenses and 4.00% of the receipts. The expenses total shows 100.00 and 30.00.
TEST(DeclarationPage5, SharesOfTheReceiptsAndOfTheExpenses) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set_text("USAPADRAO", "N");
  d.vars.set_money("I13_08", M("80000"));
  d.vars.set_money("OUTRDES", M("6000"));
  d.vars.set_money("I13_14", M("4000"));
  d.vars.set_money("I13_31", M("10"));
  d.vars.set_money("I13_33", M("100"));
  d.vars.set_money("I13_34", M("200"));
  d.vars.set_money("I13_48", M("50"));
  with_balance(d, "100000", "30000");
  const auto page = page5(d);
  EXPECT_EQ(page[5], "          CALCULO DA MALHA FINA IR PESSOA FISICA 2016/2015");
  const std::string& taxable = page[size_t(line_with(page, "Rendimentos tributaveis"))];
  EXPECT_EQ(taxable.substr(0, 49), "     Rendimentos tributaveis ................... ");
  EXPECT_EQ(taxable.substr(49), "     80.000,00  80.00");
  const std::string& medical = page[size_t(line_with(page, "Despesas medicas e/ou"))];
  EXPECT_EQ(medical.substr(49), "      4.000,00  13.33   4.00");
  const std::string& total = page[size_t(line_with(page, "TOTAL DOS GASTOS"))];
  EXPECT_EQ(total.substr(49), "     30.000,00 100.00  30.00");
  // The tax withheld on accumulated income is one expense, on one line.
  EXPECT_EQ(amount_at(page[size_t(line_with(page, "IR Lei 11033/ Ir RRA"))], 49), M("150"));
  EXPECT_EQ(amount_at(page[size_t(line_with(page, "Ir Complementar / IR retido RRA"))], 49), M("210"));
  // Lines of figures that are 0 only when above it.
  EXPECT_EQ(line_with(page, "Prejuizo na atividade Rural"), -1);
  EXPECT_GE(line_with(page, "Gastos pessoais"), 0);
  const std::string& reserve = page[size_t(line_with(page, "RESERVA ........."))];
  // The reserve label starts at column 27. From column 44 the reserve of 70000 is followed by its
  // 70.00 share of the receipts.
  EXPECT_EQ(reserve.find("RESERVA"), 27u);
  EXPECT_EQ(reserve.substr(44), "          70.000,00         70.00");
}

// With receipts of zero the expense keeps its 100.00 share of the expenses but has no share of the
// receipts. The receipts total line ends at its dots with no amount.
TEST(DeclarationPage5, WithoutReceiptsTheSharesAreBlank) {
  tax::DeclarationData d = plain_declaration();
  d.vars.set_money("OUTRDES", M("6000"));
  with_balance(d, "0", "6000");
  const auto page = page5(d);
  const std::string& expense = page[size_t(line_with(page, "Gastos pessoais"))];
  EXPECT_EQ(expense.substr(49), "      6.000,00 100.00");
  EXPECT_EQ(page[size_t(line_with(page, "TOTAL DAS RECEITAS"))], "           TOTAL DAS RECEITAS ..................");
  const std::string& deficit = page[size_t(line_with(page, "DEFICIT ........."))];
  EXPECT_EQ(deficit.find("DEFICIT"), 27u);
  // The deficit is −6000, and the line ends right after the amount.
  EXPECT_EQ(deficit.substr(44), "          -6.000,00");  // and no index
  EXPECT_GE(line_with(page, "ATENCAO!  ESSA DECLARACAO ESTA COM PROBLEMAS DE CAIXA. VERIFIQUE O MOTIVO"), 0);
}

// Receipts are 100000 throughout. Expenses of 95000 leave a 5% reserve, below the 10% alert.
// Expenses of 100000 or more print the cash-problem lines. At 10% and above the reserve is called
// high, with advice chosen by the other figures.
TEST(DeclarationPage5, TheVerdictFollowsTheReserveIndex) {
  const std::string kLow = "Atencao. O valor esta inferior aos 10.00% ,estabelecido.";
  const std::vector<std::string> kProblems{"ATENCAO!  ESSA DECLARACAO ESTA COM PROBLEMAS DE CAIXA. VERIFIQUE O MOTIVO",
                                          "ENTREGA-LA NESSAS CONDICOES PODE CAUSAR-LHE PROBLEMAS FUTUROS."};
  const std::string kPersonal = "Recomenda-se lancar despesas nao declaradas nos gastos pessoais.";
  const std::string kUpkeep = "Recomenda-se lancar as despesas para a manutencao do patrimonio.";
  const std::string kMedical = "Despesas medicas c/ % alto. A Receita pode chamar p/mostrar os recibos.";
  struct Case {
    const char* name;
    const char* expenses;  // of receipts of 100,000.00
    const char* medical;
    const char* upkeep;
    const char* personal;
    int asset_code;  // an asset held at the end of the year (0: none)
    std::vector<std::string> verdict;
  };
  // Of the two 40% cases, only medical expenses of 30000 get the warning about receipts; 20000 do
  // not.
  const std::vector<Case> cases = {
      {"reserve below the alert", "95000", "0", "0", "0", 0, {kLow}},
      {"no reserve", "100000", "0", "0", "0", 0, kProblems},
      {"deficit", "110000", "0", "0", "0", 0, kProblems},
      {"reserve at the alert", "90000", "0", "0", "0", 0,
       {"O valor da reserva de  10.00% da receita esta alto.", kPersonal}},
      {"medical expenses of 30%", "60000", "30000", "1", "1", 0,
       {"O valor da reserva de  40.00% da receita esta alto.",
        "Use dinheiro em poder do contribuinte. Pode precisar nas proximas declaracoes", kMedical}},
      {"medical expenses of 20%", "60000", "20000", "1", "1", 0,
       {"O valor da reserva de  40.00% da receita esta alto.",
        "Use dinheiro em poder do contribuinte. Pode precisar nas proximas declaracoes"}},
      {"assets without upkeep", "50000", "0", "0", "1", 11,
       {"O valor da reserva de  50.00% da receita esta alto.", kUpkeep}},
      {"nothing declared", "50000", "0", "0", "0", 21,
       {"O valor da reserva de  50.00% da receita esta alto.", kUpkeep, kPersonal}},
      {"assets outside the codes", "50000", "0", "0", "1", 31, {"O valor da reserva de  50.00% da receita esta alto."}},
      {"upkeep without personal expenses", "50000", "0", "1", "0", 0,
       {"O valor da reserva de  50.00% da receita esta alto.",
        "Recomenda-se lancar despesas nao declaradas nos gastos para viver."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tax::DeclarationData d = plain_declaration();
    d.vars.set_money("I13_14", M(c.medical));
    d.vars.set_money("DESPNAO", M(c.upkeep));
    d.vars.set_money("OUTRDES", M(c.personal));
    // Code 11 asks for upkeep expenses. Code 21 asks for upkeep and personal expenses when none
    // are declared. Code 31 adds nothing.
    if (c.asset_code)
      d.assets.push_back(record({{"I7_5", core::Decimal(c.asset_code)}, {"I7_4", money("80000")}}));
    with_balance(d, "100000", c.expenses);
    const auto page = page5(d);
    // Whichever label is absent gives −1, so max picks the one present.
    const int reserve = std::max(line_with(page, "RESERVA ........."), line_with(page, "DEFICIT ........."));
    ASSERT_GE(reserve, 0);
    // The verdict is every line after the reserve or deficit line, to the page's end.
    EXPECT_EQ(std::vector<std::string>(page.begin() + reserve + 1, page.end()), c.verdict);
  }
}

}  // namespace
}  // namespace vormel::print
