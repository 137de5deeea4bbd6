// AGENDE: command 14, the agenda of the agenda user (NOMEAG). A window over the whole
// screen whose own menu bar runs the agenda's functions (MARCAEVENTO); the notes are
// edited in lists of the item editor, and the alarm list is made again after each.
#include <cstdio>
#include <cstdlib>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/sections_agenda.h"
#include "office/agenda_calendar.h"
#include "screen/colour.h"
#include "screen/message_box.h"
#include "shell/application.h"
#include "shell/settings.h"

namespace vormel::shell {

using core::Date;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }
constexpr int kAgenda = 72;
// The whole table is held while the old notes go: another terminal's hold is waited for
// this long before giving up.
constexpr int kDeleteWait = 5;

}  // namespace

std::string Application::agenda_user() const { return core::pad_right(g_.NOMEAG, 22); }

std::string Application::time_now_hhmm() const {
  const std::string t = con_.clock().time_text();
  return t.substr(0, 2) + t.substr(3, 2);
}

void Application::draw_agenda_window() {
  screen::ENCHETELA(ui_, ' ', ui_.colours.COR_ENCH_C);
  con_.grid().write(0, 0, core::pad_center("Agenda - " + core::trim(g_.NOMEAG), screen::Grid::kCols), 0x1F);
}

void Application::AGENDE() {
  if (agenda_date_.is_empty()) agenda_date_ = g_.HOJE;
  if (core::trim(g_.NOMEAG).empty()) g_.NOMEAG = office::default_agenda_user(std::atoi(g_.NUSU.c_str()));
  storage::QuietOpens quiet(db_);
  if (!db_.ABERTURA(kAgenda)) return;
  // The window takes the screen and the bar; both come back as they were.
  const screen::Snapshot under = con_.grid().save(screen::Rect{0, 0, screen::Grid::kRows - 1, screen::Grid::kCols - 1});
  const screen::Menu main_menu = con_.menu();
  const std::string status = con_.status_message();
  draw_agenda_window();
  screen::Menu& m = con_.menu();
  m = screen::Menu();
  // One pull-down: the six captions side by side are wider than the bar.
  m.sub_menu("&Agenda");
  m.item("&Marca um evento", [this] { MARCAEVENTO(1); });
  m.item(s("&Agenda com horário"_cp), [this] { MARCAEVENTO(2); });
  m.item(s("&Cria ou escolhe usuário"_cp), [this] { MARCAEVENTO(3); });
  m.item("&Lista todos eventos", [this] { MARCAEVENTO(4); });
  m.item("&Exclui eventos", [this] { MARCAEVENTO(5); });
  m.separator();
  m.item("&Sair", [this] { con_.push_key(Key(Key::Esc)); });
  m.end_menu();
  con_.status_text("");
  con_.run_menu(0);
  while (con_.read_key() != Key(Key::Esc)) {
  }
  con_.menu() = main_menu;
  con_.grid().restore(under);
  con_.status_text(status);
  db_.close_area(kAgenda);
}

void Application::MARCAEVENTO(int function) {
  db_.select(kAgenda);
  entry::AgendaView view{agenda_user(), agenda_date_, [this] { return time_now_hhmm(); }, [this] { NIVER_MES(); }};
  entry::EditContext context;
  switch (function) {
    case 1:
      // The day's notes again and again: F1 moves the day with the calendar, Esc leaves.
      for (;;) {
        view.day = agenda_date_;
        const Key k = entry::EDITA(ui_, db_, entry::agenda_day_section(view, false), context);
        if (k == Key(Key::F1)) FOLHINHA();
        else if (k == Key(Key::Esc) || k == Key()) break;
      }
      break;
    case 2:
      if (entry::EDITA(ui_, db_, entry::agenda_day_section(view, true), context) == Key(Key::F1)) FOLHINHA();
      break;
    case 3: agenda_user_box(); break;
    case 4: entry::EDITA(ui_, db_, entry::agenda_list_section(view), context); break;
    case 5: agenda_delete_before(); break;
    default: break;
  }
  db_.select(kAgenda);
  db_.area(kAgenda).set_order(1);
  db_.area(kAgenda).go_top();
  load_alarms();
  draw_agenda_window();
}

void Application::agenda_user_box() {
  // Typing replaces the name shown; Enter on it keeps it; emptied, the terminal's own
  // user comes back; Esc changes nothing.
  Value name(agenda_user());
  screen::MENS(ui_, 4, "Informe o nome do Usuario", screen::MensArgs::input(15, screen::Col(18), &name, "@!K", 22));
  if (con_.last_key() == Key(Key::Esc)) return;
  const std::string typed = core::trim(std::get<std::string>(name));
  g_.NOMEAG = typed.empty() ? office::default_agenda_user(std::atoi(g_.NUSU.c_str())) : typed;
  write_config(db_, g_, {"NOMEAG"});
}

void Application::agenda_delete_before() {
  if (!screen::AVISOSN(ui_, "Exclui compromissos anteriores ao dia " + core::DTOC(agenda_date_) + "?", 1).yes) return;
  db_.select(kAgenda);
  // A hold another terminal keeps past the wait is told by FIL_LOCK; nothing is deleted.
  if (!db_.FIL_LOCK(kDeleteWait)) return;
  storage::WorkArea& agenda = db_.area(kAgenda);
  const std::string user = agenda_user();
  int count = 0;
  for (agenda.go_top(); !agenda.eof(); agenda.skip()) {
    if (agenda.text("NOMEAG") != user || std::get<Date>(agenda.get("DATAG")) >= agenda_date_) continue;
    agenda.erase();
    ++count;
  }
  agenda.unlock();
  const std::string p = count == 1 ? "" : "S";
  screen::AVISOSN(ui_, count == 0 ? std::string("Sem compromissos anteriores a essa data")
                                  : "Excluido" + p + " " + core::STR(count, 3) + " compromisso" + p, 0);
}

}  // namespace vormel::shell
