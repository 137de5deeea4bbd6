// FOLHINHA: the month calendar of the agenda. The keys move the agenda's date a day, a
// week or a month; End keeps the date shown, Enter keeps it and leaves, Esc or Space
// leave with the date last kept; F2 adds the month's birthdays.
#include "core/cp850_literal.h"
#include "office/agenda_calendar.h"
#include "office/calendar_sheet.h"
#include "screen/colour.h"
#include "shell/application.h"

namespace vormel::shell {

using core::Key;
using namespace core::literals;

namespace {

constexpr screen::Rect kPlace{4, 16, 21, 65};

}  // namespace

void Application::draw_calendar() {
  const office::CalendarSheet sheet = office::calendar_sheet(agenda_date_, g_.HOJE);
  screen::Grid& grid = con_.grid();
  const screen::Attr normal = screen::attr_of(screen::ACHACOR(ui_.colours.COR_TEL1));
  const screen::Attr alert = screen::attr_of(ui_.colours.CORATEN);
  const screen::Attr selected_sunday = screen::attr_of(ui_.colours.COR_2_CLI);
  for (size_t r = 0; r < sheet.rows.size(); ++r) grid.write(kPlace.top + int(r), kPlace.left, sheet.rows[r], normal);
  for (const office::CalendarDay& d : sheet.days) {
    if (!d.sunday && !d.selected) continue;
    const screen::Attr a = d.sunday && d.selected ? selected_sunday : alert;
    for (int i = 0; i < 2; ++i) grid.set_attr(kPlace.top + d.row, kPlace.left + d.col + i, a);
  }
}

void Application::FOLHINHA() {
  core::Date kept = agenda_date_;
  screen::Dialog& dialog = con_.show_dialog(kPlace, std::string("Calendário"_cp));
  dialog.status.emplace();
  dialog.status->add(std::string("Setas de direção muda o dia - PgUp/PgDn muda mês HOME=hoje END=atualiza data ESC=Sai"_cp));
  for (;;) {
    draw_calendar();
    const Key k = con_.read_key();
    if (k == Key(Key::Esc) || k == Key(' ')) {
      agenda_date_ = kept;
      break;
    }
    if (k == Key(Key::Enter)) break;
    if (k == Key(Key::End)) kept = agenda_date_;
    else if (k == Key(Key::F2)) NIVER_MES();
    else agenda_date_ = office::move_calendar(agenda_date_, g_.HOJE, k);
  }
  con_.close_dialog();
}

}  // namespace vormel::shell
