/*
 * Tests the month sheet drawn by calendar_sheet: where each day number sits in the text rows, what
 * the title row says about the distance to today, and which day is marked as selected.
 */
#include "office/calendar_sheet.h"

#include <gtest/gtest.h>

#include "core/cp850.h"

namespace vormel::office {
namespace {

using core::Date;

Date d(int y, int m, int day) { return *Date::from_ymd(y, m, day); }

// The sheet rows hold CP850 text; converting them to UTF-8 lets them match the box-drawing and
// accented literals below.
std::string utf8(const std::string& cp850) { return core::cp850::to_utf8(cp850); }

TEST(CalendarSheet, DaysSitUnderTheirWeekdays) {
  struct Case { Date shown; int day, week, weekday; };  // week 1-6, weekday 1 = Sunday
  // Week w is drawn on row 6 + 2(w-1) and weekday k at column 3 + 7(k-1), so Sunday January 31,
  // 2016, in week 6, sits at row 16, column 3.
  for (const Case& c : std::vector<Case>{{d(2016, 1, 10), 1, 1, 6},     // a Friday
                                         {d(2016, 1, 10), 31, 6, 1},    // a Sunday in week 6
                                         {d(2016, 10, 3), 1, 1, 7},     // a month starting on Saturday...
                                         {d(2016, 10, 3), 31, 6, 2},    // ...reaches week 6
                                         {d(2015, 2, 3), 28, 4, 7},     // 2015-02 starts on Sunday: four weeks
                                         {d(2016, 2, 3), 29, 5, 2}}) {
    const CalendarSheet sheet = calendar_sheet(c.shown, c.shown);
    const CalendarDay& at = sheet.days[size_t(c.day - 1)];
    SCOPED_TRACE(core::DTOC(c.shown) + " day " + std::to_string(c.day));
    EXPECT_EQ(at.row, 6 + 2 * (c.week - 1));
    EXPECT_EQ(at.col, 3 + 7 * (c.weekday - 1));
    EXPECT_EQ(at.sunday, c.weekday == 1);
    // A day number fills two columns and takes a leading blank below 10.
    EXPECT_EQ(sheet.rows[size_t(at.row)].substr(size_t(at.col), 2), (c.day < 10 ? " " : "") + std::to_string(c.day));
  }
  // days has one entry for each day of the month.
  EXPECT_EQ(calendar_sheet(d(2016, 2, 3), d(2016, 2, 3)).days.size(), 29u);
}

TEST(CalendarSheet, TitleSaysHowFarTheDateIsFromToday) {
  struct Case { Date shown, today; const char* title; };
  for (const Case& c : std::vector<Case>{
           {d(2016, 2, 29), d(2016, 2, 29), "│ 29 de  Fevereiro de 2016                       │"},
           {d(2016, 3, 2), d(2016, 2, 29), "│  2 de  Marco     de 2016 diferença de    2 dias│"},
           {d(2016, 3, 1), d(2016, 2, 29), "│  1 de  Marco     de 2016 diferença de    1 dia │"},
           {d(2016, 2, 19), d(2016, 2, 29), "│ 19 de  Fevereiro de 2016 diferença de  -10 dias│"}}) {
    const CalendarSheet sheet = calendar_sheet(c.shown, c.today);
    EXPECT_EQ(utf8(sheet.rows[1]), c.title);
    EXPECT_EQ(sheet.rows[3].substr(1, 25), " Data de Hoje  " + core::DTOC(c.today));
    for (const auto& row : sheet.rows) EXPECT_EQ(row.size(), size_t(CalendarSheet::kWidth));
  }
}

TEST(CalendarSheet, OnlyTheShownDayIsSelected) {
  const CalendarSheet sheet = calendar_sheet(d(2016, 4, 15), d(2016, 4, 1));
  int selected = 0;
  // Day 1, today, is not selected; if it were, the sum would be 16.
  for (const auto& day : sheet.days) selected += day.selected ? day.day : 0;
  EXPECT_EQ(selected, 15);
}

}  // namespace
}  // namespace vormel::office
