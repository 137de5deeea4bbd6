// The agenda's arithmetic, free of the screen: moving the calendar's date with the
// keys, the birthday notes of a month and the alarms that are due.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/keys.h"

namespace vormel::office {

// Days of the month; February follows the whole Gregorian rule (1900 and 2100 are
// not leap years).
int VE_MES(int month, int year);

// The calendar's keys: Home today; PgUp / PgDn the previous / next month (the day cut
// to the month's last day); Right / Left one day; Down / Up one week. Any other key
// leaves the date as it is.
core::Date move_calendar(const core::Date& current, const core::Date& today, core::Key key);

// The agenda user of a terminal when none was typed.
std::string default_agenda_user(int terminal);

struct Client {
  std::string name;
  core::Date birth;
};

struct BirthdayNote {
  core::Date day;
  std::string note;  // "Aniversario de " + name
};

// One note for each client born in that month, on that day of the given year. A client
// born on 29 February is remembered on the 28th in a common year rather than skipped.
std::vector<BirthdayNote> birthday_notes(const std::vector<Client>& clients, int month, int year);

// Times are four digits HHMM.
struct Alarm {
  std::string time;
  std::string note;
};

// The alarms whose time has come by `now` (HHMM): taken out of `pending` in the order
// they were kept. An alarm whose minute went by with no key pressed is still raised
// later rather than lost.
std::vector<Alarm> take_due_alarms(std::vector<Alarm>& pending, const std::string& now);

}  // namespace vormel::office
