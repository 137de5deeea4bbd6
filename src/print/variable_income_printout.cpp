#include "print/variable_income_printout.h"

#include <array>

#include "core/picture.h"
#include "core/text.h"
#include "print/declaration_printout.h"
#include "tax/variable_income.h"

namespace vormel::print {

namespace {

// The lines of the stock-exchange sheet (37 characters) and of the funds sheet (28).
constexpr std::array<std::string_view, 28> kMarketLines = {
    "Mercado a Vista - Acoes              ", "Mercado a Vista - Ouro               ",
    "M.Vista Ouro,Ativo Fin. fora de bolsa", "Mercado de Opcoes - Acoes            ",
    "Mercado de Opcoes - Ouro             ", "Mercado de Opcoes, fora de bolsa     ",
    "Mercado de Opcoes - Outros           ", "Mercado Futuro - Dolar do EUA        ",
    "Mercado Futuro - Indices             ", "Mercado Futuro - Juros               ",
    "Mercado Futuro - Outros              ", "Mercado a Termo - Acoes/Ouro         ",
    "Mercado a Termo - Outros             ", "Resultado Liquido no Mes             ",
    "Resultado negativo ate o mes anterior", "Base de calculo do imposto           ",
    "Prejuizo a compensar                 ", "Aliquota do imposto                  ",
    "Imposto devido                       ", "Total do Imposto devido              ",
    "IR fonte de day trade do mes         ", "IR fonte de day trade mes anterior   ",
    "IR fonte de day trade a compensar    ", "IR Lei 11.033/2004 no mes            ",
    "IR Lei 11.033/2004 outros meses      ", "IR Lei 11.033/2004 a compensar       ",
    "Imposto a pagar                      ", "Imposto pago                         ",
};
constexpr std::array<std::string_view, 6> kFundLines = {
    "Valor do Investimento       ", "Resultado negativo ate o mes", "BASE DE CALCULO             ",
    "Prejuizo a compensar        ", "Imposto                (20%)", "Imposto Pago                ",
};

// Month name from core::TRAZ_MES, trimmed and upper-cased byte by byte with std::toupper.
std::string month_in_capitals(int month) {
  std::string name = core::trim(core::TRAZ_MES(month));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

// One person's sheets, worked out, and how the headings name him.
struct VariableIncomePrintout::Person {
  tax::PersonSheets sheets;
  std::string heading;  // " do Titular" or " do Dependente CPF 999.999.999-99"
  bool has_operations = false, has_funds = false;
};

// LIN_DIV1 is the dashed rule: 80 dashes when nao_dos is set, 79 otherwise.
VariableIncomePrintout::VariableIncomePrintout(PageWriter& out, const tax::DeclarationData& declaration, bool nao_dos)
    : out_(out), d_(declaration), LIN_DIV1(nao_dos ? 80 : 79, '-') {}

void VariableIncomePrintout::GRV_IMP() {
  std::vector<tax::PersonSheets> people = tax::sheets_of(d_.gains);
  // CALC_GRV fills the sheets in place, so people holds the computed tables from here on.
  tax::CALC_GRV(people);
  // Who has rows of which kind: the statement of a kind prints only for a person who typed it.
  auto typed = [&](const std::string& cpf, bool funds) {
    for (const tax::Record& row : d_.gains) {
      // Only rows with TIPO_BEM 4 and a trimmed CPF_DEPE equal to cpf count; the titular's rows
      // have an empty CPF_DEPE.
      if (row.integer("TIPO_BEM") != 4 || core::trim(row.text("CPF_DEPE")) != cpf) continue;
      const int sheet = row.integer("DAY_TRADE");
      // DAY_TRADE 1 or 2 marks a stock-exchange row, 3 a fund row.
      if (funds ? sheet == 3 : sheet == 1 || sheet == 2) return true;
    }
    return false;
  };
  // The titular, then the dependants in their order (alimentandos have no statement).
  std::vector<std::string> order{""};
  // Dependants with CODIDEPEN 98 or above, or with a blank CPF, get no statement.
  for (const tax::Record& dep : d_.dependants)
    if (dep.integer("CODIDEPEN") < 98 && !core::trim(dep.text("CPFDEPEN")).empty())
      order.push_back(core::trim(dep.text("CPFDEPEN")));
  for (const std::string& cpf : order) {
    Person who;
    // A person with no computed sheets keeps a default PersonSheets; when several match, the last
    // one wins.
    for (const tax::PersonSheets& p : people)
      if (p.CPF_DEPE == cpf) who.sheets = p;
    who.heading = cpf.empty() ? " do Titular" : " do Dependente CPF " + core::TRANSFORM(cpf, "@R 999.999.999-99");
    if (typed(cpf, false)) {
      IMP_APURA(1, who);
      // Each statement is closed by end_page, and IMP_APURA also calls end_page before it starts
      // printing.
      out_.end_page();
    }
    if (typed(cpf, true)) {
      IMP_APURA(2, who);
      out_.end_page();
    }
  }
}

void VariableIncomePrintout::IMP_APURA(int kind, const Person& who) {
  out_.end_page();
  // Kind 1 prints months 1 to 12; kind 2 prints fund pairs 1 to 6.
  if (kind == 1)
    for (int month = 1; month <= 12; ++month) MOSNOME(month, 1, who);
  else
    for (int pair = 1; pair <= 6; ++pair) MOSNOME(pair, 2, who);
}

void VariableIncomePrintout::head_of_page(int kind, const Person& who) {
  // After the declaration header only the fund statement adds the person heading and a rule; the
  // stock statement names the person in each month's title instead.
  declaration_header(out_, d_.vars, LIN_DIV1);
  if (kind == 1) {
    out_.line("APURACAO DE GANHOS OU PERDAS E DO IMPOSTO NA RENDA VARIAVEL");
  } else {
    out_.line("APURACAO DE GANHOS OU PERDAS E DO IMPOSTO NO FUNDO DE INVESTIMENTO IMOBILIARIO");
    out_.line(who.heading);
    out_.line(LIN_DIV1);
  }
}

void VariableIncomePrintout::MOSNOME(int n, int kind, const Person& who) {
  const tax::PersonSheets& p = who.sheets;
  if (kind == 1) {
    bool information = false;
    // A month has information when any of the 28 lines is nonzero in either the common or the
    // day-trade table.
    for (int line = 1; line <= 28; ++line)
      information = information || !p.common.at(line, n).is_zero() || !p.day_trade.at(line, n).is_zero();
    // Every month with information starts a sheet of its own.
    if (information) out_.end_page();
    // Printed only at the top of a page, so months that share a page share one heading.
    if (out_.QLIN() == 0) head_of_page(1, who);
    out_.line("GANHOS LIQUIDOS OU PERDAS EM " + month_in_capitals(n) + who.heading);
    if (!information) {
      out_.line("Sem informacoes");
      out_.line(LIN_DIV1);
    } else {
      out_.line(LIN_DIV1);
      out_.line("TIPO DE MERCADO/ATIVO                     OPERACOES COMUNS   OPERACOES DAY-TRADE");
      for (int line = 1; line <= 17; ++line)
        out_.line({{0, std::string(kMarketLines[size_t(line - 1)])},
                   {43, amount(p.common.at(line, n))},
                   {65, amount(p.day_trade.at(line, n))}});
      // The rate line prints fixed 15% and 20% and reads nothing from the tables.
      out_.line({{0, std::string(kMarketLines[17])}, {53, "15%"}, {75, "20%"}});
      out_.line({{0, std::string(kMarketLines[18])}, {43, amount(p.common.at(18, n))}, {65, amount(p.day_trade.at(19, n))}});
      out_.line(LIN_DIV1);
      out_.line({{20, "CONSOLIDACAO DO MES"}});
      for (int line = 20; line <= 28; ++line)
        out_.line({{10, std::string(kMarketLines[size_t(line - 1)])}, {50, amount(p.common.at(line, n))}});
      out_.line(LIN_DIV1);
    }
  } else {
    if (out_.QLIN() == 0) head_of_page(2, who);
    // Pair n covers months 2n-1 and 2n; e.g. n 3 gives May and June.
    const int first = 2 * n - 1, second = 2 * n;
    out_.line({{7, "MES"}, {43, month_in_capitals(first)}, {58, month_in_capitals(second)}});
    for (int line = 1; line <= 6; ++line)
      out_.line({{0, std::string(kFundLines[size_t(line - 1)])},
                 {37, amount(p.funds.at(line, first))},
                 {54, amount(p.funds.at(line, second))}});
    out_.line(LIN_DIV1);
  }
  if (out_.QLIN() > 50) out_.end_page();
}

}  // namespace vormel::print
