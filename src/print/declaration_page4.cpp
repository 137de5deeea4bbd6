// Page 4 of the declaration printout: the summary in either model, the bank data, and the
// cash balance of the year or the patrimonial evolution.
#include <iterator>
#include <tuple>

#include "core/record.h"
#include "core/text.h"
#include "declaration/balance_screen_parts.h"
#include "print/declaration_printout.h"

namespace vormel::print {

using core::Money;

namespace {

// A line of two labelled columns; a side without a label is left empty.
struct TwoColumns {
  std::string_view left, left_figure, right, right_figure;
};

// Where a table of two columns puts its labels and amounts.
struct Columns {
  int left, left_amount, right, right_amount;
};

// The summary: labels at 0 and 40, amounts at 25 and 64.
constexpr Columns kSummary{0, 25, 40, 64};

const TwoColumns kSimplified[] = {
    {"Rec.P.Juridica Titular  ", "I13_01", "Imposto Retido Titular  ", "I13_27"},
    {"Rec.P.Jurid. Dependente ", "I13_02", "Imp.Retido Dependente   ", "I13_28"},
    {"Rec.PF /Exterior Titular", "I13_03+I13_49", "Carne Leao titular      ", "I13_29"},
    {"Rec.P.F /Ext. Dependente", "I13_04+I13_50", "Carne Leao dependente   ", "I13_30"},
    {"Acumulados do Titular   ", "I13_05", "Imposto complementar    ", "I13_31"},
    {"Acumulados do Dependente", "I13_06", "Imp. Lei 11.033/2004    ", "I13_33"},
    {"Resul da Atividade Rural", "I13_07", "Imposto retido RRA      ", "I13_34"},
    {"    TOTAL RENDIMENTO....", "I13_08", "", ""},
    {"Desconto Simplificado   ", "DESPADRAO", "", ""},
    {"Base de calculo         ", "I13_20", "", ""},
    {"Imposto devido RRA      ", "I13_25", "", ""},
    {"  TOTAL IMPOSTO DEVIDO..", "I13_26", "  TOTAL IMPOSTO PAGO....", "I13_35"},
};

const TwoColumns kCompleteIncome[] = {
    {"Rec.P.Juridica Titular  ", "I13_01", "Base de calculo         ", "I13_20"},
    {"Rec.P.Jurid. Dependente ", "I13_02", "Imposto devido          ", "I13_21"},
    {"Rec.PF /Exterior Titular", "I13_03+I13_49", "Deducoes de Incentivo   ", "I13_22"},
    {"Rec.P.F /Ext. Dependente", "I13_04+I13_50", "Imposto devido I        ", "I13_23"},
    {"Acumulados do Titular   ", "I13_05", "INSS Empregado Domestico", "I13_24"},
    {"Acumulados do Dependente", "I13_06", "Imposto devido II       ", "I13_23-I13_24"},
    {"Resul da Atividade Rural", "I13_07", "Imposto devido RRA      ", "I13_25"},
    {"    TOTAL RENDIMENTO....", "I13_08", "    TOTAL IMP.DEVIDO....", "I13_26"},
};

// The deductions against the taxes paid; the line of the book-keeping expenses carries the
// tax to pay or to refund, and the total line the quotas.
const TwoColumns kCompleteDeductions[] = {
    {"Previd. Oficial/Funpresp", "I13_09", "Imposto Retido Titular  ", "I13_27"},
    {"Contri. Previd. RRA     ", "I13_10", "Imp.Retido Dependente   ", "I13_28"},
    {"Contri.Prev.Privada/FAPI", "I13_11", "Carne Leao titular      ", "I13_29"},
    {"Dependentes             ", "I13_12", "Carne Leao dependente   ", "I13_30"},
    {"Despesas com Instrucao  ", "I13_13", "Imposto complementar    ", "I13_31"},
    {"Despesas medicas        ", "I13_14", "Imposto pg. Exterior    ", "I13_32"},
    {"Pensao alime. Judicial  ", "I13_15", "Imp. Lei 11.033/2004    ", "I13_33"},
    {"Pensao alime. Escritura ", "I13_16", "Imposto retido RRA      ", "I13_34"},
    {"Pensao alime. RRA       ", "I13_17", "    TOTAL IMPOSTO PAGO..", "I13_35"},
};
const TwoColumns kCompleteToPay{"Livro Caixa             ", "I13_18", "    IMPOSTO A PAGAR.....", "I13_36"};
const TwoColumns kCompleteToRefund{"Livro Caixa             ", "I13_18", "    IMPOSTO A RESTITUIR ", "I13_38"};

// The patrimonial evolution: labels at 0 and 45; the right amounts end with the page's 80
// columns.
constexpr Columns kEvolution{0, 25, 45, 66};

const TwoColumns kEvolutionLines[] = {
    {"Bens    em 31/12/2014  ", "I13_39", "Bens    em 31/12/2015  ", "I13_40"},
    {"Dividas em 31/12/2014  ", "I13_41", "Dividas em 31/12/2015  ", "I13_42"},
    {"Rendimentos isentos     ", "I13_44", "Imposto pago G. Capital ", "I13_46"},
    {"Ren.tributacao exclusiva", "I13_45", "Imposto pago R. Variavel", "I13_47"},
};

// The cash balance: labels at 0 and 41, amounts at 26 and 64. Its lines are the balance
// screen's rows in their order, with the screen's figures (balance_figures), so that the
// printed lines add up to the printed totals as the screen's do.
constexpr Columns kBalance{0, 26, 41, 64};

const std::string_view kBalanceReceipts[] = {
    "Rendimentos tributaveis ", "Rendimentos isentos",      "Rend.tributado na fonte ", "Ganho na Renda Variavel",
    "Renda oficial do Conjuge", "Outras rendas Conjuge",    "Emprestimos",              "Emprestimos Ativ.Rural",
    "Entradas no G.de Capital", "Abat.Isento e Trib. GC",   "Diminuicao patrimonial",   "Exigibilidade suspensa",
    "Outras receitas         ",
};
const std::string_view kBalanceExpenses[] = {
    "Impostos pagos no ano",   "Imposto de anos anteri.", "Despesas declaradas",     "Perda na Renda Variavel",
    "Custo p/manter os Bens",  "Perdas na venda de Bens", "Prejuizo na Ativ. Rural", "Amortiz. Dividas Rural ",
    "Custo dos Bens vendidos", "Custo ano Bens vendidos", "Aumento  Patrimonial",    "Gastos pessoais  ",
};
// The screen's rows after these: the deferred gain, the totals and the deferred gain not
// counted.
static_assert(std::size(kBalanceReceipts) + 3 == std::tuple_size_v<decltype(declaration::BalanceFigures::receipts)>);
static_assert(std::size(kBalanceExpenses) + 1 == std::tuple_size_v<decltype(declaration::BalanceFigures::expenses)>);

constexpr std::string_view kDeferredGain = "G.Capital a receber ";

// A label and its amount, added to a line.
void add(std::vector<Piece>& line, int column, std::string_view label, int amount_column, Money value) {
  line.push_back({column, std::string(label)});
  line.push_back({amount_column, amount(value)});
}

// An amount placed to end where the amount picture ends, without its leading blanks, so
// that a label reaching into them stays whole.
Piece amount_ending(int column, Money value) {
  const std::string whole = amount(value), text = core::trim(whole);
  return {column + int(whole.size() - text.size()), text};
}

}  // namespace

Money DeclarationPrintout::figure(std::string_view sum) const {
  Money total;
  bool minus = false;
  size_t start = 0;
  for (size_t n = 0; n <= sum.size(); ++n) {
    if (n < sum.size() && sum[n] != '+' && sum[n] != '-') continue;
    if (n > start) {
      const Money value = m(sum.substr(start, n - start));
      total += minus ? -value : value;
    }
    if (n < sum.size()) minus = sum[n] == '-';
    start = n + 1;
  }
  return total;
}

void DeclarationPrintout::new_sheet() {
  // The set-up sent for this page went to the sheet still open: send it again on the new one.
  const bool open = out_.QLIN() > 0 || out_.channel().row() > 0 || out_.channel().column() > 0;
  out_.end_page();
  if (open) out_.page_setup();
}

void DeclarationPrintout::wide_rule() {
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.normal();
}

void DeclarationPrintout::PAGINA4() {
  new_sheet();
  header();
  if (choice_.mode == 1) {
    out_.line("RESUMO");
    wide_rule();
  }
  summary();
  bank_data();
  if (with_balance()) MOSBALAN();
  else patrimonial_evolution();
  out_.end_page();
}

void DeclarationPrintout::summary() {
  const Columns& at = kSummary;
  auto print = [&](const TwoColumns& row) {
    std::vector<Piece> pieces;
    if (!row.left.empty()) add(pieces, at.left, row.left, at.left_amount, figure(row.left_figure));
    if (!row.right.empty()) add(pieces, at.right, row.right, at.right_amount, figure(row.right_figure));
    out_.line(pieces);
  };
  const bool to_pay = m("I13_36") > Money();
  // The tax to pay goes in quotas: how many, and the value of each.
  const std::vector<Piece> quotas{
      {50, "Em"}, {53, std::to_string(v_.integer("QTD_QUOTA"))}, {55, "Quotas de"}, {64, amount(m("I13_37"))}};
  if (v_.text("USAPADRAO") != "N") {
    out_.line("-REND. TRIBUTAVEIS/DESC. SIMPLIFICADO-  --------  IMPOSTO PAGOS --------------");
    for (const TwoColumns& row : kSimplified) print(row);
    out_.blank();
    std::vector<Piece> result{{at.left, to_pay ? "SALDO IMPOSTO A PAGAR" : "IMPOSTO A RESTITUIR.."},
                              {at.left_amount, amount(m(to_pay ? "I13_36" : "I13_38"))}};
    if (to_pay) result.insert(result.end(), quotas.begin(), quotas.end());
    out_.line(result);
    return;
  }
  out_.line("---- RENDIMENTOS TRIBUTAVEIS ---------- --------  IMPOSTOS DEVIDOS  ----------");
  for (const TwoColumns& row : kCompleteIncome) print(row);
  out_.line("------ DEDUCOES ----------------------- ---------- IMPOSTO PAGO --------------");
  for (const TwoColumns& row : kCompleteDeductions) print(row);
  print(to_pay ? kCompleteToPay : kCompleteToRefund);
  std::vector<Piece> total{{at.left, "    TOTAL..............."}, {at.left_amount, amount(m("I13_19"))}};
  if (to_pay) total.insert(total.end(), quotas.begin(), quotas.end());
  out_.line(total);
}

void DeclarationPrintout::bank_data() {
  // The account of the refund, or of the automatic debit of the quotas.
  // A field not filled in prints blank, not the bare dash of its picture.
  auto field = [this](const char* name, std::string_view picture) {
    const std::string text = core::trim(v_.text(name));
    return text.empty() ? text : shown(v_.text(name), picture);
  };
  auto account = [&](std::string_view kind) {
    out_.line({{0, "Banco"},
               {7, field("BANCO", "@R ###")},
               {12, "Agencia"},
               {21, field("AGENCIA", "@R #####-#")},
               {32, std::string(kind)},
               {51, field("CONTACO", "@R !!!!!!!!!!!!!-!!")}});
  };
  out_.line(LIN_DIV1);
  out_.line("INFORMACOES BANCARIAS");
  if (m("I13_36") > Money()) {
    const bool debit = v_.text("DEBITAUT") == "S";
    out_.line({{0, "Debito Automatico:"}, {19, debit ? "SIM" : "NAO"}});
    if (debit) account("Conta para debito");
  } else if (m("I13_38") > Money()) {
    account("Conta para credito");
  }
}

void DeclarationPrintout::patrimonial_evolution() {
  out_.line(LIN_DIV1);
  out_.line("--------------- EVOLUCAO PATRIMONIAL E OUTRAS INFORMACOES -------------------");
  for (const TwoColumns& row : kEvolutionLines)
    out_.line({{kEvolution.left, std::string(row.left)},
               amount_ending(kEvolution.left_amount, figure(row.left_figure)),
               {kEvolution.right, std::string(row.right)},
               amount_ending(kEvolution.right_amount, figure(row.right_figure))});
  wide_rule();
}

void DeclarationPrintout::MOSBALAN() {
  const declaration::BalanceFigures b = declaration::balance_figures(v_);
  const Columns& at = kBalance;
  // Titles, rows, totals, balance, averages and the alert: 23 lines at most.
  PULA_PAG(23);
  out_.line(LIN_DIV1);
  out_.line("                           B A L A N C O");
  out_.line("   R E C E I T A S                         D E S P E S A S                      ");
  for (size_t n = 0; n < std::size(kBalanceReceipts); ++n) {
    std::vector<Piece> pieces{{at.left, std::string(kBalanceReceipts[n])}};
    // A receipt without a figure is left blank (the spouse's, in an estate's final declaration).
    if (b.receipts[n]) pieces.push_back({at.left_amount, amount(*b.receipts[n])});
    if (n < std::size(kBalanceExpenses)) add(pieces, at.right, kBalanceExpenses[n], at.right_amount, b.expenses[n]);
    out_.line(pieces);
  }
  // The capital gain still to be received: among the receipts when it counts as one,
  // beside the balance otherwise.
  const bool deferred_counts = v_.text("SOMAG") != "N";
  const Piece deferred_label{at.left, std::string(kDeferredGain)}, deferred{at.left_amount, amount(m("VALFUTUR"))};
  if (deferred_counts) out_.line({deferred_label, deferred});
  out_.line({{at.left, "Total das RECEITAS......"},
             {at.left_amount, amount(m("RECEITA"))},
             {at.right, "Total das DESPESAS....."},
             {at.right_amount, amount(m("DESPESA"))}});
  const Money balance = m("SALDO");
  std::vector<Piece> balance_line{{at.right, balance > Money() ? "Saldo  ......." : "Deficit......."},
                                  {at.right_amount, amount(balance)}};
  if (!deferred_counts) balance_line.insert(balance_line.begin(), {deferred_label, deferred});
  out_.line(balance_line);
  out_.line({{at.left, "Renda media mensal"},
             {at.left_amount, amount(b.monthly_receipts)},
             {at.right, "Saldo mensal medio"},
             {at.right_amount, amount(b.monthly_balance)}});
  out_.line(LIN_DIV1);
  if (balance < Money()) {
    out_.line("*  MUITA ATENCAO!!  DECLARACAO COM PROBLEMAS DE CAIXA *");
    out_.line(LIN_DIV1);
  }
}

}  // namespace vormel::print
