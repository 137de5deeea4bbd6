#include "interchange/xml_values.h"

#include <array>

#include "core/cp850.h"
#include "core/text.h"

namespace vormel::interchange {

namespace {

// The ASCII text of one Unicode character of the upper half: Latin letters without their
// marks, a few symbols by their look, everything else a blank.
std::string_view ascii_of(char32_t cp) {
  switch (cp) {
    case U'À': case U'Á': case U'Â': case U'Ã': case U'Ä': case U'Å': return "A";
    case U'à': case U'á': case U'â': case U'ã': case U'ä': case U'å': case U'ª': return "a";
    case U'Æ': return "AE";
    case U'æ': return "ae";
    case U'Ç': return "C";
    case U'ç': return "c";
    case U'Ð': return "D";
    case U'ð': return "d";
    case U'È': case U'É': case U'Ê': case U'Ë': return "E";
    case U'è': case U'é': case U'ê': case U'ë': return "e";
    case U'Ì': case U'Í': case U'Î': case U'Ï': return "I";
    case U'ì': case U'í': case U'î': case U'ï': case U'ı': return "i";
    case U'Ñ': return "N";
    case U'ñ': return "n";
    case U'Ò': case U'Ó': case U'Ô': case U'Õ': case U'Ö': case U'Ø': return "O";
    case U'ò': case U'ó': case U'ô': case U'õ': case U'ö': case U'ø': case U'º': return "o";
    case U'Ù': case U'Ú': case U'Û': case U'Ü': return "U";
    case U'ù': case U'ú': case U'û': case U'ü': return "u";
    case U'Ý': return "Y";
    case U'ý': case U'ÿ': return "y";
    case U'Þ': return "TH";
    case U'þ': return "th";
    case U'ß': return "ss";
    case U'£': return "L";
    case U'×': return "x";
    case U'ƒ': return "f";
    case U'¹': return "1";
    case U'²': return "2";
    case U'³': return "3";
    default: return " ";
  }
}

// What one CP850 byte becomes: up to two ASCII characters.
struct Folded {
  char text[2] = {};
  uint8_t size = 0;
};

// The 256 bytes once.
std::array<Folded, 256> build_table() {
  std::array<Folded, 256> t;
  auto set = [&](int b, std::string_view text) {
    t[b].size = uint8_t(text.size());
    for (size_t i = 0; i < text.size(); ++i) t[b].text[i] = text[i];
  };
  for (int b = 0; b < 256; ++b) {
    if (b < 32 || b == 127) continue;  // control bytes: dropped
    if (b < 127) {
      switch (b) {
        case '&': set(b, "e"); break;
        case '<': case '>': case '_': set(b, "-"); break;
        case '"': case '\'': case '#': set(b, " "); break;
        default: t[b].text[0] = char(b); t[b].size = 1;
      }
      continue;
    }
    set(b, ascii_of(core::cp850::to_unicode(uint8_t(b))));
  }
  return t;
}

const std::array<Folded, 256>& fold_table() {
  static const std::array<Folded, 256> table = build_table();
  return table;
}

// "1.234.567" from the digits of a non-negative number.
std::string grouped(std::string digits_text) {
  std::string out;
  const size_t n = digits_text.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits_text[i];
  }
  return out;
}

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

}  // namespace

void append_folded(std::string& out, std::string_view cp850, bool payee) {
  const auto& table = fold_table();
  const size_t begin = out.size();
  for (char ch : cp850) {
    if (payee && (ch == '.' || ch == ',' || ch == '/' || ch == '\\' || ch == '(' || ch == ')')) {
      out += ' ';
      continue;
    }
    const Folded& f = table[uint8_t(ch)];
    out.append(f.text, f.size);
  }
  // Trimmed of blanks at both ends, in place.
  const size_t last = out.find_last_not_of(' ');
  out.resize(last == std::string::npos || last < begin ? begin : last + 1);
  const size_t first = out.find_first_not_of(' ', begin);
  if (first != std::string::npos && first > begin) out.erase(begin, first - begin);
}

std::string fold_text(std::string_view cp850, bool payee) {
  std::string out;
  out.reserve(cp850.size());
  append_folded(out, cp850, payee);
  return out;
}

std::string amount(core::Money m) {
  int64_t units = m.units();
  const bool negative = units < 0;
  uint64_t magnitude = negative ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
  std::string cents = two(int(magnitude % 100));
  return (negative ? "-" : "") + grouped(std::to_string(magnitude / 100)) + "," + cents;
}

std::string whole(int64_t n) {
  if (n < 0) return "-" + grouped(std::to_string(uint64_t(-(n + 1)) + 1));
  return grouped(std::to_string(n));
}

std::string one_decimal(const core::Decimal& d) {
  const core::Fixed<1> f = core::Fixed<1>::from(d, core::Rounding::HalfUp);
  if (f.is_zero()) return "0";
  int64_t units = f.units();
  const bool negative = units < 0;
  if (negative) units = -units;
  return (negative ? "-" : "") + std::to_string(units / 10) + "," + std::to_string(units % 10);
}

std::string digits(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') out += ch;
  return out.empty() ? "0" : out;
}

std::string date(const core::Date& d) { return core::DTOC(d); }

std::string date_time(const core::DateTime& t) {
  return core::DTOC(t.date) + " " + two(t.seconds / 3600) + ":" + two(t.seconds / 60 % 60) + ":" + two(t.seconds % 60);
}

std::string two_digits(std::string_view code) {
  const std::string c = core::trim(code);
  if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') return "0" + c;
  return c;
}

std::string cpf_mask(std::string_view cpf) {
  std::string d;
  for (char ch : cpf)
    if (ch >= '0' && ch <= '9') d += ch;
  if (d.empty()) return "";
  d = core::pad_left(d, 11, '0');
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

std::string cnpj_mask(std::string_view cnpj) {
  std::string d;
  for (char ch : cnpj)
    if (ch >= '0' && ch <= '9') d += ch;
  if (d.empty()) return "";
  d = core::pad_left(d, 14, '0');
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

}  // namespace vormel::interchange
