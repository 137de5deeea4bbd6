// Page 5 of the declaration printout: the audit-risk ("malha fina") analysis. The receipts
// and expenses of the year with their shares, the reserve or deficit, and the verdict
// against the client's alert percentage.
#include <iterator>

#include "core/record.h"
#include "declaration/balance_screen_parts.h"
#include "print/declaration_printout.h"
#include "tax/balance_details.h"

namespace vormel::print {

using core::Decimal;
using core::Money;

namespace {

// Every line: the label at 5, the amount at 49, its share at 64 and, for the expenses,
// its share of the receipts at 71.
constexpr int kLabel = 5, kAmountAt = 49, kShare = 64, kShareOfReceipts = 71;

// A share in percent, blank when the whole is 0.
std::string share(Money part, Money whole) {
  if (whole.is_zero()) return "";
  return shown(tax::share_of(part, whole), "@Z 999.99");
}

// The receipts, each with its row among the balance screen's receipts: the page prints the
// screen's figures, which add up to the receipts' total.
struct Receipt {
  std::string_view label;
  size_t row;
};
const Receipt kReceipts[] = {
    {"Rendimentos tributaveis ...................", 0},
    {"Rendimentos Isentos e nao tributados ......", 1},
    {"Rendimentos Tributacao exclusiva...........", 2},
    {"Ganhos na Renda Variavel...................", 3},
    {"Diminuicao Patrimonial ....................", 10},
    {"Rendimento do conjuge .....................", 4},
    {"Outras Rendas ou Despesas do conjuge ......", 5},
    {"Emprestimos................................", 6},
    {"Emprestimos na atividade Rural.............", 7},
    {"Entradas no Ganho de Capital ..............", 8},
    {"Abatimento de Isentos/Tributados G.Capital.", 9},
    {"Exigibilidade suspensa.....................", 11},
    {"Outras receitas ...........................", 12},
};
constexpr std::string_view kDeferredGain = "Valor a receber no proximo exercicio ......";

// An expense line: a title of the lines under it, a figure always printed, or one printed
// only when above 0.
struct Expense {
  enum Kind { Title, Always, AboveZero };
  std::string_view label, figure;
  Kind kind = Always;
};

const Expense kSimplifiedDeclared[] = {
    {"Total do abatimento .......................", "DESPADRAO"},
    {"Impostos pagos", "", Expense::Title},
    {"    Ref.anos anteriores pago em 2015.......", "IMPOANTER", Expense::AboveZero},
};

const Expense kCompleteDeclared[] = {
    {"Pagamentos Declarados ", "", Expense::Title},
    {"    Contribuicoes previdenciarias..........", "I13_09+I13_10+I13_11T"},
    {"    Abatimento com Dependentes.............", "I13_12"},
    {"    Despesas com instrucao.................", "I13_13T"},
    {"    Despesas medicas e/ou hospitalares.....", "I13_14"},
    {"    Pensao alimenticia.....................", "I13_15+I13_16+I13_17"},
    {"    Livro Caixa............................", "I13_18"},
    {"    Doacoes e incentivos a cultura.........", "I13_22T"},
    {"    Salario Anual do Empr.Domestico+INSS...", "NTOTEMPREG"},
    {"    Doacoes em dinheiro ou bens............", "NDOABENS"},
    {"    Doacoes a Partidos/Candidatos Politicos", "NPARTIDO"},
    {"    Advogados, Engenheiros etc.............", "NADVOGADO"},
    {"    Alugueis e Arrendamentos rurais........", "NALUGUEL"},
    {"    Outros ................................", "NOUTROS"},
    {"    Valor usado para ajustes no caixa......", "NAJUSTE"},
    {"Impostos pagos", "", Expense::Title},
    {"    Ref.anos anteriores pago em 2015.......", "IMPOANTER", Expense::AboveZero},
    {"    IR Pagos no exterior ..................", "I13_32"},
};

// The taxes paid and the other expenses of either model. The tax withheld on accumulated
// income counts once, on its own line: each tax paid is one line of the expenses.
const Expense kBothModels[] = {
    {"    IR Lei 11033/ Ir RRA ..................", "I13_33+I13_48", Expense::AboveZero},
    {"    Retido na fonte titular e dependentes..", "I13_27+I13_28"},
    {"    Carne leao do Titular e Dependentes....", "I13_29+I13_30"},
    {"    Ir Complementar / IR retido RRA .......", "I13_31+I13_34"},
    {"    IR Sobre Ganho de Capital...............", "I13_46", Expense::AboveZero},
    {"    IR Sobre a Renda Variavel...............", "I13_47", Expense::AboveZero},
    {"Custo Anterior dos Bens Baixados ..........", "CUSTOANT"},
    {"Custo no Ano dos Bens Vendidos.............", "CUSTOANO"},
    {"Aumento do patrimonio......................", "I10_1"},
    {"Amortizacao de dividas na Atividade Rural..", "AMORUR", Expense::AboveZero},
    {"Prejuizo na renda Variavel ................", "PREJRVA", Expense::AboveZero},
    {"Prejuizo na venda bens de pequeno valor....", "PREJVEN1", Expense::AboveZero},
    {"Prejuizo na atividade Rural................", "PREJRUR", Expense::AboveZero},
    {"Gastos para manutencao do patrimonio ......", "DESPNAO"},
    {"Gastos pessoais ...........................", "OUTRDES"},
};

}  // namespace

void DeclarationPrintout::PAGINA5() {
  new_sheet();
  header();
  out_.line({{10, "CALCULO DA MALHA FINA IR PESSOA FISICA 2016/2015 "}});
  malha_receipts();
  out_.line(LIN_DIV1);
  malha_expenses();
  malha_verdict();
  out_.end_page();
}

void DeclarationPrintout::malha_receipts() {
  const declaration::BalanceFigures b = declaration::balance_figures(v_);
  const Money total = m("RECEITA");
  auto print = [&](std::string_view label, std::optional<Money> value, bool with_share = true) {
    std::vector<Piece> pieces{{kLabel, std::string(label)}};
    if (value) {
      pieces.push_back({kAmountAt, amount(*value)});
      if (with_share) pieces.push_back({kShare, share(*value, total)});
    }
    out_.line(pieces);
  };
  out_.line({{kLabel, "      RECEITAS                              SITUACAO ATUAL % total      "}});
  for (const Receipt& r : kReceipts) print(r.label, b.receipts[r.row]);
  // The capital gain still to be received: among the receipts when it counts as one.
  const bool deferred_counts = v_.text("SOMAG") != "N";
  if (deferred_counts) print(kDeferredGain, m("VALFUTUR"));
  out_.line({{kLabel, "      TOTAL DAS RECEITAS .................."},
             {kAmountAt, amount(total)},
             {kShare, total > Money() ? shown(Decimal(100), "@Z 999.99") : ""}});
  if (!deferred_counts) print(kDeferredGain, m("VALFUTUR"), false);
}

void DeclarationPrintout::malha_expenses() {
  const Money receipts = m("RECEITA"), expenses = m("DESPESA");
  auto print = [&](const Expense& e) {
    if (e.kind == Expense::Title) {
      out_.line({{kLabel, std::string(e.label)}});
      return;
    }
    const Money value = figure(e.figure);
    if (e.kind == Expense::AboveZero && value <= Money()) return;
    out_.line({{kLabel, std::string(e.label)},
               {kAmountAt, amount(value)},
               {kShare, share(value, expenses)},
               {kShareOfReceipts, share(value, receipts)}});
  };
  out_.line({{kLabel, "     DESPESAS                              SITUACAO ATUAL  % Desp.  %Rec."}});
  if (v_.text("USAPADRAO") != "N")
    for (const Expense& e : kSimplifiedDeclared) print(e);
  else
    for (const Expense& e : kCompleteDeclared) print(e);
  for (const Expense& e : kBothModels) print(e);
  out_.line({{kLabel, "     TOTAL DOS GASTOS ....................."},
             {kAmountAt, amount(expenses)},
             {kShare, expenses > Money() ? shown(Decimal(100), "@Z 999.99") : ""},
             {kShareOfReceipts, share(expenses, receipts)}});
}

void DeclarationPrintout::malha_verdict() {
  const Money receipts = m("RECEITA"), balance = m("SALDO");
  // The reserve index as the balance screen shows it (0 without receipts).
  const Decimal index = v_.number("INDGAS"), alert = v_.number("INDALERTA");
  out_.line({{27, balance > Money() ? "RESERVA ........." : "DEFICIT ........."},
             {kAmountAt, amount(balance)},
             {kShareOfReceipts, receipts.is_zero() ? "" : shown(index, "@Z 999.99")}});
  if (index < alert) {
    if (balance > Money()) {
      out_.line("Atencao. O valor esta inferior aos " + shown(alert, "@z 99.99") + "% ,estabelecido.");
    } else {
      out_.line("ATENCAO!  ESSA DECLARACAO ESTA COM PROBLEMAS DE CAIXA. VERIFIQUE O MOTIVO");
      out_.line("ENTREGA-LA NESSAS CONDICOES PODE CAUSAR-LHE PROBLEMAS FUTUROS.");
    }
    return;
  }
  if (!(index * Decimal(2) > alert)) return;
  out_.line("O valor da reserva de " + shown(index, "999.99") + "% da receita esta alto.");
  // Where the unexplained money may have gone: the upkeep of the assets, the personal expenses.
  const bool upkeep = !m("DESPNAO").is_zero(), personal = !m("OUTRDES").is_zero();
  bool kept_assets = false;
  for (const auto& asset : d_.assets) {
    const int code = asset.integer("I7_5");
    if (code >= 1 && code <= 28 && asset.money("I7_4") > Money()) kept_assets = true;
  }
  const std::string_view kPersonal = "Recomenda-se lancar despesas nao declaradas nos gastos pessoais.";
  if (upkeep && personal) {
    out_.line("Use dinheiro em poder do contribuinte. Pode precisar nas proximas declaracoes");
  } else if (!upkeep) {
    if (kept_assets) out_.line("Recomenda-se lancar as despesas para a manutencao do patrimonio.");
    if (!personal) out_.line(kPersonal);
  } else {
    out_.line("Recomenda-se lancar despesas nao declaradas nos gastos para viver.");
  }
  // Medical expenses above a quarter of the receipts.
  if (Money::from_units(m("I13_14").units() * 4) > receipts)
    out_.line("Despesas medicas c/ % alto. A Receita pode chamar p/mostrar os recibos.");
}

}  // namespace vormel::print
