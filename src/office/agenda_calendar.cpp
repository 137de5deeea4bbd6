/*
 * Works out the agenda's date arithmetic with no screen involved. VE_MES gives a month's length,
 * which both the month moves of move_calendar and birthday_notes use to cut a day to the month's
 * end. take_due_alarms splits the pending list in place, so the caller keeps only the alarms still
 * ahead.
 */
#include "office/agenda_calendar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vormel::office {

int VE_MES(int month, int year) {
  switch (month) {
    case 2: return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
  }
}

namespace {

// Wraps the month by one step only, which is enough for the one-month moves; day 31 moved into
// month 4 becomes the 30th. If the date still cannot be built, the starting date comes back
// unchanged.
core::Date same_day_in_month(const core::Date& from, int month, int year) {
  if (month < 1) { month = 12; --year; }
  if (month > 12) { month = 1; ++year; }
  const int day = std::min(from.day(), VE_MES(month, year));
  return core::Date::from_ymd(year, month, day).value_or(from);
}

}  // namespace

core::Date move_calendar(const core::Date& current, const core::Date& today, core::Key key) {
  // Days and weeks cross into the next or previous month the way a wall calendar does.
  switch (key.code) {
    case core::Key::Home: return today;
    case core::Key::PgUp: return same_day_in_month(current, current.month() - 1, current.year());
    case core::Key::PgDn: return same_day_in_month(current, current.month() + 1, current.year());
    case core::Key::Right: return current + 1;
    case core::Key::Left: return current - 1;
    case core::Key::Down: return current + 7;
    case core::Key::Up: return current - 7;
    default: return current;
  }
}

std::string default_agenda_user(int terminal) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", terminal);
  return std::string("USUARIO DO TERMINAL ") + number;
}

std::vector<BirthdayNote> birthday_notes(const std::vector<Client>& clients, int month, int year) {
  std::vector<BirthdayNote> notes;
  for (const Client& client : clients) {
    if (client.birth.is_empty() || client.birth.month() != month) continue;
    const int day = std::min(client.birth.day(), VE_MES(month, year));
    if (auto date = core::Date::from_ymd(year, month, day)) notes.push_back({*date, "Aniversario de " + client.name});
  }
  return notes;
}

std::vector<Alarm> take_due_alarms(std::vector<Alarm>& pending, const std::string& now) {
  // atoi reads "0930" as 930, so HHMM strings compare in time order within one day; an alarm at or
  // before now is due.
  const int minute = std::atoi(now.c_str());
  std::vector<Alarm> due;
  auto not_due = [&](const Alarm& a) { return std::atoi(a.time.c_str()) > minute; };
  // stable_partition puts the not-due alarms in front and the due ones after, each group in its
  // kept order, so the tail can be copied out and then erased.
  auto split = std::stable_partition(pending.begin(), pending.end(), not_due);
  due.assign(split, pending.end());
  pending.erase(split, pending.end());
  return due;
}

}  // namespace vormel::office
