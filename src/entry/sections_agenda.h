// The agenda's lists (command 14): the notes of the agenda user on the agenda's day (48,
// one column), the same with their times (49, the alarms of the day) and every note of
// the user (50, ordered by note or by date with F1 and F2).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/date.h"
#include "entry/item_editor.h"

namespace vormel::entry {

// What the lists show and give a row added there.
struct AgendaView {
  std::string user;                  // NOMEAG as stored (22 wide)
  core::Date day;                    // DATCALEN
  std::function<std::string()> now;  // the time now, "HHMM"
  std::function<void()> birthdays;   // F2: NIVER_MES
};

// 48 ("Compromissos", `timed` false) and 49 ("Compromissos com dia e hora", `timed`
// true). F1 ends the list with F1 (the shell opens the calendar); F2 adds the month's
// birthdays and shows the list again. A row added belongs to the user and the day, with
// the time now; in 49 it rings (AVISAG), at the time typed or else now.
Section agenda_day_section(const AgendaView& view, bool timed);
// 50 ("Relacao do Compromissos "): F1 orders by note, F2 by date and time.
Section agenda_list_section(const AgendaView& view);

// A time as the agenda keeps it: four digits HHMM of a real hour and minute.
bool valid_agenda_time(std::string_view hhmm);

}  // namespace vormel::entry
