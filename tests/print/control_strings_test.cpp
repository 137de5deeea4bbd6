#include "print/control_strings.h"

#include <gtest/gtest.h>

namespace vormel::print {
namespace {

TEST(MONTASTRG, TurnsTheProfilesNotationIntoBytes) {
  struct Case {
    const char* notation;
    std::string bytes;
    bool laser;
  };
  const Case cases[] = {
      {"<015>", "\x0f", false},
      {"<027>A", "\x1b" "A", false},
      {"<ESC>E", "\x1b" "E", false},
      {"<esc>E", "\x1b" "E", false},
      {"<027>E", "\x1b" "E", false},
      {"<abc>", std::string(1, '\0'), false},
      {"  texto livre  ", "texto livre", false},
      {"<015>          ", "\x0f", false},  // the field's padding
      {"<027>(s16.66H", "\x1b(s16.66H", false},
      // the marker of a laser printer: remembered, never sent to the printer
      {"<###><027>&l1O", "\x1b&l1O", true},
      // a "<" that a token produced is not read again
      {"<060>015>", "<015>", false},
      // a "<" that opens no token of three characters stays as written, and eats nothing
      {"<12>X", "<12>X", false},
      {"A<01", "A<01", false},
      // no byte above 255
      {"<300>", "<300>", false},
      {"<255><000>", std::string("\xff") + '\0', false},
  };
  for (const Case& test : cases) {
    const ControlString converted = MONTASTRG(test.notation);
    EXPECT_EQ(converted.bytes, test.bytes) << test.notation;
    EXPECT_EQ(converted.laser, test.laser) << test.notation;
  }
}

TEST(MONTASTRG, TheDefaultProfileGivesItsFiveStrings) {
  const ProfileStrings strings = convert_profile("<018>", "<015>", "<027>A", "<014>//<020>");
  EXPECT_EQ(strings.normal, "\x12");
  EXPECT_EQ(strings.compressed, "\x0f");
  EXPECT_EQ(strings.line_advance, "\x1b" "A");
  EXPECT_EQ(strings.expanded_on, "\x0e");
  EXPECT_EQ(strings.expanded_off, "\x14");
  EXPECT_FALSE(strings.laser);

  const ProfileStrings without_off = convert_profile("<018>", "<###><015>", "", "<014>");
  EXPECT_EQ(without_off.expanded_on, "\x0e");
  EXPECT_EQ(without_off.expanded_off, "");
  EXPECT_TRUE(without_off.laser);
}

}  // namespace
}  // namespace vormel::print
