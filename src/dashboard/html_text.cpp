#include "dashboard/html_text.h"

#include "core/cp850.h"

namespace vormel::dashboard {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Tab, line feed and carriage return are the only controls a page may hold as text.
bool allowed_in_page(char32_t cp) {
  if (cp == '\t' || cp == '\n' || cp == '\r') return true;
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
  if (allowed_in_page(cp)) append_code_point(out, cp);
  else out += kReplacement;
}

// The next code point of UTF-8 text, or -1 for a byte that does not start a valid one
// (overlong forms and surrogates included); `i` moves past what was read.
long next_code_point(std::string_view s, std::size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) { ++i; return c; }
  int extra;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
  else { ++i; return -1; }
  if (i + extra >= s.size()) { ++i; return -1; }  // cut short at the end
  for (int k = 1; k <= extra; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) { ++i; return -1; }
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return -1; }
  i += extra + 1;
  return static_cast<long>(cp);
}

}  // namespace

std::string html_text(std::string_view cp850_text) {
  std::string out;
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
    long cp = next_code_point(utf8_text, i);
    if (cp < 0) out += kReplacement;
    else append_escaped(out, static_cast<char32_t>(cp));
  }
  return out;
}

}  // namespace vormel::dashboard
