// FOLHINHA's sheet: the month of the agenda's date as the calendar shows it, 50 columns
// of CP850 text from the frame's top-left corner, and where each day of the month sits.
#pragma once
#include <string>
#include <vector>

#include "core/date.h"

namespace vormel::office {

struct CalendarDay {
  int row = 0, col = 0;  // from the frame's corner
  int day = 0;
  bool sunday = false;
  bool selected = false;  // the shown date
};

struct CalendarSheet {
  static constexpr int kWidth = 50;
  std::vector<std::string> rows;  // the frame with the title, today and the days
  std::vector<CalendarDay> days;  // every day of the month, in order
};

// Day d of the month goes in cell d + (weekday of the 1st, Sunday = 1) - 1 of six weeks of
// seven days; a date other than today says how many days it is from today.
CalendarSheet calendar_sheet(const core::Date& shown, const core::Date& today);

}  // namespace vormel::office
