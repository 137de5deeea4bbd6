// AGENDE: command 14, the agenda of the agenda user. The day's notes are shown in a box
// whose buttons run the agenda's functions; the calendar moves the agenda's date.
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/cp850.h"
#include "core/text.h"
#include "entry/form_env.h"
#include "office/agenda_calendar.h"
#include "screen/colour.h"
#include "screen/message_box.h"
#include "shell/application.h"
#include "shell/settings.h"
#include "storage/paths.h"

namespace vormel::shell {

using core::Date;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }
constexpr int kAgenda = 72;

std::string hhmm(const std::string& clock_text) { return clock_text.substr(0, 2) + clock_text.substr(3, 2); }

// A number right-aligned in `width` columns.
std::string number(int n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, n);
  return text;
}

// A typed time: four digits of a real hour and minute.
bool valid_time(const std::string& time) {
  if (time.size() != 4 || time.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::atoi(time.substr(0, 2).c_str()) < 24 && std::atoi(time.substr(2, 2).c_str()) < 60;
}

}  // namespace

void Application::AGENDE() {
  if (agenda_date_.is_empty()) agenda_date_ = g_.HOJE;
  if (core::trim(g_.NOMEAG).empty()) g_.NOMEAG = office::default_agenda_user(std::atoi(g_.NUSU.c_str()));
  for (;;) {
    if (!db_.ABERTURA(kAgenda)) return;
    storage::WorkArea& agenda = db_.area(kAgenda);
    const std::string user = core::pad_right(g_.NOMEAG, 22);
    std::vector<std::string> lines{"Compromissos - " + core::trim(g_.NOMEAG) + " em " + core::DTOC(agenda_date_) + " " +
                                   core::DIA_SEMANA(agenda_date_)};
    agenda.set_order(1);
    for (bool found = agenda.seek(user); found && !agenda.eof() && agenda.text("NOMEAG") == user; agenda.skip()) {
      if (std::get<Date>(agenda.get("DATAG")) != agenda_date_) continue;
      const std::string time = agenda.text("HORAG");
      const std::string shown = time.substr(0, 2) + ":" + time.substr(2, 2);
      lines.push_back(shown + (std::get<bool>(agenda.get("AVISAG")) ? " * " : "   ") + core::trim(agenda.text("ANOTAG")));
    }
    if (lines.size() == 1) lines.push_back("Sem compromissos nesse dia");
    db_.close_area(kAgenda);
    // Esc leaves like "Sair".
    const int button = screen::MSGALERT(
        con_, lines, {"Evento", s("Horário"_cp), s("Usuário"_cp), s("Calendário"_cp), "Aniver.", "Exclui", "Sair"},
        ui_.colours.COR_ENCH_C, "Agenda - " + core::trim(g_.NOMEAG), true);
    switch (button) {
      case 1: agenda_add(false); break;
      case 2: agenda_add(true); break;
      case 3: {
        Value name(std::string(22, ' '));  // empty: the terminal's own user
        screen::MENS(ui_, 4, "Informe o nome do Usuario", screen::MensArgs::input(15, screen::Col(18), &name, "@!", 22));
        const std::string typed = core::trim(std::get<std::string>(name));
        g_.NOMEAG = typed.empty() ? office::default_agenda_user(std::atoi(g_.NUSU.c_str())) : typed;
        write_config(db_, g_, {"NOMEAG"});
        break;
      }
      case 4: agenda_calendar(); break;
      case 5: agenda_birthdays(); break;
      case 6: agenda_delete_before(); break;
      default: load_alarms(); return;
    }
    load_alarms();
  }
}

void Application::agenda_add(bool timed) {
  // A timed note rings on its day at its minute; an untimed one takes the current time.
  std::string time = hhmm(con_.clock().time_text());
  if (timed) {
    Value typed(std::string(4, ' '));
    auto args = screen::MensArgs::input(15, screen::Col(18), &typed, "@R 99:99", 4);
    args.valid = [](const Value& v) {
      const std::string t = core::trim(std::get<std::string>(v));
      return t.empty() || valid_time(t);
    };
    screen::MENS(ui_, 4, "Hora do compromisso", args);
    if (con_.last_key() == Key(Key::Esc)) return;  // Esc gives the note up
    const std::string t = core::trim(std::get<std::string>(typed));
    if (!t.empty()) time = t;
  }
  Value note(std::string(60, ' '));
  screen::MENS(ui_, 4, "Compromisso", screen::MensArgs::input(16, screen::Col(2), &note, "@S50", 60));
  if (core::trim(std::get<std::string>(note)).empty()) return;
  if (!db_.ABERTURA(kAgenda)) return;
  db_.select(kAgenda);
  if (db_.ADD_REC(1, {{"NOMEAG", core::pad_right(g_.NOMEAG, 22)},
                      {"HORAG", time},
                      {"ANOTAG", std::get<std::string>(note)},
                      {"DATAG", agenda_date_},
                      {"AVISAG", timed}}))
    db_.area(kAgenda).unlock();
  db_.close_area(kAgenda);
}

void Application::agenda_calendar() {
  // FOLHINHA: the month of the agenda's date, the day highlighted; the keys move it.
  const Date before = agenda_date_;
  for (;;) {
    const Date d = agenda_date_;
    const Date first = *Date::from_ymd(d.year(), d.month(), 1);
    std::vector<std::string> lines{number(d.day(), 2) + " de " + core::TRAZ_MES(d.month()) + " de " +
                                       std::to_string(d.year()),
                                   " Dom. Seg. Ter. Qua. Qui. Sex. Sab."};
    std::string week;
    for (int cell = 1; cell < first.weekday(); ++cell) week += "     ";
    for (int day = 1; day <= office::VE_MES(d.month(), d.year()); ++day) {
      const std::string shown = number(day, 2);
      week += day == d.day() ? "[" + shown + "] " : " " + shown + "  ";
      if ((day + first.weekday() - 1) % 7 == 0) lines.push_back(week), week.clear();
    }
    if (!week.empty()) lines.push_back(week);
    if (d != g_.HOJE) {
      const int days = std::abs(d - g_.HOJE);
      lines.push_back(s("diferença de "_cp) + std::to_string(days) + " dia" + (days == 1 ? "" : "s"));
    }
    con_.status_text(s("Setas de direção muda o dia - PgUp/PgDn muda o mês - Home hoje"_cp));
    screen::MENS(ui_, 3, "", {});
    screen::FECHAJAN(ui_, 10);
    auto& dlg = con_.show_dialog(screen::Rect{4, 20, 6 + int(lines.size()), 60}, s("Calendário"_cp));
    (void)dlg;
    const screen::Attr attr = screen::attr_of(screen::ACHACOR(ui_.colours.COR_TEL1));
    for (size_t i = 0; i < lines.size(); ++i) con_.grid().write(5 + int(i), 22, core::pad_right(lines[i], 37), attr);
    const Key key = con_.read_key();
    con_.close_dialog();
    if (key == Key::Esc || key == Key(' ')) { agenda_date_ = before; return; }
    if (key == Key::Enter) return;
    agenda_date_ = office::move_calendar(agenda_date_, g_.HOJE, key);
  }
}

void Application::agenda_birthdays() {
  // NIVER_MES: the clients of every listed folder born in the agenda's month.
  std::vector<std::string> folders;
  storage::WorkArea& list = db_.area(50);
  if (list.used())
    for (list.go_top(); !list.eof(); list.skip()) {
      const std::string folder = core::trim(list.text("DIRETOR"));
      if (!folder.empty() && storage::file_exists(core::BAR_DIR(folder), "IMP0916.DBF"))
        folders.push_back(core::BAR_DIR(folder));
    }
  std::vector<office::Client> clients;
  for (const auto& folder : folders) {
    if (!entry::open_other_clients(db_, folder)) continue;
    storage::WorkArea& area = db_.area(entry::kOtherFolderArea);
    for (area.go_top(); !area.eof(); area.skip())
      clients.push_back({core::trim(area.text("NOMECONTR")), std::get<Date>(area.get("NASCIMENTO"))});
    db_.close_area(entry::kOtherFolderArea);
  }
  if (!db_.ABERTURA(kAgenda)) return;
  db_.select(kAgenda);
  // Asked twice for the same month, the notes already there are not added again.
  storage::WorkArea& agenda = db_.area(kAgenda);
  const std::string user = core::pad_right(g_.NOMEAG, 22);
  std::set<std::pair<int32_t, std::string>> present;
  agenda.set_order(1);
  for (bool found = agenda.seek(user); found && !agenda.eof() && agenda.text("NOMEAG") == user; agenda.skip())
    present.insert({std::get<Date>(agenda.get("DATAG")).serial(), core::trim(agenda.text("ANOTAG"))});
  for (const auto& note : office::birthday_notes(clients, agenda_date_.month(), agenda_date_.year())) {
    if (!present.insert({note.day.serial(), core::trim(note.note.substr(0, 60))}).second) continue;
    if (db_.ADD_REC(5, {{"NOMEAG", core::pad_right(g_.NOMEAG, 22)},
                        {"HORAG", std::string("0000")},
                        {"ANOTAG", note.note},
                        {"DATAG", note.day},
                        {"AVISAG", false}}))
      db_.area(kAgenda).unlock();
  }
  db_.close_area(kAgenda);
}

void Application::agenda_delete_before() {
  const std::string day = core::DTOC(agenda_date_);
  if (!screen::AVISOSN(ui_, "Exclui compromissos anteriores ao dia " + day + "?", 1).yes) return;
  if (!db_.ABERTURA(kAgenda)) return;
  db_.select(kAgenda);
  int count = 0;
  // The whole table is held while old rows go; another terminal's hold is waited for 5 seconds.
  if (db_.FIL_LOCK(5)) {
    storage::WorkArea& agenda = db_.area(kAgenda);
    const std::string user = core::pad_right(g_.NOMEAG, 22);
    for (agenda.go_top(); !agenda.eof(); agenda.skip()) {
      if (agenda.text("NOMEAG") != user || std::get<Date>(agenda.get("DATAG")) >= agenda_date_) continue;
      agenda.erase();
      ++count;
    }
    agenda.unlock();
  }
  db_.close_area(kAgenda);
  const std::string p = count == 1 ? "" : "S";
  screen::AVISOSN(ui_, count == 0 ? std::string("Sem compromissos anteriores a essa data")
                                  : "Excluido" + p + " " + number(count, 3) + " compromisso" + p, 0);
}

}  // namespace vormel::shell
