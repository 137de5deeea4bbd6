/*
 * Reads a text file of income statements, one per non-blank line, into records of layout 63.
 * read_statement_file removes a trailing DOS end-of-file mark and cuts the text into lines. The
 * Reader decides once, for the whole file, whether the text is UTF-8 to be converted to code page
 * 850 or already code-page-850 bytes. Each line goes through split_line into quoted or plain
 * fields. The fields are matched by position to statement_fields, checked against the layout's
 * types and widths, then checked across fields by statement_problems. Any problem on any line
 * empties the statement list, so a file is taken whole or not at all.
 */
#include "bookkeeping/income_statement_file.h"

#include <optional>

#include "core/check_digits.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "storage/catalogue.h"

namespace vormel::bookkeeping {

using core::Decimal;
using namespace core::literals;

namespace {

// Turns the string_view of a _cp literal into a std::string so it can be joined with +.
std::string s(std::string_view v) { return std::string(v); }

// Only digits and the separators of a CPF or CNPJ ("." "-" "/" and blanks).
bool document_text(std::string_view text) {
  // An empty text passes; a missing document is reported by statement_problems instead.
  return text.find_first_not_of("0123456789.-/ ") == std::string_view::npos;
}

// Bytes that may stand in a text: printable ASCII, the letters of code page 850 and the
// ordinal and degree signs.
bool acceptable_byte(uint8_t b) {
  // Control bytes and 0x7F are refused. From 0x80 up, only code-page-850 letters and the three
  // listed signs pass.
  if (b >= 0x20 && b < 0x7F) return true;
  if (b < 0x80) return false;
  return core::cp850::is_letter(b) || b == 0xA6 || b == 0xA7 || b == 0xF8;
}

// One UTF-8 character at `at`: its code point and length; nullopt when the bytes there
// are not one well-formed character.
std::optional<std::pair<char32_t, size_t>> utf8_at(std::string_view t, size_t at) {
  const auto b = [&](size_t i) { return uint8_t(t[i]); };
  const uint8_t lead = b(at);
  if (lead < 0x80) return std::pair<char32_t, size_t>{lead, 1};
  // The length comes from the lead byte: 0xC2–0xDF gives 2, 0xE0–0xEF gives 3, 0xF0–0xF4 gives 4.
  // Continuation bytes and the overlong leads 0xC0 and 0xC1 give 0 and are refused.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > t.size()) return std::nullopt;
  // Keeps the payload bits of the lead byte: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((b(at + i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond Unicode are not characters.
  if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  return std::pair<char32_t, size_t>{cp, length};
}

// The file is UTF-8 when it has characters beyond ASCII and every one is well formed.
bool is_utf8_text(std::string_view t) {
  // A pure-ASCII file reports false and is read as code page 850, which gives the same bytes. One
  // bad sequence anywhere makes the whole file count as code page 850.
  bool beyond_ascii = false;
  for (size_t at = 0; at < t.size();) {
    const auto c = utf8_at(t, at);
    if (!c) return false;
    beyond_ascii = beyond_ascii || c->second > 1;
    at += c->second;
  }
  return beyond_ascii;
}

// A linear search by name. It returns null when the layout lacks the name, and Reader::line
// dereferences the result, so every name in statement_fields must exist in layout 63.
const storage::FieldSpec* layout_field(const storage::Layout& layout, std::string_view name) {
  for (const auto& f : layout)
    if (f.name == name) return &f;
  return nullptr;
}

struct RawField {
  std::string text;
  bool quoted = false;
};

// The fields of one line; a problem (CP850) when its quotes do not close or stray.
std::vector<RawField> split_line(std::string_view line, std::string& problem) {
  // Fields are split on commas outside quotes. "a,b," gives three fields, the last one empty,
  // because a comma that ends the line starts one more empty field.
  std::vector<RawField> out;
  size_t at = 0;
  for (;;) {
    RawField f;
    while (at < line.size() && line[at] == ' ') ++at;
    // Blanks before an opening quote are skipped. A plain field keeps its blanks, which text_of
    // and number trim later.
    if (at < line.size() && line[at] == '"') {
      f.quoted = true;
      ++at;
      bool closed = false;
      while (at < line.size()) {
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {  // "" inside a text: one quote
            f.text += '"';
            at += 2;
            continue;
          }
          closed = true;
          ++at;
          break;
        }
        f.text += line[at++];
      }
      // A quote still open at the end of the line stops the line with a problem.
      if (!closed) {
        problem = s("campo "_cp) + std::to_string(out.size() + 1) + s(": as aspas do texto não fecham (linha cortada?)"_cp);
        return out;
      }
      while (at < line.size() && line[at] == ' ') ++at;
      // After the closing quote, only blanks may come before the comma.
      if (at < line.size() && line[at] != ',') {
        problem = s("campo "_cp) + std::to_string(out.size() + 1) + s(": há texto depois das aspas"_cp);
        return out;
      }
    } else {
      // A plain field runs to the next comma; quotes inside it are kept as ordinary characters.
      const size_t end = line.find(',', at);
      f.text = std::string(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
      at = end == std::string_view::npos ? line.size() : end;
    }
    out.push_back(std::move(f));
    if (at >= line.size()) return out;
    ++at;  // the comma
  }
}

// The fields that must be present on every line: the client and the paying source.
constexpr size_t kRequiredFields = 4;

// Holds, for the whole file, whether the text is UTF-8 and the field definitions of layout 63.
// line() turns one line into either a record or problems appended to the StatementFile.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : utf8_(is_utf8_text(bytes)), layout_(storage::layout_of(63)) {}

  void line(int line_number, std::string_view text, StatementFile& out) {
    const std::string where = "Linha " + std::to_string(line_number) + ", ";
    std::string problem;
    const std::vector<RawField> raw = split_line(text, problem);
    if (!problem.empty()) {
      out.problems.push_back(where + problem);
      return;
    }
    const auto& fields = statement_fields();
    // Extra fields most often come from a decimal comma: 1234,56 splits into two fields, so the
    // message hints at that.
    if (raw.size() > fields.size()) {
      out.problems.push_back(where + std::to_string(raw.size()) + s(" campos: o leiaute tem "_cp) +
                             std::to_string(fields.size()) + s(" (número com vírgula decimal?)"_cp));
      return;
    }
    // The first four fields are the client's CPF and name and the payer's name and CNPJ.
    if (raw.size() < kRequiredFields) {
      out.problems.push_back(where + s("só "_cp) + std::to_string(raw.size()) +
                             s(" campo(s): faltam o CPF, o nome, a fonte pagadora ou o CNPJ dela"_cp));
      return;
    }
    // Fields missing at the end of a line are read as "": numbers become 0 and texts become empty.
    core::Record statement(fields.size());
    // The count before the fields lets the line tell whether it added a problem of its own.
    const size_t before = out.problems.size();
    for (size_t i = 0; i < fields.size(); ++i) {
      const storage::FieldSpec& def = *layout_field(layout_, fields[i].name);
      const std::string given = i < raw.size() ? raw[i].text : std::string();
      auto refuse = [&](const std::string& why) { out.problems.push_back(where + "campo " + def.name + ": " + why); };
      if (def.type == 'N') {
        if (auto n = number(given, def, refuse)) statement.set_number(def.name, *n);
        continue;
      }
      std::optional<std::string> t = text_of(given, refuse);
      if (!t) continue;
      // A CPF keeps only its digits. The payer's document goes through CONTAPONTO on its digits
      // and loses trailing blanks, and an empty one stays empty.
      if (def.name == "CPF" || def.name == "CNPJFONTE") {
        if (!document_text(*t)) {
          refuse("\"" + *t + s("\" não é um número de CPF ou CNPJ"_cp));
          continue;
        }
        if (def.name == "CPF") *t = core::digits_of(*t);
        else if (!t->empty()) *t = core::rtrim(core::CONTAPONTO(core::digits_of(*t)));
      }
      // The width is checked after conversion, so it counts code-page-850 bytes: one per character
      // even when the file held multibyte UTF-8.
      if (t->size() > size_t(def.width)) {
        refuse(s("texto de "_cp) + std::to_string(t->size()) + " caracteres, mais que os " + std::to_string(def.width) +
               " do campo");
        continue;
      }
      statement.set_text(def.name, *t);
    }
    // Cross-field checks run only when every field was read, so statement_problems never sees a
    // half-filled record.
    if (out.problems.size() != before) return;
    for (const std::string& p : statement_problems(statement)) out.problems.push_back(where + p);
    if (out.problems.size() == before) out.statements.push_back(std::move(statement));
  }

 private:
  template <typename Refuse>
  std::optional<std::string> text_of(const std::string& given, Refuse refuse) {
    // Converts the field to code page 850, one character at a time. The first character with no
    // code-page-850 byte, or one outside acceptable_byte, refuses the whole field.
    std::string cp850;
    for (size_t at = 0; at < given.size();) {
      uint8_t byte = uint8_t(given[at]);
      size_t length = 1;
      if (utf8_) {
        const auto c = utf8_at(given, at);  // the whole file decodes
        length = c->second;
        const int mapped = core::cp850::from_unicode(c->first);
        if (mapped < 0) {
          refuse(s("o caractere "_cp) + code_point(c->first) + s(" não existe no código de página 850"_cp));
          return std::nullopt;
        }
        byte = uint8_t(mapped);
      }
      // In UTF-8 mode the mapped byte is tested, but the message shows the first raw byte of the
      // character.
      if (!acceptable_byte(byte)) {
        refuse(s("o byte "_cp) + hex(uint8_t(given[at])) +
               s(" não é uma letra do código de página 850: grave o arquivo em UTF-8 ou no código 850 (DOS)"_cp));
        return std::nullopt;
      }
      cp850 += char(byte);
      at += length;
    }
    return core::trim(cp850);
  }

  template <typename Refuse>
  std::optional<Decimal> number(const std::string& given, const storage::FieldSpec& def, Refuse refuse) {
    // Only digits with an optional point and decimals are numbers; a sign or a thousands separator
    // is refused. An empty field is 0.
    const std::string t = core::trim(given);
    if (t.empty()) return Decimal(0);
    const size_t point = t.find('.');
    const std::string whole = t.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
    const bool plain = !whole.empty() && core::all_digits(whole) && (point == std::string::npos || core::all_digits(fraction));
    if (!plain) {
      refuse("\"" + t + s("\" não é um número (só algarismos, e ponto antes dos decimais)"_cp));
      return std::nullopt;
    }
    if (int(fraction.size()) > def.decimals) {
      refuse("\"" + t + s("\" tem mais de "_cp) + std::to_string(def.decimals) + " casa(s) decimal(is)");
      return std::nullopt;
    }
    // The integer digits are the width less the decimals and their point: a 12,2 field allows 9
    // and a 5,1 field allows 3. Leading zeros are not counted, so 000000000012.50 still fits.
    const size_t integer_digits = size_t(def.width - (def.decimals > 0 ? def.decimals + 1 : 0));
    const size_t first = whole.find_first_not_of('0');
    // An all-zero whole part counts as one digit.
    const std::string significant = first == std::string::npos ? "0" : whole.substr(first);
    if (significant.size() > integer_digits) {
      refuse("\"" + t + s("\" não cabe no campo"_cp));
      return std::nullopt;
    }
    return Decimal::parse(t);
  }

  // "U+20AC"
  static std::string code_point(char32_t cp) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    // Four hex digits, or six beyond U+FFFF: 0x20AC gives U+20AC.
    for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) digits += kHex[(cp >> shift) & 15];
    return "U+" + digits;
  }

  static std::string hex(uint8_t b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[b >> 4] + kHex[b & 15];
  }

  bool utf8_;
  storage::Layout layout_;
};

}  // namespace

const std::vector<StatementField>& statement_fields() {
  // The order here is the order of the columns in a line. The second text describes each field,
  // but the type, width and decimals that are checked come from layout 63.
  static const std::vector<StatementField> kFields = {
      {"CPF", "Cpf do contribuinte  C     11   "},       {"NOMECONTR", "Nome contribuinte    C     47   "},
      {"NOMEFONTE", "Nome fonte pagadora  C     40   "}, {"CNPJFONTE", "Cnpj fonte pagadora  C     18   "},
      {"RENDIMENT", "Rendimentos          N     12,2 "}, {"PREVOFICA", "Previdencia Oficial  N     12,2 "},
      {"PREVPRIVA", "Previdencia Privada  N     12,2 "}, {"PENSAOPAG", "Pensao paga          N     12,2 "},
      {"IRRETIDO", "Imposto Retido fonte N     12,2 "},  {"ISENTOAPO", "Aposentad. 65 anos   N     12,2 "},
      {"DIARIAS", "Diarias              N     12,2 "},   {"PENSAOREC", "Aposen. molestia     N     12,2 "},
      {"LUCRODIV", "Lucro e Dividendo    N     12,2 "},  {"SOCIO", "Socio                N     12,2 "},
      {"IDENIZA", "Indenizacao/PDV      N     12,2 "},   {"DECIMO3RO", "13ro salario         N     12,2 "},
      {"COMPLENTA", "Complemento          C     40   "}, {"OUTROS", "Desc. outros isento  C     40   "},
      {"OUTROSEXC", "Desc. outros t.fonte C     40   "}, {"VALOUTRO", "Valor outros isentos N     12,2 "},
      {"VALOUTRE", "Valor outros t.fonte N     12,2 "},  {"IRRF13", "IR sobre o 13ro      N     12,2 "},
      {"VALRENRRA", "Rendimento no RRA    N     12,2 "}, {"VALACAO", "Acao p/ receber RRA  N     12,2 "},
      {"VALPRERRA", "Previdencia no RRA   N     12,2 "}, {"VALPENRRA", "Pensao paga RRA      N     12,2 "},
      {"VALIRFRRA", "IR retido RRA        N     12,2 "}, {"VALMOLRRA", "Molestia Grave RRA   N     12,2 "},
      {"QTDMES", "Quant.de meses RRA   N      5,1 "}};
  return kFields;
}

StatementFile read_statement_file(std::string_view bytes) {
  StatementFile out;
  // A DOS end-of-file mark ends the text.
  if (const size_t eof = bytes.find('\x1A'); eof != std::string_view::npos && bytes.find_first_not_of("\x1A\r\n", eof) == std::string_view::npos)
    bytes = bytes.substr(0, eof);
  // Built after the mark is removed, so the UTF-8 decision sees exactly the bytes that are read.
  Reader reader(bytes);
  int number = 0;
  for (size_t at = 0; at < bytes.size();) {
    // Lines end at LF, and a CR before it is dropped, so LF and CRLF files read alike. A last line
    // without LF is still read, and blank lines still count toward the line numbers in messages.
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (core::trim(line).empty()) continue;  // a blank line holds no statement
    reader.line(number, line, out);
  }
  // All or nothing: one problem anywhere leaves no statements to import.
  if (!out.problems.empty()) out.statements.clear();
  return out;
}

std::vector<std::string> statement_problems(const core::Record& st) {
  std::vector<std::string> out;
  // A CPF must have 11 digits and valid check digits.
  const std::string cpf = core::trim(st.text("CPF"));
  if (cpf.empty()) out.push_back(s("campo CPF: falta o CPF do contribuinte"_cp));
  else if (cpf.size() != 11 || !core::is_valid_cpf(cpf))
    out.push_back(s("campo CPF: "_cp) + cpf + s(" não é um CPF válido (dígitos verificadores)"_cp));
  if (core::trim(st.text("NOMECONTR")).empty()) out.push_back(s("campo NOMECONTR: falta o nome do contribuinte"_cp));
  if (core::trim(st.text("NOMEFONTE")).empty()) out.push_back(s("campo NOMEFONTE: falta o nome da fonte pagadora"_cp));
  // The payer may be a 14-digit CNPJ or an 11-digit CPF, each with valid check digits.
  const std::string payer = core::digits_of(st.text("CNPJFONTE"));
  if (core::trim(st.text("CNPJFONTE")).empty())
    out.push_back(s("campo CNPJFONTE: falta o CNPJ (ou CPF) da fonte pagadora"_cp));
  else if (!(payer.size() == 14 && core::is_valid_cnpj(payer)) && !(payer.size() == 11 && core::is_valid_cpf(payer)))
    out.push_back(s("campo CNPJFONTE: "_cp) + core::trim(st.text("CNPJFONTE")) + s(" não é um CNPJ nem um CPF válido"_cp));
  // Fields absent from the record, or holding no number, are skipped.
  for (const StatementField& f : statement_fields())
    if (const core::Value* v = st.find(f.name); v && core::is_number(*v) && std::get<Decimal>(*v) < Decimal(0))
      out.push_back(s("campo "_cp) + f.name + s(": valor negativo"_cp));
  // The cumulative income: its tax needs the months, and what is deducted from it
  // cannot exceed it.
  const Decimal rra = st.number("VALRENRRA");
  // With RRA income, the months must be positive and the action costs may not exceed it. Without
  // it, any other RRA amount is an error: VALRENRRA 0 with VALPRERRA 10.00 gives one message.
  if (rra > Decimal(0)) {
    if (st.number("QTDMES") <= Decimal(0)) out.push_back(s("campo QTDMES: falta o número de meses do RRA"_cp));
    if (st.number("VALACAO") > rra)
      out.push_back(s("campo VALACAO: as despesas com a ação passam do rendimento do RRA (VALRENRRA)"_cp));
  } else {
    for (const char* name : {"VALACAO", "VALPRERRA", "VALPENRRA", "VALIRFRRA"})
      if (st.number(name) > Decimal(0)) {
        out.push_back(s("campo "_cp) + name + s(": valor do RRA sem o rendimento do RRA (VALRENRRA)"_cp));
        // Only the first RRA amount found without income is reported.
        break;
      }
  }
  return out;
}

}  // namespace vormel::bookkeeping
