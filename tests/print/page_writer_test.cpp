/*
 * Tests PageWriter writing through a PrintChannel into a StringSink, with the bytes read back by
 * printed_text. The tests cover pieces placed by column, line counting and page room, filling a
 * template from record values, and the laser page setup.
 */
#include "print/page_writer.h"

#include <gtest/gtest.h>

#include "core/record.h"
#include "print/printed_pages.h"

namespace vormel::print {
namespace {

ProfileStrings plain() { return convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"); }

TEST(PageWriter, PlacesPiecesByColumnAndCountsLines) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter out(channel, plain());
  // Pieces go in column order, whatever their listed order. X at column 13 lands over the D of CD,
  // giving "CX".
  out.line({{10, "B"}, {0, "A"}, {12, "CD"}, {13, "X"}});  // a later piece over an earlier one
  out.blank();
  out.line("   C");
  EXPECT_EQ(out.QLIN(), 3);
  EXPECT_EQ(sink.text(), "A         B CX\r\n\r\n   C");
  // With three lines written, 57 more fit and 58 do not.
  EXPECT_FALSE(out.lacks_room(57));
  EXPECT_TRUE(out.lacks_room(58));
  out.end_page();
  EXPECT_EQ(out.QLIN(), 0);
  out.end_page();  // an empty page ejects nothing
  out.line("D");
  EXPECT_EQ(printed_text(sink.text()), (std::vector<std::vector<std::string>>{{"A         B CX", "", "   C"}, {"D"}}));
}

// Fields without a value, DATA and FALTA, print nothing. The amount picture right-aligns
// 1.234.567,50 in 14 characters from column 7, and a zero amount prints as 14 blanks.
TEST(PageWriter, FillsATemplateFromValues) {
  const PageTemplate page{
      {"Nome:", "Valor:                    Data:"},
      {{0, 6, "NOME", ""}, {1, 7, "VALOR", kAmount}, {1, 32, "DATA", "@D"}, {1, 40, "FALTA", ""}},
  };
  core::Record values;
  values.set_text("NOME", "ANA");
  values.set_number("VALOR", *core::Decimal::parse("1234567.5"));
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter out(channel, plain());
  out.block(page, values);
  EXPECT_EQ(printed_text(sink.text()),
            (std::vector<std::vector<std::string>>{{"Nome: ANA", "Valor:   1.234.567,50     Data:"}}));
  EXPECT_EQ(amount(core::Money{}), std::string(14, ' '));
}

TEST(PageWriter, LaserPagesStartWithMarginAndLength) {
  StringSink sink;
  PrintChannel channel(sink);
  // Only the laser writer's setup emits the margin and page-length strings; the plain writer's
  // setup adds nothing.
  PageWriter out(channel, plain(), true);
  out.page_setup();
  PageWriter plain_out(channel, plain(), false);
  plain_out.page_setup();
  EXPECT_EQ(sink.text(), std::string(kMARGEM) + std::string(kLIN72));
}

}  // namespace
}  // namespace vormel::print
