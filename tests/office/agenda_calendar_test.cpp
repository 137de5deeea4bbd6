/*
 * Tests the agenda's calendar helpers: month lengths, how keys move the shown date, the default
 * user per terminal, a month's birthday notes and the taking of due alarms from a pending list.
 */
#include "office/agenda_calendar.h"

#include <gtest/gtest.h>

namespace vormel::office {
namespace {

using core::Date;
using core::Key;

// Dereferences the optional returned by from_ymd, so only valid dates may be given.
Date d(int y, int m, int day) { return *Date::from_ymd(y, m, day); }

TEST(AgendaCalendar, DaysOfTheMonth) {
  struct Case { int month, year, days; };
  // 1900 is a century not divisible by 400, so it is not a leap year; 2000 is divisible by 400, so
  // it is.
  for (Case c : std::vector<Case>{{2, 2016, 29}, {2, 2015, 28}, {2, 1900, 28}, {2, 2000, 29}, {4, 2016, 30},
                                  {11, 2016, 30}, {1, 2016, 31}, {12, 2015, 31}}) {
    EXPECT_EQ(VE_MES(c.month, c.year), c.days) << c.month << "/" << c.year;
  }
}

// Down and Up move a week, and PgDn and PgUp move a month, clamping the day to that month's end
// (January 31 gives February 29 in 2016 and 28 in 2015). Left and Right move a day across month
// and year ends, Home goes to today, and F5 leaves the date as it was.
TEST(AgendaCalendar, KeysMoveTheDate) {
  struct Case { Date from; uint32_t key; Date to; };
  const Date today = d(2016, 3, 15);
  for (const Case& c : std::vector<Case>{
           {d(2016, 1, 28), Key::Down, d(2016, 2, 4)},
           {d(2016, 3, 3), Key::Up, d(2016, 2, 25)},
           {d(2016, 1, 31), Key::PgDn, d(2016, 2, 29)},
           {d(2015, 1, 31), Key::PgDn, d(2015, 2, 28)},
           {d(2016, 3, 31), Key::PgUp, d(2016, 2, 29)},
           {d(2016, 1, 15), Key::PgUp, d(2015, 12, 15)},
           {d(2015, 12, 15), Key::PgDn, d(2016, 1, 15)},
           {d(2016, 2, 29), Key::Right, d(2016, 3, 1)},
           {d(2016, 3, 1), Key::Left, d(2016, 2, 29)},
           {d(2016, 12, 31), Key::Right, d(2017, 1, 1)},
           {d(2016, 1, 1), Key::Left, d(2015, 12, 31)},
           {d(2015, 3, 31), Key::PgUp, d(2015, 2, 28)},
           {d(2016, 7, 9), Key::Home, today},
           {d(2016, 7, 9), Key::F5, d(2016, 7, 9)},
       }) {
    EXPECT_EQ(move_calendar(c.from, today, Key(c.key)), c.to) << core::DTOC(c.from) << " key " << c.key;
  }
}

TEST(AgendaCalendar, DefaultUserCarriesTheTerminal) {
  // The terminal number is written with two digits, so 1 becomes 01.
  EXPECT_EQ(default_agenda_user(1), "USUARIO DO TERMINAL 01");
  EXPECT_EQ(default_agenda_user(42), "USUARIO DO TERMINAL 42");
}

TEST(AgendaCalendar, BirthdaysOfTheMonthOnlyAndLeapDayKept) {
  const std::vector<Client> clients{{"ANA", d(1970, 2, 10)},
                                    {"BETO", d(1980, 3, 10)},
                                    {"CAIO", d(1984, 2, 29)},
                                    {"SEM DATA", Date()}};
  // The March client and the undated client are skipped; the February 29 birthday is moved to the
  // 28th in a common year and stays on the 29th in 2016.
  auto common = birthday_notes(clients, 2, 2015);
  ASSERT_EQ(common.size(), 2u);
  EXPECT_EQ(common[0].day, d(2015, 2, 10));
  EXPECT_EQ(common[0].note, "Aniversario de ANA");
  EXPECT_EQ(common[1].day, d(2015, 2, 28));  // not lost in a common year
  auto leap = birthday_notes(clients, 2, 2016);
  ASSERT_EQ(leap.size(), 2u);
  EXPECT_EQ(leap[1].day, d(2016, 2, 29));
  EXPECT_TRUE(birthday_notes(clients, 5, 2016).empty());
}

TEST(AgendaCalendar, DueAlarmsAreTakenOnceAndLateOnesNotLost) {
  std::vector<Alarm> pending{{"1430", "reuniao"}, {"0915", "banco"}, {"1800", "casa"}};
  EXPECT_TRUE(take_due_alarms(pending, "0900").empty());
  // An alarm is due once its HHMM time is at or before now, so "1800" is taken at "1800". Due
  // alarms come back in pending order, not time order, and are removed from the list, so they are
  // raised only once.
  auto due = take_due_alarms(pending, "1431");  // no key at 14:30: still raised
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].note, "reuniao");
  EXPECT_EQ(due[1].note, "banco");
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_TRUE(take_due_alarms(pending, "1431").empty());
  EXPECT_EQ(take_due_alarms(pending, "1800").size(), 1u);
  EXPECT_TRUE(pending.empty());
}

}  // namespace
}  // namespace vormel::office
