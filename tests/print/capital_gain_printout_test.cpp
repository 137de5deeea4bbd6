// The capital-gain statements: small operations of each kind printed against the page
// texts kept under goldens/ (VORMEL_UPDATE_GOLDENS=1 rewrites them), what every statement
// keeps to (width, page length, the title on top of each sheet), the cases where the layout
// changes, and the figures of a property bought in parts against the computed rows and the
// document's annex for the same declaration.
#include "print/capital_gain_printout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration_fixture.h"
#include "golden_pages.h"
#include "interchange/document_annexes.h"
#include "tax/computation.h"

namespace vormel::print {
namespace {

using namespace testing;
using namespace core::literals;

core::Date day(int y, int m, int d) { return *core::Date::from_ymd(y, m, d); }
core::Value text(const char* t) { return std::string(t); }

// The printout of every operation of a computed declaration.
Printed statements_of(tax::DeclarationData d, bool compute = true) {
  if (compute) tax::Computation(d).BALANCO();
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  CapitalGainPrintout(writer, d, true).IMPGANHO();
  writer.end_page();
  return {sink.text(), printed_text(sink.text())};
}

tax::DeclarationData seller() {
  tax::DeclarationData d = plain_declaration();
  d.today = day(2016, 4, 20);
  return d;
}

tax::Record cost_part(int number, const char* cost, core::Date when) {
  return record({{"BEM_NRO", money(std::to_string(number).c_str())}, {"RVAR_NRO", money("0")},
                 {"VALOR_CUST", money(cost)}, {"DATA_CUST", when}});
}

// A house sold in June: land bought in 1985 (Lei 7.713 reduction of 20%), the house built on
// it in 2008; both parts reduced by FR1 and FR2.
tax::DeclarationData property_in_parts() {
  tax::DeclarationData d = seller();
  d.gains.push_back(record({{"BEM_NRO", money("1")}, {"TIPO_BEM", money("1")}, {"CPFALIEN", text("52998224725")},
                            {"NATUOPER", text("Compra e venda")},
                            {"ESPC_BEM", text("CASA TERREA COM 3 DORMITORIOS CONSTRUIDA EM 2008 SOBRE O TERRENO "
                                              "ADQUIRIDO EM 1985, LOTE 12 DA QUADRA 4")},
                            {"RUAIMO", text("RUA")}, {"ENDEIMO", text("DAS PALMEIRAS")}, {"NUMIMO", text("250")},
                            {"COMPIMO", text("")}, {"BAIRIMO", text("JARDIM EUROPA")}, {"CEPIMO", text("13045120")},
                            {"MUNICIMO", text("CAMPINAS")}, {"UFIMO", text("SP")},
                            {"CPFADQ", text("111.444.777-35")}, {"NOME_ADQ", text("PAULO ROBERTO NUNES")},
                            {"MAISDE1", text("N")}, {"DATA_ADQ", day(1985, 3, 10)}, {"DATA_ALI", day(2015, 6, 20)},
                            {"VAL_ALI", money("600000")}, {"VAL_CORR", money("0")}, {"PARCOMPRA", text("S")},
                            {"VEN_PRAZO", text("N")}, {"VENDAANT", text("N")}, {"PEQ_VALOR", text("N")},
                            {"USU_440", text("S")}, {"USA_ART31", text("N")}, {"IMPPAGO", money("39194.81")}}));
  d.gain_parts.push_back(cost_part(1, "40000", day(1985, 3, 10)));
  d.gain_parts.push_back(cost_part(1, "160000", day(2008, 9, 15)));
  return d;
}

// A flat sold to a couple and their son in instalments received in March and July.
tax::DeclarationData instalment_sale() {
  tax::DeclarationData d = seller();
  d.gains.push_back(record({{"BEM_NRO", money("1")}, {"TIPO_BEM", money("1")}, {"CPFALIEN", text("52998224725")},
                            {"NATUOPER", text("Compra e venda")}, {"ESPC_BEM", text("APARTAMENTO 42 DO EDIFICIO SOLAR")},
                            {"ENDEIMO", text("AVENIDA NORTE SUL")}, {"NUMIMO", text("1200")},
                            {"MUNICIMO", text("CAMPINAS")}, {"UFIMO", text("SP")}, {"MAISDE1", text("S")},
                            {"CPFNOME", text("111.444.777-35,PAULO ROBERTO NUNES,390.533.447-05,ANA LUCIA NUNES,"
                                             "862.883.667-57,PEDRO NUNES,")},
                            {"DATA_ADQ", day(2010, 3, 1)}, {"DATA_ALI", day(2015, 3, 5)},
                            {"VAL_ALI", money("500000")}, {"CUS_ATUAL", money("300000")}, {"PARCOMPRA", text("N")},
                            {"VEN_PRAZO", text("S")}, {"VENDAANT", text("N")}, {"PEQ_VALOR", text("N")},
                            {"USU_440", text("S")}, {"USA_ART31", text("N")}, {"REC_MES03", money("100000")},
                            {"REC_MES07", money("150000")}, {"IMP_PAG04", money("4848.31")},
                            {"IMP_PAG08", money("7272.48")}}));
  return d;
}

// Shares of a company: a balance, a purchase, and a sale in August.
tax::DeclarationData shareholding() {
  tax::DeclarationData d = seller();
  d.gains.push_back(record({{"BEM_NRO", money("2")}, {"TIPO_BEM", money("3")}, {"CPFALIEN", text("52998224725")},
                            {"TIPOPART", money("1")}, {"ESPC_BEM", text("ACOES ORDINARIAS DA INDUSTRIA TEXTIL SERRANA S.A.")},
                            {"CGC_SOCIE", text("44555666000110")}, {"CID_SOCIE", text("BLUMENAU")},
                            {"EST_SOCIE", text("SC")}, {"CPFADQ", text("862.883.667-57")},
                            {"NOME_ADQ", text("JOSE APARECIDO FERREIRA")}, {"MAISDE1", text("N")},
                            {"DATA_ADQ", day(2014, 12, 31)}, {"DATA_ALI", day(2015, 8, 10)},
                            {"VAL_ALI", money("30000")}, {"VEN_PRAZO", text("N")}, {"VENDAANT", text("N")},
                            {"PEQ_VALOR", text("N")}, {"VAL_PARTE", money("1.50")}, {"IMPPAGO", money("3418.50")}}));
  auto movement = [&](int kind, const char* quantity, const char* cost, core::Date when) {
    tax::Record p = cost_part(2, cost, when);
    p.set_number("TIPO_OPER", kind);
    p.set("MOV_ACAO", money(quantity));
    d.gain_parts.push_back(p);
  };
  movement(1, "1000", "10000", day(2014, 12, 31));
  movement(2, "500", "8000", day(2015, 3, 2));
  movement(3, "600", "0", day(2015, 8, 10));
  return d;
}

struct Fixture {
  const char* name;
  std::function<tax::DeclarationData()> make;
};
const Fixture kFixtures[] = {{"capital_gain_property_in_parts", property_in_parts},
                             {"capital_gain_instalments", instalment_sale},
                             {"capital_gain_shareholding", shareholding}};

TEST(CapitalGainStatement, EveryFixturePrintsAsKept) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    testing::expect_golden(std::string(f.name) + ".txt", statements_of(f.make()).pages);
  }
}

// A property of many parts runs over a sheet: the parts go on under the title and the
// heading of the parts again.
tax::DeclarationData many_parts() {
  tax::DeclarationData d = property_in_parts();
  for (int n = 0; n < 50; ++n) d.gain_parts.push_back(cost_part(1, "1000", day(2009 + n % 6, 1 + n % 12, 5)));
  return d;
}

TEST(CapitalGainStatement, EveryPageKeepsToTheSheet) {
  std::vector<Fixture> all(std::begin(kFixtures), std::end(kFixtures));
  all.push_back({"many_parts", many_parts});
  for (const Fixture& f : all) {
    SCOPED_TRACE(f.name);
    const Printed printed = statements_of(f.make());
    // One form feed after each page, none before the first and no page without lines.
    size_t feeds = 0;
    for (char c : printed.bytes) feeds += c == '\f';
    ASSERT_EQ(feeds, printed.pages.size());
    EXPECT_NE(printed.bytes.front(), '\f');
    for (size_t n = 0; n < printed.pages.size(); ++n) {
      SCOPED_TRACE("page " + std::to_string(n + 1));
      const auto& page = printed.pages[n];
      ASSERT_GT(page.size(), 4u);
      EXPECT_LE(page.size(), 60u);
      for (const std::string& line : page) EXPECT_LE(line.size(), 136u) << line;
      EXPECT_EQ(page[0].rfind(" Nome: MARIA DA SILVA", 0), 0u);
      EXPECT_EQ(page[1].rfind(" CPF: 529.982.247-25", 0), 0u);
      EXPECT_EQ(page[2].rfind(" DEMONSTRATIVO DA APURACAO DOS GANHOS DE CAPITAL N.", 0), 0u);
    }
  }
  // The long list: the second sheet goes on with the parts under their heading.
  const Pages pages = statements_of(many_parts()).pages;
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[1][4], " DESDOBRAMENTO DO CUSTO DE AQUISICAO");
  EXPECT_EQ(pages[0].back(), std::string(80, '-'));
}

// The line of a page that starts with `label`, or "".
std::string line_of(const Pages& pages, const std::string& label, int occurrence = 0) {
  for (const auto& page : pages)
    for (const std::string& line : page)
      if (line.rfind(label, 0) == 0 && occurrence-- == 0) return line;
  return "";
}
bool has_line(const Pages& pages, const std::string& text) {
  for (const auto& page : pages)
    if (std::find(page.begin(), page.end(), text) != page.end()) return true;
  return false;
}
// The amount at the statement's column of amounts, trimmed.
std::string amount_on(const std::string& line, size_t column = 48) {
  return line.size() > column ? core::trim(line.substr(column, 14)) : "";
}

TEST(CapitalGainStatement, TheLayoutFollowsTheOperation) {
  // Several buyers: each document at column 1, its name at column 25.
  const Pages sale = statements_of(instalment_sale()).pages;
  EXPECT_NE(line_of(sale, "IDENTIFICACAO DOS ADQUIRENTES"), "");
  EXPECT_EQ(line_of(sale, " 111.444.777-35"), " 111.444.777-35          PAULO ROBERTO NUNES");
  EXPECT_EQ(line_of(sale, " 390.533.447-05"), " 390.533.447-05          ANA LUCIA NUNES");
  EXPECT_EQ(line_of(sale, " 862.883.667-57"), " 862.883.667-57          PEDRO NUNES");
  // Instalments: the months with an amount received, under the revenue code.
  EXPECT_NE(line_of(sale, "CALCULO DO IMPOSTO A PRAZO           CODIGO RECOLHIMENTO - 4600"), "");
  EXPECT_EQ(line_of(sale, "  03").substr(0, 20), "  03      100.000,00");
  EXPECT_EQ(line_of(sale, "  07").substr(0, 20), "  07      150.000,00");
  // The tax of March paid in April: a line of its own though nothing was received.
  const std::string april = line_of(sale, "  04");
  EXPECT_EQ(core::trim(april.substr(0, 63)), "04");
  EXPECT_EQ(april.substr(63), "      4.848,31");
  EXPECT_EQ(line_of(sale, "  05"), "");
  EXPECT_FALSE(has_line(sale, "CALCULO DO IMPOSTO"));
  EXPECT_EQ(amount_on(line_of(sale, "Diferido p/ 2016"), 21), "250.000,00");

  // The small-value exemption: no tax, and nothing after Result 1.
  tax::DeclarationData small = seller();
  small.gains.push_back(record({{"BEM_NRO", money("1")}, {"TIPO_BEM", money("1")}, {"VAL_ALI", money("30000")},
                                {"CUS_ATUAL", money("10000")}, {"DATA_ADQ", day(2000, 1, 1)},
                                {"DATA_ALI", day(2015, 5, 4)}, {"PEQ_VALOR", text("S")}, {"USU_440", text("S")}}));
  const Pages exempt = statements_of(small).pages;
  EXPECT_EQ(line_of(exempt, "Imposto devido ").substr(0, 52), "Imposto devido     (Zero devido aos dados digitados)");
  EXPECT_EQ(amount_on(line_of(exempt, "Ganho Capital Resultado 1")), "20.000,00");
  EXPECT_EQ(amount_on(line_of(exempt, "Ganho de Capital Resultado 2")), "");
  EXPECT_EQ(amount_on(line_of(exempt, "Ganho de Capital Resultado 3")), "");
  EXPECT_EQ(amount_on(line_of(exempt, "Rendimento isento e nao-tributavel")), "20.000,00");
  EXPECT_NE(line_of(exempt, "O valor dos bens da mesma natureza no mes foi superior a R$35.000,00     Nao"), "");

  // The sole property: Result 5 and the tax are nothing.
  tax::DeclarationData sole = seller();
  sole.gains.push_back(record({{"BEM_NRO", money("1")}, {"TIPO_BEM", money("1")}, {"VAL_ALI", money("400000")},
                               {"CUS_ATUAL", money("100000")}, {"DATA_ADQ", day(2000, 1, 1)},
                               {"DATA_ALI", day(2015, 8, 1)}, {"USU_440", text("N")}}));
  const Pages only_home = statements_of(sole).pages;
  EXPECT_EQ(amount_on(line_of(only_home, "Ganho de Capital resultado 5")), "");
  EXPECT_EQ(line_of(only_home, "Imposto devido "), "Imposto devido     (Zero devido aos dados digitados)");
  EXPECT_EQ(amount_on(line_of(only_home, "Rendimento isento e nao-tributavel")), "300.000,00");

  // A swap: the balance received in place of the sale, the cost it paid for, the same
  // Result 1 in the cost and in the gain; printed twice, the same statement.
  tax::DeclarationData swap = seller();
  swap.gains.push_back(record({{"BEM_NRO", money("1")}, {"TIPO_BEM", money("1")}, {"VAL_ALI", money("100000")},
                               {"CUS_ATUAL", money("300000")}, {"DATA_ADQ", day(2010, 3, 1)},
                               {"DATA_ALI", day(2015, 6, 15)}, {"USU_440", text("S")},
                               {"NATUOPER", text("Permuta com recebimento torna")}}));
  tax::Computation(swap).BALANCO();
  const Pages swapped = statements_of(swap).pages;  // computed once more
  EXPECT_EQ(amount_on(line_of(swapped, "Valor da Torna")), "100.000,00");
  EXPECT_NE(line_of(swapped, "Valor Liquido de Torna"), "");
  EXPECT_EQ(amount_on(line_of(swapped, "Custo de aquisicao ")), "300.000,00");
  EXPECT_EQ(amount_on(line_of(swapped, "Custo de aquisicao da torna")), "75.000,00");
  EXPECT_EQ(amount_on(line_of(swapped, "Ganho de capital - Resultado 1")), "25.000,00");
  EXPECT_EQ(amount_on(line_of(swapped, "Ganho Capital Resultado 1")), "25.000,00");

  // Shares: the tax withheld and what is left after it; the sale at the average cost.
  const Pages shares = statements_of(shareholding()).pages;
  EXPECT_EQ(amount_on(line_of(shares, "Imposto Renda retido (lei 11.033)")), "1,50");
  EXPECT_EQ(amount_on(line_of(shares, "Imposto devido apos compensacao")), "3.418,50");
  EXPECT_EQ(line_of(shares, "         600"), "         600         12,0000      7.200,00");
}

TEST(CapitalGainStatement, ByNumberOrNothing) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  tax::DeclarationData d = shareholding();
  // A variable-income row shares the table and is no operation of its own.
  d.gains.push_back(record({{"BEM_NRO", money("0")}, {"TIPO_BEM", money("4")}, {"RVAR_NRO", money("1")}}));
  tax::Computation(d).BALANCO();
  CapitalGainPrintout printout(writer, d, true);
  EXPECT_EQ(printout.numbers(), std::vector<int>{2});
  EXPECT_FALSE(printout.IMPRGAN(1));
  EXPECT_EQ(sink.text(), "");
  EXPECT_TRUE(printout.IMPRGAN(2));
  writer.end_page();
  EXPECT_EQ(printed_text(sink.text()).size(), 1u);
}

TEST(CapitalGainStatement, SharesSoldTwiceAndASaleOfAnEarlierYear) {
  tax::DeclarationData d = shareholding();
  tax::Record second_sale = cost_part(2, "0", day(2015, 9, 1));
  second_sale.set_number("TIPO_OPER", 3);
  second_sale.set("MOV_ACAO", money("200"));
  d.gain_parts.push_back(second_sale);
  // A tractor sold in 2013: this year's receipt, 30% of it gain, and what is still deferred.
  d.gains.push_back(record({{"BEM_NRO", money("3")}, {"TIPO_BEM", money("2")}, {"DATA_ADQ", day(2005, 1, 1)},
                            {"DATA_ALI", day(2013, 5, 2)}, {"VENDAANT", text("S")}, {"VEN_PRAZO", text("S")},
                            {"PER_TRI", money("30")}, {"REC_MES03", money("10000")}, {"VAL_ANTE", money("80000")},
                            {"IMP_ANTE", money("3600")}, {"VAL_DIFE", money("40000")}, {"IMP_DIFE", money("1800")},
                            {"ESPC_BEM", text("TRATOR")}}));
  const Pages pages = statements_of(d).pages;
  ASSERT_EQ(pages.size(), 2u);
  // Two sales: each at the average cost, then their total against the cost of the operation.
  EXPECT_EQ(line_of(pages, "         200"), "         200         12,0000      2.400,00");
  EXPECT_EQ(line_of(pages, "         800"), "         800         12,0000      9.600,00");
  EXPECT_EQ(amount_on(line_of(pages, "Imposto devido apos compensacao")), "3.058,50");
  // The earlier sale: the year's receipt is what is set against the cost.
  EXPECT_EQ(amount_on(line_of(pages, "Valor da alienacao", 1)), "10.000,00");
  EXPECT_EQ(amount_on(line_of(pages, "Custo de aquisicao", 1)), "7.000,00");
  EXPECT_EQ(amount_on(line_of(pages, "Ganho de capital - Resultado 1", 1)), "3.000,00");
  const std::pair<const char*, const char*> consolidation[] = {
      {"Valores Totais            ", "80.000,00          3.600,00"},
      {"Diferido anterior         ", "40.000,00          1.800,00"},
      {"Valores  em 2015          ", "10.000,00            450,00"},
      {"Diferido p/ 2016          ", "30.000,00          1.350,00"}};
  for (const auto& [label, values] : consolidation) EXPECT_EQ(line_of(pages, label), std::string(label) + values);
  EXPECT_FALSE(has_line({pages[1]}, "CALCULO DO IMPOSTO"));  // the tax of instalments is by month
  EXPECT_EQ(line_of({pages[1]}, "Imposto devido "), "");
}

TEST(CapitalGainStatement, OneClientAsksForTheOperation) {
  tax::DeclarationData d = shareholding();
  tax::Computation(d).BALANCO();
  struct Run {
    const char* name;
    std::vector<std::optional<int>> numbers;
    std::vector<bool> answers;
    std::vector<std::string> asked;  // the first line of each box, in order
    size_t statements;
  } runs[] = {
      {"a number that is not there, another try, then no more", {5, 2}, {true, false},
       {"Ganho de capital com esse número não existe!"_cp.data(), "Imprime outro ganho"}, 1},
      {"a number that is not there, given up", {5}, {false}, {"Ganho de capital com esse número não existe!"_cp.data()}, 0},
      {"0 prints every operation", {0}, {}, {}, 1},
      {"Esc prints nothing", {std::nullopt}, {}, {}, 0},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    StringSink sink;
    PrintChannel channel(sink);
    PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
    size_t next_number = 0, next_answer = 0;
    std::vector<std::string> asked;
    GainQuestions ask;
    ask.number = [&]() -> std::optional<int> {
      return next_number < run.numbers.size() ? run.numbers[next_number++] : std::nullopt;
    };
    ask.yes_no = [&](const std::vector<std::string>& lines) {
      asked.push_back(lines.front());
      return next_answer < run.answers.size() && run.answers[next_answer++];
    };
    CapitalGainPrintout(writer, d, true).IMPGANHO(ask);
    writer.end_page();
    EXPECT_EQ(asked, run.asked);
    if (run.statements == 0) EXPECT_EQ(sink.text(), "");
    else EXPECT_EQ(printed_text(sink.text()).size(), run.statements);
  }
}

// The attributes of the first element `name` after `from` in the document.
std::map<std::string, std::string> attributes(const std::string& xml, const std::string& name, size_t& from) {
  std::map<std::string, std::string> found;
  const size_t at = xml.find("<" + name + " ", from);
  if (at == std::string::npos) return found;
  const size_t end = xml.find('>', at);
  const std::string tag = xml.substr(at, end - at);
  static const std::regex kAttribute("([A-Za-z0-9]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(tag.begin(), tag.end(), kAttribute); it != std::sregex_iterator(); ++it)
    found[(*it)[1]] = (*it)[2];
  from = end;
  return found;
}
// An amount of the document as the statement prints it ("0,00" prints blank).
std::string printed_form(std::string v) { return v == "0,00" || v == "0" ? "" : v; }
std::string percent_form(std::string v) {
  std::replace(v.begin(), v.end(), ',', '.');
  return printed_form(v);
}

TEST(CapitalGainStatement, APropertyInPartsAgreesWithTheComputationAndTheDocument) {
  tax::DeclarationData d = property_in_parts();
  tax::Computation(d).BALANCO();
  const Pages pages = statements_of(d, false).pages;
  const tax::Record& op = d.gains[0];
  auto shown = [](core::Money m) { return core::trim(amount(m)); };

  std::ostringstream xml_text;
  interchange::XmlOut xml(xml_text, false);
  interchange::DocumentNotices notices;
  interchange::write_annexes(xml, d, {}, notices);
  const std::string doc = xml_text.str();
  size_t at = doc.find("<bensImoveis");
  ASSERT_NE(at, std::string::npos);
  auto item = attributes(doc, "item", at);
  ASSERT_FALSE(item.empty());

  struct Figure {
    const char* label;
    int occurrence;
    core::Money row;       // what the computation left in the rows
    const char* document;  // the annex's attribute
  };
  const core::Money result1 = op.money("GAN_TRIV") + op.money("VAL_NAOTRI");
  const core::Money result2 = result1 - op.money("REDUCAO");
  const core::Money result3 = result2 - op.money("FATOR1");
  const Figure figures[] = {
      {"Valor de corretagem", 0, op.money("VAL_CORR"), "custoCorretagem"},
      {"Valor Liquido de alienacao", 0, op.money("VAL_ALI") - op.money("VAL_CORR"), "valorLiquidoAlienacao"},
      {"Custo de aquisicao", 0, op.money("CUS_ATUAL"), "custoAquisicao"},
      {"Ganho Capital Resultado 1", 0, result1, "resultado1"},
      {"Fator de Reducao lei 7.713", 0, op.money("REDUCAO"), "valorReducao7713"},
      {"Ganho de Capital Resultado 2", 0, result2, "resultado2"},
      {"Fator de Reducao 1   (FR1)", 0, op.money("FATOR1"), "valorReducaoFR1"},
      {"Ganho de Capital Resultado 3", 0, result3, "resultado3"},
      {"Fator de Reducao 2   (FR2)", 0, op.money("FATOR2"), "valorReducaoFR2"},
      {"Ganho de Capital Resultado 4", 0, result3 - op.money("FATOR2"), "resultado4"},
      {"Ganho de Capital resultado 5", 0, op.money("GAN_TRIV"), "resultado5"},
      {"Imposto devido ", 0, op.money("VAL_IMPOSV"), "impostoDevido"},
      {"Imposto pago", 0, op.money("IMPPAGO"), "impostoPago"},
  };
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.label);
    const std::string printed = amount_on(line_of(pages, f.label, f.occurrence));
    EXPECT_EQ(printed, shown(f.row));
    ASSERT_TRUE(item.count(f.document));
    EXPECT_EQ(printed, printed_form(item[f.document]));
  }
  // Result 1 of the cost section is the gain's; the exempt part is the consolidation's.
  EXPECT_EQ(amount_on(line_of(pages, "Ganho de capital - Resultado 1")), shown(result1));
  EXPECT_EQ(amount_on(line_of(pages, "Rendimento isento e nao-tributavel")), shown(op.money("VAL_NAOTRI")));
  EXPECT_EQ(core::trim(line_of(pages, "Fator de Reducao 1   (FR1)").substr(66, 9)),
            percent_form(item["percentualReducaoFR1"]));
  EXPECT_EQ(core::trim(line_of(pages, "Fator de Reducao 2   (FR2)").substr(66, 9)),
            percent_form(item["percentualReducaoFR2"]));
  EXPECT_EQ(result1, core::Money::from_units(40'000'000));
  EXPECT_EQ(op.money("GAN_TRIV"), *core::Money::parse("261298.78"));

  // Part by part: the lines under " APURACAO DE GANHOS" against the part rows and items.
  size_t part_at = doc.find("<colCustoAquisicao", at);
  ASSERT_EQ(d.gain_parts.size(), 2u);
  int line = -1;
  for (size_t n = 0; n < pages[0].size() && line < 0; ++n)
    if (pages[0][n] == " APURACAO DE GANHOS") line = int(n) + 4;
  for (size_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const tax::Record& part = d.gain_parts[p];
    auto part_item = attributes(doc, "item", part_at);
    const std::string printed = line >= 0 && size_t(line) + p < pages[0].size() ? pages[0][size_t(line) + p]
                                                                                : std::string();
    ASSERT_GT(printed.size(), 52u);
    EXPECT_EQ(core::trim(printed.substr(1, 10)), percent_form(part_item["coeficienteCusto"]));
    EXPECT_EQ(core::trim(printed.substr(13, 14)), shown(part.money("CUST_UNI")));
    EXPECT_EQ(core::trim(printed.substr(13, 14)), printed_form(part_item["valorGanhoBrutoParcela"]));
    EXPECT_EQ(core::trim(printed.substr(38, 14)), shown(part.money("VALOR_REDU")));
    EXPECT_EQ(core::trim(printed.substr(38, 14)), printed_form(part_item["valorReducao7713"]));
    EXPECT_EQ(core::trim(printed.substr(33, 3)), printed_form(part_item["percentualReducao7713"]));
    EXPECT_EQ(core::trim(printed.size() > 59 ? printed.substr(59, 9) : ""),
              percent_form(part_item["percentualReducaoFR1"]));
  }
}

TEST(CapitalGainStatement, ASwapAgreesWithTheDocument) {
  // The balance received paid for a quarter of the house given: the cost it is set against
  // and the gain are the computation's in the statement and in the document alike.
  tax::DeclarationData d = seller();
  d.gains.push_back(record({{"BEM_NRO", money("1")}, {"TIPO_BEM", money("1")}, {"VAL_ALI", money("100000")},
                            {"CUS_ATUAL", money("300000")}, {"DATA_ADQ", day(2010, 3, 1)},
                            {"DATA_ALI", day(2015, 6, 15)}, {"USU_440", text("S")}, {"CPFADQ", text("111.444.777-35")},
                            {"NATUOPER", text("Permuta com recebimento torna")}}));
  tax::Computation(d).BALANCO();
  const Pages pages = statements_of(d, false).pages;
  std::ostringstream xml_text;
  interchange::XmlOut xml(xml_text, false);
  interchange::DocumentNotices notices;
  interchange::write_annexes(xml, d, {}, notices);
  const std::string doc = xml_text.str();
  size_t at = doc.find("<bensImoveis");
  auto item = attributes(doc, "item", at);
  auto settlement = attributes(doc, "dadosApuracao", at);
  EXPECT_EQ(amount_on(line_of(pages, "Custo de aquisicao da torna")), printed_form(settlement["custoPermuta"]));
  EXPECT_EQ(amount_on(line_of(pages, "Custo de aquisicao ")), printed_form(item["custoAquisicao"]));
  EXPECT_EQ(amount_on(line_of(pages, "Ganho Capital Resultado 1")), printed_form(item["resultado1"]));
  EXPECT_EQ(amount_on(line_of(pages, "Ganho de Capital resultado 5")), printed_form(item["resultado5"]));
  EXPECT_EQ(printed_form(item["resultado1"]), "25.000,00");
}

}  // namespace
}  // namespace vormel::print
