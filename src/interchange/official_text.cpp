/*
 * Turns the Windows-1252 text of official files into the program's CP850, and refuses text that
 * looks like UTF-8 or uses bytes Windows-1252 leaves undefined. Each byte becomes a Unicode code
 * point: bytes below 0x80 and from 0xA0 map directly, and 0x80..0x9F go through kHigh.
 * plain_capital flattens accented capitals, and core::cp850::from_unicode gives the output byte.
 */
#include "interchange/official_text.h"

#include <cstdint>

#include "core/cp850.h"

namespace vormel::interchange {
namespace {

// Windows-1252 bytes 0x80..0x9F by code point; 0 where the code page defines nothing.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of a well-formed UTF-8 multi-byte sequence starting at `i`, 0 when there is none.
size_t utf8_sequence(std::string_view s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  // Only bytes that can lead a well-formed sequence count. A lone accented Latin-1 byte followed
  // by an ASCII letter fails the continuation check and stays Windows-1252.
  size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Capitals with accents are stored plain, except É.
char32_t plain_capital(char32_t cp) {
  switch (cp) {
    case 0xC1: case 0xC0: case 0xC2: case 0xC3: return U'A';
    case 0xCA: return U'E';
    case 0xCD: return U'I';
    case 0xD3: case 0xD4: case 0xD5: return U'O';
    case 0xDA: case 0xDB: return U'U';
    default: return cp;
  }
}

}  // namespace

std::optional<std::string> cp1252_to_cp850(std::string_view text, size_t width) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    // A high byte that starts a well-formed UTF-8 sequence rejects the whole field, even though
    // the same bytes could also be read as Windows-1252 characters.
    if (b >= 0x80 && utf8_sequence(text, i) != 0) return std::nullopt;
    char32_t cp = b;
    if (b >= 0x80 && b < 0xA0) {
      cp = kHigh[b - 0x80];
      if (cp == 0) return std::nullopt;
    }
    // A control character becomes "?", so every input byte still gives exactly one output byte.
    if (cp < 0x20 || cp == 0x7F) {
      out += '?';
      continue;
    }
    const int byte = core::cp850::from_unicode(plain_capital(cp));
    // A negative result from from_unicode means CP850 lacks the character, and it also becomes
    // "?".
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  // The cut comes after conversion, so the width counts CP850 bytes; blanks the cut exposes are
  // dropped again.
  if (out.size() > width) out.resize(width);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace vormel::interchange
