/*
 * Holds the rules the value screens need without a screen: field names built from line numbers,
 * the herd's field names and frame places, the choice of variable-income sheet, its line texts,
 * which sheet cells accept typing, and where a stored sheet line lands on load. The functions
 * share no state; the sheet code they take is the one variable_income_sheet returns.
 */
#include "declaration/value_screens.h"

#include "core/cp850_literal.h"
#include "core/text.h"

namespace vormel::declaration {

using namespace core::literals;

namespace {

// Always two digits, from the tens and units: numbered("I3_", 7) gives "I3_07", and 124 keeps only
// "24".
std::string numbered(const char* prefix, int n) {
  std::string name = prefix;
  name += char('0' + n / 10 % 10);
  name += char('0' + n % 10);
  return name;
}

}  // namespace

std::string exempt_line(int n) { return numbered("I3_", n); }
std::string exclusive_line(int n) { return numbered("I4_", n); }

entry::Verdict twenty_percent_option(std::string_view answer) {
  // Trimmed first, so "S " counts as "S"; a lowercase "s" does not and gets the yes-or-no notice.
  const std::string a = core::trim(std::string(answer));
  if (a == "S")
    return {true, {std::string("A opção pelo limite dos 20% da receita bruta implica"_cp),
                   std::string("a perda do direito a compensação total do prejuízo!"_cp)}};
  if (a == "N") return {true, {}};
  return entry::MENSSIMNAO(std::string("se optará pelos 20% da receita bruta."_cp));
}

HerdField herd_field(int species, int movement) {
  // Both indices are 1-based: herd_field(3, 2) takes kHerdSpecies[2] = "C" and gives "I7_2C" at
  // row 5 + 4 = 9, column 31 + 8 = 39.
  return {"I7_" + std::to_string(movement) + kHerdSpecies[size_t(species - 1)], 5 + 2 * (species - 1),
          31 + 8 * (movement - 1)};
}

std::string variable_income_sheet(std::string_view day_trade) {
  const std::string d = core::trim(std::string(day_trade));
  // Only a trimmed "2" or "3" is kept; "", "4" or any other text gives the common sheet "1".
  return d == "2" || d == "3" ? d : "1";
}

const std::vector<std::string>& sheet_lines(std::string_view sheet) {
  static const std::vector<std::string> operations = {
      std::string("01.Mercado à Vista - Açoes"_cp),      std::string("02.Mercado à Vista - Ouro"_cp),
      "03.Mer.Vista Ouro fora de bolsa",                   std::string("04.Mercado de Opções - Açoes"_cp),
      std::string("05.Mercado de Opções - Ouro"_cp),     std::string("06.Merc.de Opções fora de bolsa"_cp),
      std::string("07.Mercado de Opções - Outros"_cp),   "08.Mercado Futuro Dolar do EUA",
      "09.Mercado Futuro - Indices",                       "10.Mercado Futuro - Juros",
      "11.Mercado Futuro - Outros",                        std::string("12.Mercado a Termo - Ações/Ouro"_cp),
      "13.Mercado a Termo - Outros",                       "14.RESUL.LIQUIDO DO MES",
      "15.RESUL.NEGAT. MES ANTERIOR",                      "16.BASE DE CALCULO",
      "17.PREJUIZO A COMPENSAR",                           std::string("18.Imposto Operação comum (15%)"_cp),
      "19.Imposto no Day Trade   (20%)",                   "20.Total do Imposto devido",
      std::string("21.IR fonte Day Trade no mês"_cp),    "22.IR fonte D.Trade anteriores",
      "23.IR fonte D.Trade a compensar",                   "24.IR Lei 11.033  no mes",
      "25.IR Lei 11.033 outros meses",                     "26.IR Lei 11.033 a compensar",
      "27.Imposto a Pagar",                                "28.Imposto Pago"};
  static const std::vector<std::string> funds = {"01.Valor do Investimento", "02.Resultado negativo ate o mes",
                                                 "03.BASE DE CALCULO",       "04.Prejuizo a compensar",
                                                 "05.Imposto                (20%)", "06.Imposto Pago"};
  // Any code other than "3" gets the 28 operation lines, so "1" and "2" share texts; the static
  // vectors keep the returned reference valid.
  return sheet == "3" ? funds : operations;
}

entry::Verdict sheet_cell_typed(std::string_view sheet, int line, int month) {
  const bool funds = sheet == "3", day_trade = sheet == "2";
  bool typed;
  if (funds) {
    typed = line == 1 || line == 6 || (line == 2 && month == 1);
  } else {
    if ((line == 24 || line == 28) && day_trade)
      return {false, {std::string("Lance o valor do imposto pago na operação comum"_cp)}};
    typed = (line >= 1 && line <= 13) || (line == 15 && month == 1) || line == 24 || line == 28 ||
            (day_trade && (line == 21 || (line == 22 && month == 1)));
  }
  if (typed) return {true, {}};
  return {false, {std::string("Não é permitido inserir valor nesse campo."_cp)}};
}

int sheet_line_loaded(std::string_view sheet, int stored_line) {
  if (sheet == "3") {
    if (stored_line >= 7 && stored_line <= 20) return 2;
    if (stored_line > 20) return 6;
    return stored_line >= 1 ? stored_line : 0;
  }
  const bool day_trade = sheet == "2";
  if (stored_line < 1 || stored_line > 28) return 0;
  if ((stored_line == 24 || stored_line == 28) && day_trade) return 0;
  if (stored_line == 19 && !day_trade) return 0;
  return stored_line;
}

}  // namespace vormel::declaration
