/*
 * Turns text into escaped UTF-8 for a page, one character at a time: CP850 bytes go through the
 * code page table, and UTF-8 goes through utf8::decode. Both paths end in append_escaped, which
 * escapes the five HTML characters and replaces any code point a page cannot hold with U+FFFD.
 */
#include "dashboard/html_text.h"

#include "core/cp850.h"
#include "core/utf8.h"

namespace vormel::dashboard {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Tab, line feed and carriage return are the only controls a page may hold as text.
bool allowed_in_page(char32_t cp) {
  if (cp == '\t' || cp == '\n' || cp == '\r') return true;
  // C0 controls, DEL and the C1 range are refused, as are surrogates and the noncharacters U+FFFE
  // and U+FFFF.
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

void append_escaped(std::string& out, char32_t cp) {
  switch (cp) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    default: break;
  }
  if (allowed_in_page(cp)) core::utf8::append(out, cp);
  else out += kReplacement;
}

}  // namespace

std::string html_text(std::string_view cp850_text) {
  std::string out;
  // A quarter more room is reserved because non-ASCII characters grow to several bytes.
  out.reserve(cp850_text.size() + cp850_text.size() / 4);
  for (char ch : cp850_text) {
    auto byte = static_cast<uint8_t>(ch);
    // Layout controls stay controls (the glyph table would show them as symbols).
    char32_t cp = (byte == '\t' || byte == '\n' || byte == '\r') ? char32_t{byte}
                                                                  : core::cp850::to_unicode(byte);
    append_escaped(out, cp);
  }
  return out;
}

std::string html_utf8(std::string_view utf8_text) {
  std::string out;
  out.reserve(utf8_text.size() + utf8_text.size() / 4);
  for (std::size_t i = 0; i < utf8_text.size();) {
    long cp = core::utf8::decode(utf8_text, i);
    // decode moves on by one byte on failure, so each bad byte gives one U+FFFD.
    if (cp < 0) out += kReplacement;
    else append_escaped(out, static_cast<char32_t>(cp));
  }
  return out;
}

}  // namespace vormel::dashboard
