#include "print/printed_pages.h"

#include <algorithm>

namespace vormel::print {
namespace {

// The printer's state while it reads the bytes of a page.
struct Head {
  int line = 0;
  int column = 0;  // characters printed since the carriage return (for the grid)
  double x = 0;    // points since the carriage return (for the PDF)
  bool compressed = false;
  bool expanded = false;
  double advance() const { return (compressed ? kCompressedAdvance : kNormalAdvance) * (expanded ? 2 : 1); }
};

// How many bytes an escape sequence takes, the ESC included. The profiles' strings and the
// laser pages use ESC A n (line spacing), ESC W n, ESC - n, ESC J n, ESC 3 n (one byte
// argument), the PCL forms ESC & l 0 E (ended by a capital letter) and two-byte commands
// (ESC E, ESC F, ESC @ ...).
std::size_t escape_length(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return bytes.size() - at;
  const char command = bytes[at + 1];
  switch (command) {
    case 'A': case 'W': case '-': case 'J': case '3': case 'Q': case 'l':
      return std::min<std::size_t>(3, bytes.size() - at);
    case '&': case '(': case ')': case '*': {
      std::size_t end = at + 2;
      if (end < bytes.size()) ++end;  // the group letter
      while (end < bytes.size() && !(bytes[end] >= 'A' && bytes[end] <= 'Z')) ++end;
      return std::min(end + 1, bytes.size()) - at;
    }
    default:
      return 2;
  }
}

// Walks the bytes and hands each printable character, with where it lands, to `put`; calls
// `new_page` at every form feed.
template <typename Put, typename NewPage>
void walk(std::string_view bytes, Put put, NewPage new_page) {
  Head head;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    switch (byte) {
      case '\r': head.column = 0; head.x = 0; ++i; continue;
      case '\n': ++head.line; head.expanded = false; ++i; continue;  // expanded print lasts a line
      case 0x0c:
        new_page();
        head.line = 0;
        head.column = 0;
        head.x = 0;
        ++i;
        continue;
      case 0x0f: head.compressed = true; ++i; continue;   // SI: compressed
      case 0x12: head.compressed = false; ++i; continue;  // DC2: back to normal
      case 0x0e: head.expanded = true; ++i; continue;     // SO: expanded
      case 0x14: head.expanded = false; ++i; continue;    // DC4: expanded off
      case 0x1b: i += escape_length(bytes, i); continue;
      default: break;
    }
    if (byte < 0x20 || byte == 0x7f) {  // other control bytes print nothing
      ++i;
      continue;
    }
    put(head, static_cast<char>(byte));
    ++head.column;
    head.x += head.advance();
    ++i;
  }
}

}  // namespace

std::vector<PrintedPage> read_printed_pages(std::string_view channel_bytes) {
  std::vector<PrintedPage> pages(1);
  walk(
      channel_bytes,
      [&](const Head& head, char byte) {
        PrintedPage& page = pages.back();
        page.lines = std::max(page.lines, head.line + 1);
        if (byte == ' ') return;
        if (!page.runs.empty()) {
          PrintedRun& last = page.runs.back();
          const double next_x = last.x + last.advance * static_cast<double>(last.text.size());
          if (last.line == head.line && last.advance == head.advance() && next_x == head.x) {
            last.text += byte;
            return;
          }
        }
        page.runs.push_back({head.line, head.x, head.advance(), std::string(1, byte)});
      },
      [&] { pages.emplace_back(); });
  // The form feed that ends the last sheet does not start another one.
  if (pages.size() > 1 && pages.back().runs.empty() && pages.back().lines <= 1) pages.pop_back();
  return pages;
}

std::vector<std::vector<std::string>> printed_text(std::string_view channel_bytes) {
  std::vector<std::vector<std::string>> pages(1);
  walk(
      channel_bytes,
      [&](const Head& head, char byte) {
        auto& lines = pages.back();
        if (static_cast<int>(lines.size()) <= head.line) lines.resize(static_cast<std::size_t>(head.line) + 1);
        std::string& line = lines[static_cast<std::size_t>(head.line)];
        const auto column = static_cast<std::size_t>(head.column);
        if (line.size() <= column) line.resize(column + 1, ' ');
        if (byte != ' ') line[column] = byte;
      },
      [&] { pages.emplace_back(); });
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

}  // namespace vormel::print
