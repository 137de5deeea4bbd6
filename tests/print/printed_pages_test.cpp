/*
 * Tests the reader that turns channel bytes back into sheets, as a printer would show them.
 * printed_text gives each sheet's lines of plain text. read_printed_pages gives runs of text with
 * line, horizontal position and character advance, so compressed and expanded print keep their
 * widths.
 */
#include "print/printed_pages.h"

#include <gtest/gtest.h>

namespace vormel::print {
namespace {

using Pages = std::vector<std::vector<std::string>>;

TEST(PrintedPages, ReadsTheChannelAsAPrinterPrintsIt) {
  struct Case {
    const char* name;
    std::string bytes;
    Pages pages;
  };
  const Case cases[] = {
      {"lines and columns", "AB\r\n  C", {{"AB", "  C"}}},
      {"a form feed starts a sheet; the last one starts none", "A\x0c\rB\x0c\r", {{"A"}, {"B"}}},
      {"printed over: what is printed shows through the blanks", "A   E\r B C", {{"AB CE"}}},
      {"control strings and escapes print nothing", "\x0f" "A\x12\x1b" "A\x08" "B\x1b&l74P" "C\x0e" "D\x14", {{"ABCD"}}},
      {"blank lines keep their place", "A\r\n\r\n\r\nB", {{"A", "", "", "B"}}},
  };
  for (const Case& test : cases) EXPECT_EQ(printed_text(test.bytes), test.pages) << test.name;
}

TEST(PrintedPages, CompressedAndExpandedPrintTakeTheirWidths) {
  const auto pages = read_printed_pages("AB\x0f" "CD\x12\r\n\x0e" "E\r\n  F");
  ASSERT_EQ(pages.size(), 1u);
  const auto& runs = pages[0].runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "AB");
  // The compressed run starts after two characters of normal width.
  EXPECT_DOUBLE_EQ(runs[1].x, 2 * kNormalAdvance);
  EXPECT_DOUBLE_EQ(runs[1].advance, kCompressedAdvance);
  EXPECT_EQ(runs[1].text, "CD");
  EXPECT_DOUBLE_EQ(runs[2].advance, 2 * kNormalAdvance);  // expanded
  EXPECT_EQ(runs[3].line, 2);                              // expanded print ends with its line
  EXPECT_DOUBLE_EQ(runs[3].x, 2 * kNormalAdvance);
  EXPECT_DOUBLE_EQ(runs[3].advance, kNormalAdvance);
  // Three lines: the first holding AB and CD, then E, then F.
  EXPECT_EQ(pages[0].lines, 3);
}

}  // namespace
}  // namespace vormel::print
