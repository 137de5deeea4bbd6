// The checks of the computed lines, the monthly tables, the estate and the income rows.
#include <array>

#include "maintenance/check_context.h"
#include "tax/age65_exemption.h"

namespace vormel::maintenance {

namespace {

using tax::Money;

// True only above zero, so zero and negative amounts both count as no value; month_far_above adds
// these booleans up as a count.
bool positive(Money m) { return m > Money(); }

// The owner of an income row, appended to its problems.
std::string owner_of(const tax::Record& row) {
  // Any kind other than "J", "D" or "A", such as "F", yields an empty suffix, so the detail then
  // names no owner.
  const std::string kind = row.text("I1_1");
  if (kind == "J") return " Titular";
  if (kind == "D") return " Dependente";
  if (kind == "A") return " Acumulado";
  return {};
}

// The same three kinds that owner_of names; check_income leaves every other row after its first
// test, so the two must list the same kinds.
bool legal_entity_row(const tax::Record& row) {
  const std::string kind = row.text("I1_1");
  return kind == "J" || kind == "D" || kind == "A";
}

// The field name joins "I2_", the column and the two-digit month: column 1, month 3 reads
// "I2_103", and column 3, month 12 reads "I2_312".
Money month_value(const tax::Record& row, int column, int month) {
  return row.money("I2_" + std::to_string(column) + two_digits(month));
}

// The monthly column summed over every person's row.
std::array<Money, 12> months_of(const tax::DeclarationData& d, int column) {
  // Value-initialised to zero so the sums start from nothing; with no monthly rows every month
  // stays zero and month_far_above returns false.
  std::array<Money, 12> months{};
  for (const auto& row : d.monthly)
    for (int m = 1; m <= 12; ++m) months[size_t(m - 1)] += month_value(row, column, m);
  return months;
}

// A month far above the year's average: more than 3 months with a value and one of them
// above 3 × total ÷ those months.
bool month_far_above(const std::array<Money, 12>& months, Money total) {
  int count = 0;
  for (Money m : months) count += positive(m);
  // With three or fewer months holding a value, nothing is flagged, however large one month is.
  if (count <= 3) return false;
  for (Money m : months)
    if (m.to_decimal() * core::Decimal(count) > total.to_decimal() * core::Decimal(3)) return true;
  return false;
}

// One amount field of an income row and the text appended to its finding when that field trips a
// rule.
struct Column {
  const char* field;
  const char* label;
};

}  // namespace

void check_calculation(CheckContext& c) {
  const tax::Record& v = c.v;
  // Each negative computed line adds its own finding, so three negative I4 lines give three code-1
  // findings.
  for (int n = 1; n <= 10; ++n)
    if (v.money("I4_" + two_digits(n)) < Money()) c.mark(1);
  for (int n = 1; n <= 24; ++n)
    if (v.money("I3_" + two_digits(n)) < Money()) c.mark(2);
  const bool final_declaration = v.text("DECFINAL") == "S";
  // A final declaration may have no column-1 or column-2 monthly income after the month of
  // DATALAVRA. A date in month 12 leaves the inner loop empty, so it never flags.
  if (final_declaration && !v.date("DATALAVRA").is_empty()) {
    const int last = v.date("DATALAVRA").month();
    bool after = false;
    for (const auto& row : c.d.monthly)
      for (int m = last + 1; m <= 12; ++m)
        after = after || positive(month_value(row, 1, m)) || positive(month_value(row, 2, m));
    if (after) c.mark(91);
  }
  // Column 1 is measured against I13_03 + I13_04, and column 3 against I13_18; each code is marked
  // at most once.
  if (month_far_above(months_of(c.d, 1), v.money("I13_03") + v.money("I13_04"))) c.mark(10);
  if (month_far_above(months_of(c.d, 3), v.money("I13_18"))) c.mark(11);
  if (v.money("TOTTRABT") + v.money("I13_01") + v.money("TOTTRABD") + v.money("I13_02") < v.money("I13_18")) c.mark(73);
  if (!c.blank("CPFINVENT") && (c.blank("NOMINVENT") || c.blank("ENDINVENT"))) c.mark(28);
  if (final_declaration) {
    // A field is blank when it is missing from the record, an empty date, a Decimal equal to zero,
    // or text that trims to nothing. The first blank field ends the search.
    auto any_blank = [&](std::initializer_list<const char*> fields) {
      for (const char* f : fields) {
        const core::Value* x = v.find(f);
        if (!x) return true;
        if (std::holds_alternative<core::Date>(*x) ? std::get<core::Date>(*x).is_empty()
            : std::holds_alternative<core::Decimal>(*x) ? std::get<core::Decimal>(*x) == core::Decimal(0)
                                                          : c.blank(f))
          return true;
      }
      return false;
    };
    // Only "S" and "N" are judged, each with its own required fields, and both lists include
    // UFPROCES. Any other DECJUDI value skips code 32.
    const std::string judicial = v.text("DECJUDI");
    if ((judicial == "S" && any_blank({"DATAPARTI", "DATADECIS", "NROPROCES", "VARACIVIL", "COMARCA", "UFPROCES"})) ||
        (judicial == "N" &&
         any_blank({"DATALAVRA", "NOMECARTO", "CNPJCARTO", "MUNICARTO", "LIVRCARTO", "FOLHCARTO", "UFPROCES"})))
      c.mark(32);
  }
}

void check_income(CheckContext& c) {
  // Amounts equal to exactly one unit are marked 83 as errors on page 2.
  static constexpr Column kPennies[] = {
      {"I1_4", " o Rendimento Tributado na fonte"}, {"I1_15", " o Lucro distribuido"},
      {"I1_16", " o rendimento do socio"}, {"I1_17", " o rendimento da aposentadoria maior de 65 anos"},
      {"I1_18", " o rendimento da aposentadoria por molestia"}, {"I1_32", " o rendimento do Juros capital"},
      {"I1_33", " a Particao nos Lucros"}, {"I1_37", " o rendimento da Poupanca"}, {"I1_38", " o rendimento da Aplicacao"}};
  // Amounts that need a payer in I1_2; under that rule only I1_38 is an error, and the rest are
  // kDanger.
  static constexpr Column kNoSource[] = {
      {"I1_4", " Pagadora Pessoa Juridica "}, {"I1_9", " Outros Isento "}, {"I1_14", " da incorporacao de Reservas"},
      {"I1_15", " da distribuicao de lucros/Divendos"}, {"I1_16", " do socio ou titular da empresa"},
      {"I1_17", " da aposentadoria maior 65 anos"}, {"I1_18", " da aposentadoria por molestia"},
      {"I1_23", " ou nome do doador/Espolio"}, {"I1_24", " bolsa medico"}, {"I1_25", " do benificio da FIFA"},
      {"I1_29", " Bolsa de Estudo"}, {"I1_30", " Indenizacoes"}, {"I1_31", " Imposto compensado"},
      {"I1_32", " Juros capital "}, {"I1_33", " Participacao Lucro"}, {"I1_34", " Outros tributado"},
      {"I1_37", " Poupanca "}, {"I1_38", " Aplicacao "}};
  // Amounts that need the payer's document in I1_3; these findings keep the catalogue's severity
  // and page.
  static constexpr Column kNoDocument[] = {
      {"I1_14", " Incorporacao do capital"}, {"I1_15", " Lucro Real"}, {"I1_16", " Socio/titular de ME/EPP"},
      {"I1_17", " aposen. maior de 65 anos"}, {"I1_18", " aposentadoria por molestia"},
      {"I1_23", " na doacao/heranca recebida"}, {"I1_24", " na bolsa de medico residente"},
      {"I1_25", " voluntario da FIFA"}, {"I1_29", " Bolsa de Estudo"}, {"I1_30", " Indenizacoes"},
      {"I1_31", " Imposto compensado"}, {"I1_32", " Juros capital "}, {"I1_33", " Participacao Lucro"},
      {"I1_34", " Outros Tributado"}, {"I1_37", " Poupanca "}, {"I1_38", " Aplicacao "}};
  const Money penny = Money::from_units(1);
  // atoi yields 0 for text that is not a number, which matches none of the listed codes, so
  // liberal stays false.
  const int occupation = std::atoi(c.v.text("CDPRO").c_str());
  const bool liberal = occupation == 225 || occupation == 226 || occupation == 229 || occupation == 241 ||
                       occupation == 254 || occupation == 255;

  for (const auto& row : c.d.income) {
    const std::string kind = row.text("I1_1");
    // The only test here that reaches "F" rows, because it runs before the legal-entity filter
    // below.
    if (kind == "F" && row.text("I1_41") == "T" && positive(row.money("I1_4")) && c.blank(row, "I1_3") && liberal)
      c.mark(83, " CPF do pagador no rendimento nao Assalariado");
    if (!legal_entity_row(row)) continue;
    const std::string w = owner_of(row);
    // Without I1_35, any nonzero I1_9 or I1_34, of either sign, is marked 82.
    if (c.blank(row, "I1_35")) {
      if (!row.money("I1_9").is_zero()) c.mark(82, " no Outros isento" + w);
      if (!row.money("I1_34").is_zero()) c.mark(82, " no Outros Tributado na fonte" + w);
    }
    for (const Column& col : kPennies)
      if (row.money(col.field) == penny) c.mark(83, col.label + w, kError, page_of_screen(1));
    // With I1_2 filled, the row must hold some nonzero amount among I1_4 to I1_39, other than 21,
    // 35 and 36, or it is marked 26. The loop stops at the first nonzero amount.
    if (c.blank(row, "I1_2")) {
      for (const Column& col : kNoSource)
        if (!row.money(col.field).is_zero())
          c.mark(81, col.label + w, std::string(col.field) == "I1_38" ? kError : kDanger, page_of_screen(1));
    } else {
      bool any = false;
      for (int n = 4; n <= 39 && !any; ++n)
        if (n != 21 && n != 35 && n != 36) any = !row.money("I1_" + std::to_string(n)).is_zero();
      if (!any) c.mark(26, w);
    }
    // I1_15 is both in the first test and in kNoDocument, so a positive I1_15 with a blank I1_3
    // gives two 84 findings.
    if (c.blank(row, "I1_3")) {
      if (positive(row.money("I1_4")) || positive(row.money("I1_15"))) c.mark(84, " rendimento Pessoa Juridica" + w);
      for (const Column& col : kNoDocument)
        if (!row.money(col.field).is_zero()) c.mark(84, col.label + w);
    }
    if (row.money("I1_5") > row.money("I1_4") && row.money("I1_18").is_zero()) c.mark(14, w);
    if (kind == "D" && c.blank(row, "I1_8")) c.mark(45);
    // A positive I1_15 needs an I1_3 of at least 18 characters after trimming; a blank I1_3
    // therefore also marks 74.
    if (positive(row.money("I1_15")) && core::trim(row.text("I1_3")).size() < 18) c.mark(74);
    // For "A" rows, a blank TIPOCR marks 83, and "S" with a zero I1_21 marks 75; any other TIPOCR
    // passes.
    if (kind == "A") {
      if (c.blank(row, "TIPOCR")) c.mark(83, " com S ou N o campo AA/EF no acumulado");
      else if (row.text("TIPOCR") == "S" && row.number("I1_21") == core::Decimal(0)) c.mark(75);
    }
  }

  // The exempt portion of retirement from 65: only up to each person's limit, and only
  // for one who is 65 in the year.
  for (const tax::Age65Portion& p : tax::age65_portions(c.d)) {
    // Portions with no positive declared amount are skipped entirely.
    if (!positive(p.declared)) continue;
    const std::string who = p.holder ? std::string(" Titular") : " Dependente " + formatted_cpf(p.cpf);
    // A zero limit marks 87 and nothing more; otherwise only a positive excess marks 86.
    if (p.limit.is_zero()) c.mark(87, who);
    else if (positive(p.excess)) c.mark(86, who);
  }
}

}  // namespace vormel::maintenance
