/*
 * Checks the agenda sections. valid_agenda_time accepts only four digits that make an hour from 00
 * to 23 and a minute from 00 to 59. The day and list sections build headings from the view's user,
 * trimmed, and its date, leave F1 and F2 to the list itself, and allow Del.
 */
#include "entry/sections_agenda.h"

#include <gtest/gtest.h>

namespace vormel::entry {
namespace {

TEST(AgendaSections, TimesAreFourDigitsOfARealHourAndMinute) {
  struct Case { const char* text; bool ok; };
  // 2400 fails on the hour and 1260 on the minute; a blank, three digits, a colon, an empty text
  // or a letter fail on form.
  for (const Case& c : std::vector<Case>{{"0000", true}, {"0930", true}, {"2359", true}, {"1430", true},
                                         {"2400", false}, {"2575", false}, {"1260", false}, {" 930", false},
                                         {"930", false}, {"09:30", false}, {"", false}, {"12a0", false}}) {
    EXPECT_EQ(valid_agenda_time(c.text), c.ok) << '"' << c.text << '"';
  }
}

TEST(AgendaSections, HeadingsCarryTheUserTrimmedAndF1F2AreTheListsOwn) {
  // The user is padded with blanks so the headings show that the name is trimmed.
  const AgendaView view{"BRUNO                 ", *core::Date::from_ymd(2016, 4, 15), [] { return std::string("0900"); }, {}};
  const Section day = agenda_day_section(view, false);
  ASSERT_EQ(day.columns.size(), 1u);
  EXPECT_EQ(day.columns[0].heading, "Compromissos - BRUNO em 15/04/2016 Sexta feira");
  const Section timed = agenda_day_section(view, true);
  ASSERT_EQ(timed.columns.size(), 2u);
  EXPECT_EQ(timed.columns[0].field, "HORAG");
  const Section all = agenda_list_section(view);
  ASSERT_EQ(all.columns.size(), 3u);
  EXPECT_EQ(all.columns[2].heading, "Compromissos - BRUNO");
  // F1 and F2 are the lists' own, never an end of the list; Del deletes a note.
  for (const Section* s : {&day, &timed, &all}) {
    EXPECT_EQ(s->keys.function_keys, EndKeys::None) << s->number;
    EXPECT_TRUE(s->keys.del) << s->number;
    EXPECT_TRUE(s->owns_key(core::Key(core::Key::F1)) && s->owns_key(core::Key(core::Key::F2))) << s->number;
  }
}

}  // namespace
}  // namespace vormel::entry
