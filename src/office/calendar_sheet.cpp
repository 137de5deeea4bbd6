/*
 * Builds the calendar's text picture. The fixed frame is converted to CP850, and then the title,
 * today's line and each day's two digits are written over its blanks at fixed columns. The row and
 * column of each day are also kept in days, so the screen can mark Sundays and the selected day
 * without reading the text back.
 */
#include "office/calendar_sheet.h"

#include <cstdlib>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "office/agenda_calendar.h"

namespace vormel::office {

using namespace core::literals;

namespace {

// The frame as it shows (box lines of code page 850 once converted): title, today, the
// weekdays and six weeks, a line under each week but the last.
constexpr std::string_view kFrame[] = {
    "┌────────────────────────────────────────────────┐",
    "│                                                │",  // 1: the date and how far from today
    "├────────────────────────────────────────────────┤",
    "│                                                │",  // 3: "Data de Hoje"
    "├────────────────────────────────────────────────┤",
    "│ Dom.   Seg.   Ter.   Qua.   Qui.   Sex.   Sab. │",
    "│                                                │",  // 6: week 1 (then every other row)
    "├────────────────────────────────────────────────┤",
    "│                                                │",
    "├────────────────────────────────────────────────┤",
    "│                                                │",
    "├────────────────────────────────────────────────┤",
    "│                                                │",
    "├────────────────────────────────────────────────┤",
    "│                                                │",
    "├────────────────────────────────────────────────┤",
    "│                                                │",  // 16: week 6
    "└────────────────────────────────────────────────┘",
};
constexpr int kTitleRow = 1, kTodayRow = 3, kFirstWeekRow = 6;

// Overwrites in place, so the row keeps its width; the text must end before the right border.
void put(std::string& row, int col, const std::string& text) { row.replace(size_t(col), text.size(), text); }

// A zero gives two blanks; any other number is padded on the left to two characters.
std::string two_digits(int n) {  // "@z 99"
  return n == 0 ? "  " : core::pad_left(std::to_string(n), 2);
}

}  // namespace

CalendarSheet calendar_sheet(const core::Date& shown, const core::Date& today) {
  CalendarSheet sheet;
  for (std::string_view row : kFrame) sheet.rows.push_back(core::cp850::from_utf8(row));
  std::string& title = sheet.rows[kTitleRow];
  put(title, 2, two_digits(shown.day()));
  put(title, 5, "de");
  put(title, 9, core::TRAZ_MES(shown.month()));
  put(title, 19, "de");
  put(title, 22, std::to_string(shown.year()));
  if (shown != today) {
    // Positive when the shown date is after today. The count is written into the six blanks left
    // after "diferença de". One day in either direction takes "dia " and any other count takes
    // "dias".
    const int difference = shown - today;
    put(title, 27, std::string("diferença de      dia"_cp) + (std::abs(difference) == 1 ? " " : "s"));
    put(title, 40, core::pad_left(std::to_string(difference), 4));
  }
  put(sheet.rows[kTodayRow], 2, "Data de Hoje");
  put(sheet.rows[kTodayRow], 16, core::DTOC(today));

  // Weekday of the 1st with Sunday as 1, so a month starting on Sunday begins in cell 0.
  const int first = core::Date::from_ymd(shown.year(), shown.month(), 1)->weekday();
  for (int day = 1; day <= VE_MES(shown.month(), shown.year()); ++day) {
    // Zero-based cell of the six-by-seven grid. With the 1st on a Tuesday (weekday 3), day 1 lands
    // in cell 2. Day 30 lands in cell 31, which is week 4, weekday 3, column 3 + 7·3 = 24 and row
    // 6 + 2·4 = 14.
    const int cell = day + first - 2;  // from 0
    const int week = cell / 7, weekday = cell % 7;
    CalendarDay d{kFirstWeekRow + 2 * week, 3 + 7 * weekday, day, weekday == 0, day == shown.day()};
    put(sheet.rows[size_t(d.row)], d.col, two_digits(day));
    sheet.days.push_back(d);
  }
  return sheet;
}

}  // namespace vormel::office
