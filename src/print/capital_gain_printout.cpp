/*
 * Prints the capital gain statements of a declaration, one per gains row whose TIPO_BEM is 1, 2 or
 * 3. IMPGANHO prints them all in number order, or asks for numbers in a loop. IMPRGAN finds the
 * row, and statement() computes its parts and results into op_, kind_, parts_ and r_, which every
 * section then reads. Each section first asks TESTA_QUEBRA for room. TESTA_QUEBRA breaks the page
 * with a divider, the title and an optional column heading. divided_at_ keeps the row of the last
 * divider, so a section end and a break never print two in a row.
 */
#include "print/capital_gain_printout.h"

#include <algorithm>
#include <cctype>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"

namespace vormel::print {

namespace {

using core::Decimal;
using core::Money;
using namespace core::literals;

// The TIPO_BEM values a statement is printed for. kind_ indexes kKinds and kTitles with them;
// index 0 of both tables is never used.
constexpr int kRealEstate = 1, kOtherGoods = 2, kHoldings = 3;
constexpr int kAmounts = 48;  // the column of the statement's amounts
// A page holds 60 lines; the last is kept for the divider that closes it.
constexpr int kRoom = PageWriter::kLinesPerPage - 1;

// Only an exact "S" after trimming counts as yes; "s" or "Sim" do not.
bool yes(const core::Record& r, const char* field) { return core::trim(r.text(field)) == "S"; }
std::string sim_nao(bool answer) { return answer ? "Sim" : "Nao"; }
std::string date_text(const core::Date& d) { return d.is_empty() ? std::string() : core::DTOC(d); }
std::string number(const Decimal& d, std::string_view picture) { return core::TRANSFORM(core::Value(d), picture); }
std::string two_digits(int n) { return core::pad_left(std::to_string(n), 2, '0'); }
bool has_digit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
// A document typed with or without its punctuation, shown with it.
std::string cpf_text(const std::string& typed) {
  // Only text made solely of digits gets the mask: "12345678901" prints as 123.456.789-01.
  // "123.456.789-01" or a blank stays as typed.
  const std::string t = core::trim(typed);
  return has_digit(t) && t.find_first_not_of("0123456789") == std::string::npos ? core::TRANSFORM(t, "@R 999.999.999-99")
                                                                                  : t;
}

constexpr std::string_view kKinds[] = {"", "BENS IMOVEIS", "BENS MOVEIS", "PARTICIPACAO SOCIETARIA"};

}  // namespace

CapitalGainPrintout::CapitalGainPrintout(PageWriter& out, const tax::DeclarationData& declaration, bool nao_dos)
    : out_(out), d_(declaration), LIN_DIV1(nao_dos ? 80 : 79, '-') {}

// Numbers of every printable row, sorted ascending, so IMPGANHO prints statement 1 before 2
// whatever the row order.
std::vector<int> CapitalGainPrintout::numbers() const {
  std::vector<int> found;
  for (const tax::Record& row : d_.gains) {
    const int kind = row.integer("TIPO_BEM");
    if (kind >= kRealEstate && kind <= kHoldings) found.push_back(row.integer("BEM_NRO"));
  }
  std::sort(found.begin(), found.end());
  return found;
}

void CapitalGainPrintout::IMPGANHO() {
  for (int number : numbers()) IMPRGAN(number);
}

// The loop ends on no answer. Zero or a negative number prints every statement and ends. An
// unknown number offers another try, and after each printed statement the operator chooses whether
// to go on.
void CapitalGainPrintout::IMPGANHO(const GainQuestions& ask) {
  for (;;) {
    const std::optional<int> number = ask.number();
    if (!number) return;
    if (*number <= 0) {
      IMPGANHO();
      return;
    }
    if (!IMPRGAN(*number)) {
      if (!ask.yes_no({std::string("Ganho de capital com esse número não existe!"_cp),
                       std::string("Tentar outro número de ganho"_cp)}))
        return;
      continue;
    }
    if (!ask.yes_no({"Imprime outro ganho"})) return;
  }
}

// Prints the first row of kind 1 to 3 with that number and reports whether one was found.
bool CapitalGainPrintout::IMPRGAN(int number) {
  for (const tax::Record& row : d_.gains) {
    const int kind = row.integer("TIPO_BEM");
    if (kind < kRealEstate || kind > kHoldings || row.integer("BEM_NRO") != number) continue;
    statement(row);
    return true;
  }
  return false;
}

// Sets the members that every section below reads, so it must run before any of them. op_ points
// at the row in d_.gains.
void CapitalGainPrintout::statement(const tax::Record& operation) {
  op_ = &operation;
  kind_ = operation.integer("TIPO_BEM");
  parts_ = tax::parts_of(operation, d_.gain_parts);
  r_ = tax::gain_of(operation, d_.gains, d_.gain_parts);

  out_.end_page();  // a statement starts a sheet
  // -1 matches no row, so the first divider on the new sheet is printed.
  divided_at_ = -1;
  IMP_TITULO();
  asset_data();
  questions();
  buyers();
  // Real estate with a split purchase shows the cost per part. Without a split, it shows the cost
  // block alone after asking room for its eight lines. Holdings show the average-cost table before
  // the same gain block as other goods.
  if (kind_ == kRealEstate) {
    if (yes(op(), "PARCOMPRA") && !parts_.empty()) cost_in_parts();
    else {
      TESTA_QUEBRA(kNoHeading, false, 8);
      cost_lines(r_.acquisition_cost);
    }
    real_estate_gain();
  } else if (kind_ == kOtherGoods) {
    other_goods_gain();
  } else {
    holdings_cost();
    other_goods_gain();
  }
  // Sales in instalments print the monthly table, other sales the single tax block. The
  // consolidation follows for instalment sales and for sales of an earlier year.
  if (yes(op(), "VEN_PRAZO")) tax_in_instalments();
  else tax_at_once();
  if (yes(op(), "VEN_PRAZO") || yes(op(), "VENDAANT")) consolidation();
  out_.end_page();
}

// --- title, headings, page breaks ---

void CapitalGainPrintout::IMP_TITULO() {
  std::string seller = core::trim(op().text("CPFALIEN"));
  if (seller.empty()) seller = core::trim(d_.vars.text("CPF"));  // the titular's own
  out_.line({{1, "Nome: "}, {7, core::trim(d_.vars.text("NOMECONTR"))}, {58, "GANHOS DE CAPITAL"}});
  out_.line({{1, "CPF: "}, {6, cpf_text(seller)}, {58, "Ano-Calendario 2015"}});
  // The statement number is printed in two digits, so 7 shows as 07, followed by the kind's name.
  out_.line({{1, "DEMONSTRATIVO DA APURACAO DOS GANHOS DE CAPITAL N."},
             {52, two_digits(op().integer("BEM_NRO"))},
             {56, std::string(kKinds[kind_])}});
  divider();
}

// Prints the column heading that a section repeats after a page break; kNoHeading prints nothing.
void CapitalGainPrintout::CABEC_GAN(Heading heading) {
  switch (heading) {
    case kNoHeading:
      return;
    case kInstalmentsHeading:
      out_.blank();
      out_.line("CALCULO DO IMPOSTO A PRAZO           CODIGO RECOLHIMENTO - 4600");
      out_.line(std::string(78, '_'));
      out_.line(" MES Valor Recebido % Diferimento  Ganho capital   Imposto Devido Imposto Pago ");
      out_.line(std::string(78, '_'));
      return;
    case kPartsHeading:
      out_.line(" DESDOBRAMENTO DO CUSTO DE AQUISICAO");
      divider();
      out_.line("                  Desdobramento       Coeficiente");
      out_.line(" Ano   Mes        Custo aquisicao      custo/total");
      divider();
      return;
    case kGainsHeading:
      out_.line(" APURACAO DE GANHOS");
      divider();
      out_.line("Coefciente  Passivel Reducao   % red.  Valor da reducao  % reducao  % reducao");
      out_.line("custo/total   Resultado 1    Lei 7.713    Lei 7.713         FR1       FR2");
      return;
    case kHoldingsHeading:
      out_.blank();
      out_.line("    APURACAO DO CUSTO AQUISICAO                  APURACAO DO GANHO DE CAPITAL ");
      divider();
      out_.line(" QUANTIDADE DE  CUSTO MEDIO  CUSTO TOTAL DE       VALOR      GANHO DE CAPITAL  ");
      out_.line(" QUOTAS/ACOES    PONDERADO      AQUISICAO     DA ALIENACAO      RESULTADO 1    ");
      out_.line("   ALIENADAS");
      divider();
      return;
  }
}

// Breaks only when the page already has lines and `lines` more would pass kRoom. For example, at
// row 55 asking for 5 gives 60 > 59, so the page closes with a divider and a new sheet starts with
// the title and `heading`. Without a break, `always` prints the heading in place.
void CapitalGainPrintout::TESTA_QUEBRA(Heading heading, bool always, int lines) {
  if (out_.QLIN() > 0 && out_.QLIN() + lines > kRoom) {
    divider();
    out_.end_page();
    divided_at_ = -1;
    IMP_TITULO();
    CABEC_GAN(heading);
  } else if (always) {
    CABEC_GAN(heading);
  }
}

Money CapitalGainPrintout::sale_value() const {
  // A sale of an earlier year sets this year's receipts against their cost.
  return yes(op(), "VENDAANT") ? r_.net_sale : op().money("VAL_ALI");
}

void CapitalGainPrintout::divider() {
  // A section closes with a divider and a page break adds one: never two in a row.
  if (out_.QLIN() > 0 && divided_at_ == out_.QLIN()) return;
  out_.line(LIN_DIV1);
  // Keeps the row the divider ended on. Any line printed after it moves QLIN, so the next divider
  // is printed.
  divided_at_ = out_.QLIN();
}

// Label at column 0 and its amount at the statement's amount column, so all figures line up.
void CapitalGainPrintout::figure(std::string_view label, Money value) {
  out_.line({{0, std::string(label)}, {kAmounts, amount(value)}});
}

// --- the asset, the questions, the buyers ---

void CapitalGainPrintout::asset_data() {
  // The description is cut into at most two pieces of 76 characters. Blank pieces are dropped, but
  // kept pieces are printed untrimmed, with their leading blanks.
  const std::string description = op().text("ESPC_BEM");
  std::vector<std::string> lines;
  for (size_t at = 0; at < description.size() && at < 152; at += 76) {
    const std::string piece = core::trim(description.substr(at, 76));
    if (!piece.empty()) lines.push_back(description.substr(at, 76));
  }
  static constexpr std::string_view kTitles[][2] = {{"", ""},
                                                    {"DADOS DO IMOVEL", "Especificacao e endereco"},
                                                    {"DADOS DO MOVEL", "Especificacao"},
                                                    {"DADOS DA PARTICIPACAO", "Nome da Sociedade"}};
  // Room for the title, divider and subtitle, the description lines, and six more for the address
  // or details that follow.
  TESTA_QUEBRA(kNoHeading, false, 3 + int(lines.size()) + 6);
  out_.line(std::string(kTitles[kind_][0]));
  divider();
  out_.line(std::string(kTitles[kind_][1]));
  for (const std::string& line : lines) out_.line({{3, line}});
  if (kind_ == kRealEstate) {
    out_.line({{1, op().text("RUAIMO")}, {13, op().text("ENDEIMO")}, {45, op().text("NUMIMO")}, {53, op().text("COMPIMO")}});
    const std::string cep = core::trim(op().text("CEPIMO"));
    out_.line({{1, op().text("BAIRIMO")},
               {25, cep.empty() ? std::string() : core::TRANSFORM(cep, "@R 99999-999")},
               {37, op().text("MUNICIMO")},
               {60, op().text("UFIMO")}});
    divider();
  }
  if (kind_ == kHoldings) {
    const std::string cnpj = core::trim(op().text("CGC_SOCIE"));
    out_.line("   CNPJ                        CIDADE               UF   Data da alienacao     ");
    out_.line({{3, cnpj.empty() ? std::string() : core::TRANSFORM(cnpj, "@R 99.999.999/9999-99")},
               {31, op().text("CID_SOCIE")},
               {52, op().text("EST_SOCIE")},
               {60, date_text(op().date("DATA_ALI"))}});
    out_.line(" Especie de participacao      Valor de alienacao           Custo de aquisicao ");
    // TIPOPART 1 prints shares, 2 quotas, and any other value the real estate fund.
    const int part = op().integer("TIPOPART");
    out_.line({{1, part == 1 ? "Acoes" : part == 2 ? "Quotas" : "Fundo I.Imobiliario"},
               {35, amount(op().money("VAL_ALI"))},
               {64, amount(r_.acquisition_cost)}});
    divider();
  } else {
    out_.line("Natureza da Operacao             Aquisicao        Alienacao  Valor da alienacao");
    out_.line({{1, op().text("NATUOPER")},
               {32, date_text(op().date("DATA_ADQ"))},
               {49, date_text(op().date("DATA_ALI"))},
               {65, amount(op().money("VAL_ALI"))}});
    divider();
  }
}

// For real estate the limit line takes the place of the 180-day question when the small-value case
// applies. For other kinds it appears only in that case.
void CapitalGainPrintout::questions() {
  // The limit of the small-value exemption is the computation's: lower for shares.
  const bool shares = kind_ == kHoldings && op().integer("TIPOPART") == 1;
  const std::string limit = core::TRANSFORM(core::Value((shares ? tax::kStockSaleLimit : tax::kSmallValueLimit).to_decimal()),
                                            "@E 99,999.99");
  const std::string small_value = "O valor dos bens da mesma natureza no mes foi superior a R$" + limit + "     Nao";
  TESTA_QUEBRA(kNoHeading, false, 5);
  out_.line("PERGUNTAS");
  out_.line({{0, "A alienacao foi a prazo/prestacao"}, {74, sim_nao(yes(op(), "VEN_PRAZO"))}});
  if (kind_ == kRealEstate) {
    out_.line({{0, "Houve edificacao, ampliacao, reforma ou adquirido em datas diferentes"},
               {74, sim_nao(yes(op(), "PARCOMPRA"))}});
    if (r_.small_value)
      out_.line(small_value);
    else
      out_.line({{0, "Foi adquirido outro imovel no prazo de 180 dias conforme lei 11.196"},
                 {74, sim_nao(r_.PERART31 > Decimal(0))}});
  } else if (r_.small_value) {
    out_.line(small_value);
  }
  divider();
}

void CapitalGainPrintout::buyers() {
  const bool several = yes(op(), "MAISDE1");
  // Several buyers are typed as "CPF,NAME,CPF,NAME": a piece with a digit is a document, a
  // piece without is the name that ends its line.
  std::vector<std::vector<Piece>> lines;
  if (several) {
    std::vector<Piece> pending;
    // The trailing comma lets the last piece be found by the same search as the others.
    std::string list = op().text("CPFNOME") + ",";
    // For example, "111,ANA,222,333,BIA" gives the lines (111 ANA), (222) and (333 BIA). A name
    // with no document before it forms a line of its own at column 25.
    for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
      const std::string piece = core::trim(list.substr(start, comma - start));
      if (piece.empty()) continue;
      if (has_digit(piece)) {
        if (!pending.empty()) lines.push_back(pending);  // a document without its name
        pending = {{1, piece}};
      } else {
        pending.push_back({25, piece});
        lines.push_back(pending);
        pending.clear();
      }
    }
    if (!pending.empty()) lines.push_back(pending);
  } else {
    // With one buyer, a line is printed only when the CPF or the name is filled; otherwise only
    // the two headings appear.
    if (!core::trim(op().text("CPFADQ")).empty() || !core::trim(op().text("NOME_ADQ")).empty())
      lines.push_back({{1, op().text("CPFADQ")}, {25, op().text("NOME_ADQ")}});
  }
  // Room is asked for at most ten buyer lines at once. Each line checks again for itself and
  // breaks without a column heading.
  TESTA_QUEBRA(kNoHeading, false, 3 + int(std::min<size_t>(lines.size(), 10)));
  out_.line(several ? "IDENTIFICACAO DOS ADQUIRENTES" : "IDENTIFICACAO DO ADQUIRENTE");
  out_.line({{1, several ? "Cpf/Cnpj dos adquirentes Nome dos adquirentes" : "Cpf/Cnpj do adquirente Nome do adquirente"}});
  for (const auto& line : lines) {
    TESTA_QUEBRA(kNoHeading, false, 1);
    out_.line(line);
  }
  divider();
}

// --- the cost ---

void CapitalGainPrintout::cost_in_parts() {
  // Room for the parts heading and the first part. Each part line then asks for one more and
  // repeats the parts heading after a break.
  TESTA_QUEBRA(kNoHeading, false, 7);
  CABEC_GAN(kPartsHeading);
  for (size_t i = 0; i < parts_.size(); ++i) {
    const tax::Record* part = parts_[i];
    TESTA_QUEBRA(kPartsHeading, false, 1);
    const core::Date when = part->date("DATA_CUST");
    // Year and month of the part; a part without a date leaves both blank. The coefficient prints
    // only where r_.parts has an entry at the same index.
    out_.line({{1, when.is_empty() ? std::string() : std::to_string(when.year())},
               {8, when.is_empty() ? std::string() : core::pad_left(std::to_string(when.month()), 2)},
               {18, amount(part->money("VALOR_CUST"), "@Ez 99,999,999.99")},
               {38, i < r_.parts.size() ? number(r_.parts[i].PER_CUST, "@Z 999.999999") : std::string()}});
  }
  // Ten lines keep the total together with the cost block printed right after it.
  TESTA_QUEBRA(kNoHeading, false, 10);
  out_.line({{1, "Total........"}, {18, amount(r_.acquisition_cost, "@Ez 99,999,999.99")}});
  divider();
  cost_lines(r_.acquisition_cost);

  TESTA_QUEBRA(kNoHeading, false, 6);
  // The gains table pairs each computed part with its reduction figures. FR1 and FR2 are held as
  // fractions and printed times 100.
  CABEC_GAN(kGainsHeading);
  for (const tax::CostPartResult& c : r_.parts) {
    TESTA_QUEBRA(kGainsHeading, false, 1);
    // A share of 100% is three digits wide.
    out_.line({{1, number(c.PER_CUST, "@Z 999.999999")},
               {13, amount(c.CUST_UNI)},
               {33, number(Decimal(c.PER_RED), "@Z 999")},
               {38, amount(c.VALOR_REDU)},
               {59, number(c.PER_RED1 * Decimal(100), "@Z 99.999999")},
               {69, number(c.PER_RED2 * Decimal(100), "@Z 99.999999")}});
  }
  divider();
}

void CapitalGainPrintout::cost_lines(Money cost) {
  out_.line("APURACAO DO CUSTO DE AQUISICAO");
  // With a swap the labels speak of the torna, and the torna's own cost is added as one more line.
  figure(r_.swap ? "Valor da Torna" : "Valor da alienacao", sale_value());
  figure("Valor de corretagem", op().money("VAL_CORR"));
  figure(r_.swap ? "Valor Liquido de Torna" : "Valor Liquido de alienacao", r_.net_sale);
  figure("Custo de aquisicao", cost);
  if (r_.swap) figure("Custo de aquisicao da torna", r_.cost);
  figure("Ganho de capital - Resultado 1", r_.result1);
  divider();
}

void CapitalGainPrintout::holdings_cost() {
  // The sale movements, each at the average cost of what was held.
  std::vector<const tax::Record*> sales;
  // Only movements with TIPO_OPER 3 are listed. The i-th is paired with r_.sale_costs[i], and an
  // empty Money is printed when no cost exists at that index.
  for (const tax::Record* p : parts_)
    if (p->integer("TIPO_OPER") == 3) sales.push_back(p);
  TESTA_QUEBRA(kNoHeading, false, 9 + int(std::min<size_t>(sales.size(), 10)));
  CABEC_GAN(kHoldingsHeading);
  const std::string average = number(r_.average_cost, "@EZ 999,999.9999");
  Decimal sold(0);
  for (size_t i = 0; i < sales.size(); ++i) {
    TESTA_QUEBRA(kHoldingsHeading, false, 1);
    sold += sales[i]->number("MOV_ACAO");
    out_.line({{3, number(sales[i]->number("MOV_ACAO"), "@Ez 9,999,999")},
               {16, average},
               {29, amount(i < r_.sale_costs.size() ? r_.sale_costs[i] : Money(), "@Ez 99,999,999.99")}});
  }
  TESTA_QUEBRA(kNoHeading, false, 3);
  // The sum row appears only when more than one sale was listed. The sale value and Resultado 1
  // close the table either way.
  if (sales.size() > 1) {
    divider();
    out_.line({{3, number(sold, "@Ez 9,999,999")}, {16, average}, {29, amount(r_.cost, "@Ez 99,999,999.99")}});
  }
  out_.line({{46, amount(op().money("VAL_ALI"))}, {62, amount(r_.result1)}});
  divider();
}

// --- the gain ---

void CapitalGainPrintout::other_goods_gain() {
  TESTA_QUEBRA(kNoHeading, false, 6);
  out_.line("APURACAO DO GANHO DE CAPITAL");
  figure("Valor da alienacao", sale_value());
  figure("Custo de aquisicao", r_.cost);
  figure("Valor de corretagem", op().money("VAL_CORR"));
  figure("Ganho de capital - Resultado 1", r_.result1);
  divider();
}

void CapitalGainPrintout::real_estate_gain() {
  // single is true when the cost was not split into parts. Only then is the one part's reduction
  // percent shown beside its amount.
  const bool single = !(yes(op(), "PARCOMPRA") && !parts_.empty());
  TESTA_QUEBRA(kNoHeading, false, 11);
  out_.line("APURACAO DO GANHO DE CAPITAL");
  figure("Ganho Capital Resultado 1", r_.result1);
  if (single && !r_.parts.empty())
    out_.line({{0, "Fator de Reducao lei 7.713"},
               {kAmounts, amount(r_.REDUCAO)},
               {66, number(Decimal(r_.parts.front().PER_RED), "@Z 999")},
               {71, "%"}});
  else
    figure("Fator de Reducao lei 7.713", r_.REDUCAO);
  figure("Ganho de Capital Resultado 2", r_.result2);
  out_.line({{0, "Fator de Reducao 1   (FR1)"},
             {kAmounts, amount(r_.FATOR1)},
             {66, number(r_.FR1_percent, "@z 99.999999")},
             {76, "%"}});
  figure("Ganho de Capital Resultado 3", r_.result3);
  out_.line({{0, "Fator de Reducao 2   (FR2)"},
             {kAmounts, amount(r_.FATOR2)},
             {66, number(r_.FR2_percent, "@z 99.999999")},
             {76, "%"}});
  figure("Ganho de Capital Resultado 4", r_.result4);
  // The amount applied to a new home shows only when USA_ART31 is yes; its percent comes from the
  // computation regardless.
  out_.line({{0, "Valor Aplicado na aquisicao imovel residencial"},
             {kAmounts, amount(yes(op(), "USA_ART31") ? op().money("VAL_PARTE") : Money())},
             {65, number(r_.PERART31, "@z 999.999999")},
             {76, "%"}});
  figure("Ganho de Capital resultado 5", r_.GAN_TRIV);
  divider();
}

// --- the tax ---

void CapitalGainPrintout::tax_at_once() {
  // Shares add two lines for the withheld tax, hence eight lines of room instead of six. The rate
  // label is 20% for a real estate fund and 15% otherwise.
  const bool shares = kind_ == kHoldings && op().integer("TIPOPART") == 1;
  const bool fund = kind_ == kHoldings && op().integer("TIPOPART") == 3;
  TESTA_QUEBRA(kNoHeading, false, shares ? 8 : 6);
  out_.line("CALCULO DO IMPOSTO");
  // Both labels print r_.GAN_TRIV: real estate calls the base result 5, the other kinds result 1.
  figure(kind_ == kRealEstate ? "Ganho de Capital resultado 5" : "Ganho de Capital resultado 1", r_.GAN_TRIV);
  if (r_.VAL_IMPOSV.is_zero())
    out_.line({{0, "Imposto devido "}, {19, "(Zero devido aos dados digitados)"}});
  else
    out_.line({{0, "Imposto devido "}, {19, fund ? "20%" : "15%"}, {kAmounts, amount(r_.VAL_IMPOSV)}});
  if (shares) {
    figure("Imposto Renda retido (lei 11.033)", r_.withheld);
    figure("Imposto devido apos compensacao", r_.tax_after_withheld);
  }
  figure("Imposto pago", r_.IMPPAGO);
  figure("Rendimento isento e nao-tributavel", r_.VAL_NAOTRI);
  divider();
}

void CapitalGainPrintout::tax_in_instalments() {
  std::vector<int> months;
  for (int m = 1; m <= 12; ++m)
    // The tax of an instalment is paid in the month after it: a month with tax paid and
    // nothing received has its line too.
    if (r_.months[size_t(m - 1)].REC_MES > Money() || r_.months[size_t(m - 1)].IMP_PAG > Money()) months.push_back(m);
  // Room for the six heading lines plus one per month; each month line then asks again and repeats
  // the heading after a break.
  TESTA_QUEBRA(kNoHeading, false, 6 + int(months.size()));
  CABEC_GAN(kInstalmentsHeading);
  for (int m : months) {
    const tax::GainMonth& g = r_.months[size_t(m - 1)];
    TESTA_QUEBRA(kInstalmentsHeading, false, 1);
    // The deferral percent appears only on months that received something, so a month with tax
    // paid and nothing received leaves it blank.
    out_.line({{2, two_digits(m)},
               {6, amount(g.REC_MES)},
               {21, g.REC_MES > Money() ? number(r_.PER_TRI, "@ez 99.999999") : std::string()},
               {32, amount(g.VAL_TRI)},
               {48, amount(g.IMP_DEV)},
               {63, amount(g.IMP_PAG)}});
  }
  divider();
}

void CapitalGainPrintout::consolidation() {
  const bool earlier = yes(op(), "VENDAANT");
  // Seven lines are needed. Unlike TESTA_QUEBRA, this break prints no closing divider before the
  // new sheet and repeats no column heading.
  if (out_.QLIN() + 7 > kRoom) {
    out_.end_page();
    divided_at_ = -1;
    IMP_TITULO();
  }
  // A sale of this year has its totals in this year's figures; one of an earlier year brings
  // them, and what was still deferred, from then.
  const Money total_value = earlier ? op().money("VAL_ANTE") : r_.net_sale;
  const Money total_tax = earlier ? op().money("IMP_ANTE") : r_.VAL_IMPOSV;
  const Money before_value = earlier ? op().money("VAL_DIFE") : Money();
  const Money before_tax = earlier ? op().money("IMP_DIFE") : Money();
  auto row = [&](const char* label, Money value, Money tax) {
    out_.line({{0, label}, {21, amount(value)}, {39, amount(tax)}});
  };
  out_.line("CONSOLIDACAO");
  out_.line({{26, "Alienacao           Imposto"}});
  row("Valores Totais", total_value, total_tax);
  row("Diferido anterior", before_value, before_tax);
  // The year's own figures, and what passes deferred to the next year, come from the computation
  // in r_ for both kinds of sale.
  row("Valores  em 2015", r_.VAL_RECOL, r_.VAL_IMPOSP);
  row("Diferido p/ 2016", r_.deferred_value, r_.deferred_tax);
  divider();
}

}  // namespace vormel::print
