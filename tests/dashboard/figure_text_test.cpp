#include "dashboard/figure_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "dashboard/html_text.h"

namespace {

using vormel::core::Money;
using namespace vormel::dashboard;

TEST(FigureText, AmountsInTheBrazilianForm) {
  struct Case { long long cents; const char* text; };
  for (const auto& c : {Case{0, "0,00"}, Case{5, "0,05"}, Case{-5, "-0,05"}, Case{123456, "1.234,56"},
                        Case{-100000000, "-1.000.000,00"}, Case{99999, "999,99"},
                        Case{LLONG_MIN, "-92.233.720.368.547.758,08"}})
    EXPECT_EQ(amount_text(Money::from_units(c.cents)), c.text) << c.cents;
}

TEST(FigureText, CountsHoursAndCpfs) {
  EXPECT_EQ(count_text(0), "0");
  EXPECT_EQ(count_text(999), "999");
  EXPECT_EQ(count_text(10000), "10.000");
  EXPECT_EQ(count_text(-1234567), "-1.234.567");

  EXPECT_EQ(hours_text(0), "0:00");
  EXPECT_EQ(hours_text(59), "0:00");
  EXPECT_EQ(hours_text(3600 * 125 + 7 * 60 + 59), "125:07");  // past a day, no wrap

  EXPECT_EQ(cpf_text("12345678909"), "123.456.789-09");
  EXPECT_EQ(cpf_text("1234567890"), "1234567890");   // not a CPF: shown as it is
  EXPECT_EQ(cpf_text("1234567890A"), "1234567890A");
}

TEST(HtmlText, MarkupAndQuotesShowAsText) {
  struct Case { const char* in; const char* out; };
  for (const auto& c : {Case{"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
                        Case{"A & B \"C\" 'D'", "A &amp; B &quot;C&quot; &#39;D&#39;"},
                        Case{"&amp;", "&amp;amp;"}}) {
    EXPECT_EQ(html_text(c.in), c.out);
    EXPECT_EQ(html_utf8(c.in), c.out);
  }
}

TEST(HtmlText, Cp850AccentsBecomeUtf8) {
  EXPECT_EQ(html_text("JO\xC7O CONCEI\x80\xC7O"), "JOÃO CONCEIÇÃO");
  EXPECT_EQ(html_text("Jos\x82 <a>"), "José &lt;a&gt;");
}

// Bytes no page may hold become U+FFFD; tab, line feed and carriage return stay.
TEST(HtmlText, UnsafeBytesAreReplaced) {
  const std::string bad = "\xEF\xBF\xBD";
  EXPECT_EQ(html_text(std::string("A\0B", 3)), "A" + bad + "B");
  EXPECT_EQ(html_text("a\tb\nc"), "a\tb\nc");
  EXPECT_EQ(html_text("a\x0C" "b"), "a♀b");  // other low bytes show their glyphs, as on screen
  EXPECT_EQ(html_utf8("pasta/\xE7\xE3o/"), "pasta/" + bad + bad + "o/");  // Latin-1 bytes
  EXPECT_EQ(html_utf8("a\xC3"), "a" + bad);                               // cut short
  EXPECT_EQ(html_utf8("\xC0\xBC"), bad + bad);                            // overlong "<"
  EXPECT_EQ(html_utf8("\xED\xA0\x80"), bad + bad + bad);                  // a surrogate
  EXPECT_EQ(html_utf8("a\x01" "b\xC2\x85"), "a" + bad + "b" + bad);       // C0 and C1 controls
  EXPECT_EQ(html_utf8("ação ✓"), "ação ✓");
}

}  // namespace
