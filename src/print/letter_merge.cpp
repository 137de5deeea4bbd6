/*
 * Replaces the field markers of a letter with one client's values. merged_text walks the text
 * once, takes the name between the code page 850 guillemets, and finds its number in kLetterFields
 * through field_number. letter_value then reads that field from the client's record by name and
 * formats it, through a picture or by trimming or padding. The costs come from the FeeRates passed
 * in. field_marker goes the other way, from a number to its marker. A name that is not in the
 * table, or a marker with no closing guillemet, is copied as typed.
 */
#include "print/letter_merge.h"

#include <algorithm>

#include "core/cp850_literal.h"
#include "core/decimal.h"
#include "core/picture.h"
#include "core/text.h"

namespace vormel::print {

using core::Decimal;
using core::Rounding;

// The position in this table is the field's number: entry n − 1 is field n for field_marker and
// field_number, and letter_value's case labels must follow the same order. Reordering or inserting
// entries renumbers every field after that point. Names longer than kLongestName are never matched
// by merged_text.
const std::array<LetterField, 35> kLetterFields = {{
    {"01 CPF", "CPF"},
    {"02 Nome", "Nome"},
    {"03 Tipo Ender.", "TipoEnd"},
    {"04 Logradouro", "Logradouro"},
    {"05 Numero", "Numero"},
    {"06 Complem.", "Complemento"},
    {"07 Bairro", "Bairro"},
    {"08 CEP", "CEP"},
    {"09 Municipio", "Municipio"},
    {"10 Estado", "Estado"},
    {"11 Mudou Ender", "MudouEnd"},
    {"12 Email", "Email"},
    {"13 Telefone", "Telefone"},
    {"14 FAX", "FAX"},
    {"15 Celular", "Celular"},
    {"16 Tel. Secrt", "TelSecr"},
    {"17 Titulo", "Titulo"},
    {"18 Nascimento", "Nascimento"},
    {"19 Tempo uso", "Tempo"},
    {"20 Area usada", "Area"},
    {"21 Valor*Tempo", "ValorTempo"},
    {"22 Valor*Area", "ValorArea"},
    {"23 Custo Decl", "CustoDecl"},
    {"24 Val.Cobrar", "ValorCobrar"},
    {"25 Imposto", "Imposto"},
    {"26 Nro quotas", "NroQuotas"},
    {"27 Nro Recibo", "NroRecibo"},
    {"28 Rec. Anter", "ReciboAnt"},
    {"29 Cpf conjug", "CpfConjuge"},
    {"30 Estatus", "Estatus"},
    {"31 Banco", "Banco"},
    {"32 Age./Conta", "Agen/Conta"},
    {"33 Senha", "Senha"},
    {"34 Codigo", "Codigo"},
    {"35 Operador", "Operador"},
}};

namespace {

constexpr std::string_view kFeePicture = "@Ez 99,999,999.99";
constexpr std::string_view kPhonePicture = "@r 99999-9999";

// A field the record lacks still goes through the picture, as an empty string, so the letter gets
// the picture's output for it instead of nothing.
std::string through(const core::Record& client, std::string_view field, std::string_view picture) {
  const core::Value* value = client.find(field);
  if (!value) return core::TRANSFORM(std::string(), picture);
  return core::TRANSFORM(*value, picture);
}

Decimal cents(const Decimal& numerator, const Decimal& divisor) {
  // Divides to two decimals, rounding half up; when divide gives no value, the cost is 0 instead
  // of an error.
  return Decimal::divide(numerator, divisor, 2, Rounding::HalfUp).value_or(Decimal(0));
}

// TAM_USO / 1000 × VAL_BYTE and TEM_USO / 60 × VAL_SEG.
Decimal size_cost(const core::Record& c, const declaration::FeeRates& r) {
  // Example: TAM_USO 1500 at 0.02 per kilobyte gives 30.00, and 30.00 / 1000 rounds to 0.03.
  return cents(c.number("TAM_USO") * r.per_kbyte, Decimal(1000));
}
Decimal time_cost(const core::Record& c, const declaration::FeeRates& r) {
  // Example: TEM_USO 90 at 1.00 per minute gives 90.00, and 90.00 / 60 is 1.50.
  return cents(c.number("TEM_USO") * r.per_minute, Decimal(60));
}

// The fee of the balance screen, nothing when no time was spent on the declaration.
Decimal declaration_cost(const core::Record& c, const declaration::FeeRates& r) {
  // Zero time skips suggested_fee entirely, whatever the rates are.
  if (c.integer("TEM_USO") == 0) return Decimal(0);
  return declaration::suggested_fee(c, r).to_decimal();
}

std::string tax_text(const core::Record& c) {
  const Decimal due = c.number("IMPPGRE");
  // A positive amount is tax due. A negative one is shown negated under "Devolucao". Zero gives
  // "Isento " with its trailing blank.
  if (due > Decimal(0)) return "Imposto " + core::TRANSFORM(due, "@Ez 999,999,999.99");
  if (due < Decimal(0)) return "Devolucao " + core::TRANSFORM(-due, "@Ez 999,999,999.99");
  return "Isento ";
}

// Seconds as "00D01h02m", the days modulo 99.
std::string time_used(long seconds) {
  // Negative time counts as zero. Keeping only the days modulo 99 holds the day count to two
  // digits. Example: 100 days and 3661 s gives 1 day, so SEG_HOR_2 gets 86400 + 3661 = 90061.
  seconds = std::max(seconds, 0L);
  constexpr long kDay = 86400;
  return core::SEG_HOR_2(seconds / kDay % 99 * kDay + seconds % kDay);
}

// The field named between guillemets, 1..35, or 0.
int field_number(std::string_view name) {
  // Linear search with an exact, case-sensitive match; the index is returned 1-based.
  for (std::size_t n = 0; n < kLetterFields.size(); ++n)
    if (kLetterFields[n].name == name) return static_cast<int>(n) + 1;
  return 0;
}

// merged_text stops reading a name once it passes this length, so a stray opening guillemet never
// scans the rest of the text. A longer field name needs this raised.
constexpr std::size_t kLongestName = 11;  // "Complemento", "ValorCobrar"

}  // namespace

std::string field_marker(int number) {
  if (number < 1 || number > static_cast<int>(kLetterFields.size())) return "";
  return std::string(1, kMarkerOpen) + std::string(kLetterFields[static_cast<std::size_t>(number) - 1].name) +
         kMarkerClose;
}

// The case numbers follow kLetterFields. Free text is trimmed, and codes are padded to a fixed
// width (UF 2, BANCO 3, SENACESSO 15, CODACESSO 12). Any number outside 1..35 gives "".
std::string letter_value(int number, const core::Record& c, const declaration::FeeRates& rates) {
  switch (number) {
    case 1: return through(c, "CPF", "@r 999.999.999-99");
    case 2: return core::trim(c.text("NOMECONTR"));
    case 3: return core::trim(c.text("TIPOEND"));
    case 4: return core::trim(c.text("ENDERECO"));
    case 5: return core::trim(c.text("NUMERO"));
    case 6: return core::trim(c.text("COMPLEM"));
    case 7: return core::trim(c.text("BAIRRO"));
    case 8: return through(c, "CEP", "@r 99999-999");
    case 9: return core::trim(c.text("MUNICIPIO"));
    case 10: return core::pad_right(c.text("UF"), 2);
    case 11: return core::pad_right(c.text("NOVOEND"), 1);
    case 12: return core::trim(c.text("EMAIL"));
    // The area code is trimmed and joined straight to the number's picture output, with no
    // separator.
    case 13: return core::trim(c.text("DDDTEL")) + through(c, "TELEFO", kPhonePicture);
    case 14: return core::trim(c.text("DDDFAX")) + through(c, "NROFAX", kPhonePicture);
    case 15: return through(c, "TELCELU", kPhonePicture);
    case 16: return through(c, "TELSECR", kPhonePicture);
    case 17: return through(c, "TITULO", "@r 99999999999-99");
    case 18: return core::DTOC(c.date("NASCIMENTO"));
    case 19: return time_used(c.integer("TEM_USO"));
    case 20: return through(c, "TAM_USO", "@Ez 999,999");
    case 21: return core::TRANSFORM(time_cost(c, rates), kFeePicture);
    case 22: return core::TRANSFORM(size_cost(c, rates), kFeePicture);
    case 23: return core::TRANSFORM(declaration_cost(c, rates), kFeePicture);
    case 24: return core::TRANSFORM(c.number("VALOREC"), kFeePicture);
    case 25: return tax_text(c);
    case 26: return core::TRANSFORM(c.number("QTD_QUOTA"), "@EZ 9");
    case 27: return through(c, "RECIBOATU", "@r 999999999999");
    case 28: return through(c, "RECIBOANT", "@r 999999999999");
    case 29: return through(c, "CPFCONJU", "@R 999.999.999-99");
    case 30: return core::TRANSFORM(c.number("ESTATUS"), "@Z 99");
    case 31: return core::pad_right(c.text("BANCO"), 3);
    // Only the agency goes through a picture; the account is trimmed and appended after " CC ".
    case 32: return "Ag. " + through(c, "AGENCIA", "@r !!!!!-!") + " CC " + core::trim(c.text("CONTACO"));
    case 33: return core::pad_right(c.text("SENACESSO"), 15);
    case 34: return core::pad_right(c.text("CODACESSO"), 12);
    case 35: return core::trim(c.text("NOMEAG"));
    default: return "";
  }
}

std::string merged_text(std::string_view text, const core::Record& client, const declaration::FeeRates& rates) {
  std::string out;
  // The result is usually close to the source's length, because markers and their values are both
  // short.
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(kMarkerOpen, at);
    // No opening guillemet is left; the tail is appended after the loop.
    if (open == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    // The name up to the closing guillemet, line ends inside it taken out; a name never
    // holds another opening guillemet, and is short.
    std::string name;
    std::size_t close = open + 1;
    bool whole = false;
    for (; close < text.size(); ++close) {
      const char c = text[close];
      if (c == kMarkerClose) {
        whole = true;
        break;
      }
      // A second opening guillemet makes this marker incomplete; the outer loop resumes at open +
      // 1, so that guillemet is tried as a marker of its own.
      if (c == kMarkerOpen) break;
      // Line ends inside a marker are dropped from the name and from the output, so a name broken
      // by CR/LF still matches.
      if (c == '\r' || c == '\n') continue;
      name.push_back(c);
      // One character past the longest name is enough to know no field matches.
      if (name.size() > kLongestName) break;
    }
    const int number = whole ? field_number(name) : 0;
    // Unknown or unterminated: only the opening guillemet is copied, and scanning resumes right
    // after it. Example: with no other guillemet ahead, "«Foo»" gives "«" here, and "Foo»" is
    // appended unchanged at the end.
    if (number == 0) {
      out.push_back(kMarkerOpen);
      at = open + 1;
      continue;
    }
    out.append(letter_value(number, client, rates));
    // Resuming in the source, past the closing guillemet, means an inserted value is never scanned
    // for markers again.
    at = close + 1;
  }
  // Text after the last marker, or all of it when there is none.
  if (at < text.size()) out.append(text.substr(at));
  return out;
}

}  // namespace vormel::print
