// Reads back the channel's bytes as a printer would print them: pages split at form feeds,
// lines at line feeds, a lone carriage return printing over the line, and the control strings
// of the profiles changing the width of what follows (compressed print, expanded print).
// The PDF is laid out from this, and the tests compare pages with it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vormel::print {

// Horizontal sizes in points (1/72 inch): a line printer prints 10 characters an inch in
// normal print and 17.1 in compressed print; expanded print doubles either.
inline constexpr double kNormalAdvance = 7.2;
inline constexpr double kCompressedAdvance = 72.0 / 17.125;

// Consecutive characters printed with one width, from one position of a line.
struct PrintedRun {
  int line = 0;
  double x = 0;        // points from the left edge of the printable area
  double advance = 0;  // points per character
  std::string text;    // CP850
};

struct PrintedPage {
  std::vector<PrintedRun> runs;
  int lines = 0;  // lines the page uses (the last line printed on, plus one)
};

std::vector<PrintedPage> read_printed_pages(std::string_view channel_bytes);

// The same pages as a grid of characters, one column a character whatever its width, what is
// printed over a blank showing through: how the tests read a printout.
std::vector<std::vector<std::string>> printed_text(std::string_view channel_bytes);

}  // namespace vormel::print
