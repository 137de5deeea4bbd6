/*
 * Turns CP850 text and the program's values into the strings the official XML takes. Text goes
 * through a 256-entry table built on first use: printable ASCII stays except a few markup and
 * other characters, which are replaced; control bytes vanish; each upper-half byte becomes the
 * ASCII look of its Unicode character, or a blank. Numbers put "." between thousands and ","
 * before decimals, and are written from the right into small buffers. Dates, times and CPF/CNPJ
 * masks are padded with zeros to fixed widths.
 */
#include "interchange/xml_values.h"

#include <array>
#include <cstring>

#include "core/cp850.h"
#include "core/text.h"

namespace vormel::interchange {

namespace {

// The ASCII text of one Unicode character of the upper half: Latin letters without their
// marks, a few symbols by their look, everything else a blank.
std::string_view ascii_of(char32_t cp) {
  // Anything not listed folds to one blank, so no upper-half byte is dropped outright; only
  // control bytes are.
  switch (cp) {
    case U'À': case U'Á': case U'Â': case U'Ã': case U'Ä': case U'Å': return "A";
    case U'à': case U'á': case U'â': case U'ã': case U'ä': case U'å': case U'ª': return "a";
    // Two-letter results like this one are why a folded byte has room for two characters.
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
  // text is not null-terminated; size says how many of the two characters count, 0 for a dropped
  // byte.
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
    // These keep size 0: append_folded still copies their slot but does not advance over it.
    if (b < 32 || b == 127) continue;  // control bytes: dropped
    if (b < 127) {
      switch (b) {
        // Markup is replaced rather than escaped: "&" becomes "e", "<" and ">" a hyphen, and
        // quotes a blank, so no entity is ever needed.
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
  // A function-local static, so the table is built on the first call only.
  static const std::array<Folded, 256> table = build_table();
  return table;
}

// "-1.234.567" (and ",89" when `cents` is given), written from the right into a small
// buffer: numbers are most of a document.
std::string grouped(bool negative, uint64_t magnitude, int cents = -1) {
  // 40 bytes hold the 20 digits of the largest uint64_t, six dots, the sign and ",99", with room
  // to spare.
  char buf[40];
  char* at = buf + sizeof buf;
  // Cents come first because the buffer fills from the right; the default -1 leaves them out.
  // Example: magnitude 1234567 with cents 89 gives "1.234.567,89".
  if (cents >= 0) {
    *--at = char('0' + cents % 10);
    *--at = char('0' + cents / 10);
    *--at = ',';
  }
  int count = 0;
  do {
    // A dot goes before every third digit counted from the right, never before the first one
    // written: 1234 gives "1.234", 123 gives "123".
    if (count > 0 && count % 3 == 0) *--at = '.';
    *--at = char('0' + magnitude % 10);
    magnitude /= 10;
    ++count;
  } while (magnitude > 0);
  if (negative) *--at = '-';
  return std::string(at, size_t(buf + sizeof buf - at));
}

// `n` as at least `width` digits, zeros before.
void put_digits(std::string& out, int n, int width) {
  char buf[12];
  char* at = buf + sizeof buf;
  // The do-while writes at least one digit, so 0 with width 2 gives "00"; a wider number is never
  // cut, so 2016 with width 2 stays "2016".
  do {
    *--at = char('0' + n % 10);
    n /= 10;
    --width;
  } while (n > 0 || width > 0);
  out.append(at, size_t(buf + sizeof buf - at));
}

}  // namespace

void append_folded(std::string& out, std::string_view cp850, bool payee) {
  const auto& table = fold_table();
  const size_t begin = out.size();
  // Sized for the worst case, filled through a raw pointer, then cut back to what was written;
  // what out held before `begin` is kept.
  out.resize(begin + 2 * cp850.size());  // a byte folds to two characters at most
  char* at = out.data() + begin;
  for (char ch : cp850) {
    if (payee && (ch == '.' || ch == ',' || ch == '/' || ch == '\\' || ch == '(' || ch == ')')) {
      *at++ = ' ';
      continue;
    }
    const Folded& f = table[uint8_t(ch)];
    // Both slots are copied whatever the size; the pointer moves by size only, so unused bytes are
    // overwritten by the next byte or cut by the final resize.
    at[0] = f.text[0];
    at[1] = f.text[1];
    at += f.size;
  }
  // Trimmed of blanks at both ends, in place.
  const char* first = out.data() + begin;
  while (first < at && *first == ' ') ++first;
  while (at > first && at[-1] == ' ') --at;
  // Example: " João " folds to " Joao ", and the trim moves "Joao" back to begin.
  const size_t size = size_t(at - first);
  if (first != out.data() + begin) std::memmove(out.data() + begin, first, size);
  out.resize(begin + size);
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
  // Adding one after negating units + 1 gives the magnitude without overflow even for the lowest
  // int64_t. Example: -123456 units gives "-1.234,56".
  uint64_t magnitude = negative ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
  return grouped(negative, magnitude / 100, int(magnitude % 100));
}

std::string whole(int64_t n) {
  // The same magnitude, without cents: -1234567 gives "-1.234.567".
  return grouped(n < 0, n < 0 ? uint64_t(-(n + 1)) + 1 : uint64_t(n));
}

std::string one_decimal(const core::Decimal& d) {
  // Rounded half up to one decimal first, so 2.25 gives "2,3"; anything that rounds to zero is
  // "0", with no sign and no decimal.
  const core::Fixed<1> f = core::Fixed<1>::from(d, core::Rounding::HalfUp);
  if (f.is_zero()) return "0";
  int64_t units = f.units();
  const bool negative = units < 0;
  if (negative) units = -units;
  std::string out = negative ? "-" : "";
  // Unlike amount, the whole part has no thousands dots: 12345.6 gives "12345,6".
  out += std::to_string(units / 10);
  out += ',';
  out += char('0' + units % 10);
  return out;
}

std::string digits(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') out += ch;
  // Text with no digit, empty text included, gives "0" rather than "".
  return out.empty() ? "0" : out;
}

std::string date(const core::Date& d) {
  // Empty dates and negative years are left to DTOC's own format.
  if (d.is_empty() || d.year() < 0) return core::DTOC(d);
  std::string out;
  put_digits(out, d.day(), 2);
  out += '/';
  put_digits(out, d.month(), 2);
  out += '/';
  put_digits(out, d.year(), 4);
  return out;
}

std::string date_time(const core::DateTime& t) {
  std::string out = date(t.date);
  out += ' ';
  // seconds counts from midnight: 45296 gives "12:34:56".
  put_digits(out, t.seconds / 3600, 2);
  out += ':';
  put_digits(out, t.seconds / 60 % 60, 2);
  out += ':';
  put_digits(out, t.seconds % 60, 2);
  return out;
}

std::string two_digits(std::string_view code) {
  const std::string c = core::trim(code);
  // Only a lone digit is padded: "5" gives "05"; anything else comes back trimmed as it is.
  if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') return "0" + c;
  return c;
}

std::string cpf_mask(std::string_view cpf) {
  std::string d;
  for (char ch : cpf)
    if (ch >= '0' && ch <= '9') d += ch;
  if (d.empty()) return "";
  // Fewer digits are zero-padded on the left: "1234567890" gives "012.345.678-90".
  d = core::pad_left(d, 11, '0');
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

std::string cnpj_mask(std::string_view cnpj) {
  std::string d;
  for (char ch : cnpj)
    if (ch >= '0' && ch <= '9') d += ch;
  if (d.empty()) return "";
  // The same for fourteen digits: "12345678000190" gives "12.345.678/0001-90".
  d = core::pad_left(d, 14, '0');
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

}  // namespace vormel::interchange
