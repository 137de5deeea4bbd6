// Sections 48, 49 and 50: the agenda's lists over AGENDA (work area 72).
#include "entry/sections_agenda.h"

#include "core/cp850_literal.h"
#include "core/text.h"

namespace vormel::entry {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kAgenda = 72;
constexpr auto kTimeRefused = "Hora inválida: informe horas de 00 a 23 e minutos de 00 a 59."_cp;

std::string now_of(const AgendaView& view) { return view.now ? view.now() : std::string("0000"); }

Section agenda_list(int number, const AgendaView& view) {
  Section s;
  s.number = number;
  s.area = kAgenda;
  s.keys = keys_for(number);
  // F1 and F2 are the lists' own keys, never an end of the list by themselves.
  s.keys.function_keys = EndKeys::None;
  // A note added here is the user's, on the agenda's day, at the time it was typed.
  s.defaults = [view, number](storage::WorkArea& a, EditContext&) {
    a.set("NOMEAG", Value(view.user));
    a.set("DATAG", Value(view.day));
    a.set("HORAG", Value(now_of(view)));
    if (number == 49) a.set("AVISAG", Value(true));
  };
  return s;
}

// "@R ##:##" over HORAG: an impossible time is refused; left empty, it is now.
Column time_column(const AgendaView& view) {
  Column c = Column::of("Hora", "HORAG", "@R ##:##");
  c.check = [view](CellEdit& e) {
    const std::string typed = core::is_text(e.value) ? core::trim(std::get<std::string>(e.value)) : std::string();
    if (typed.empty()) {
      e.value = Value(now_of(view));
      return true;
    }
    if (valid_agenda_time(typed)) return true;
    screen::AVISOSN(e.ui, kTimeRefused, 0);
    return false;
  };
  return c;
}

}  // namespace

bool valid_agenda_time(std::string_view t) {
  if (t.size() != 4 || t.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return (t[0] - '0') * 10 + (t[1] - '0') < 24 && (t[2] - '0') * 10 + (t[3] - '0') < 60;
}

Section agenda_day_section(const AgendaView& view, bool timed) {
  Section s = agenda_list(timed ? 49 : 48, view);
  const std::string user = view.user;
  const core::Date day = view.day;
  s.filter = [user, day](storage::WorkArea& a) {
    return a.text("NOMEAG") == user && std::get<core::Date>(a.get("DATAG")) == day;
  };
  Column note = Column::of("Compromissos - " + core::trim(user) + " em " + core::DTOC(day) + " " +
                               core::DIA_SEMANA(day),
                           "ANOTAG", "@S60");
  if (timed) {
    s.columns = {time_column(view), note};
    s.dialog = "Compromissos com dia e hora";
    s.window = {1, 2, 23, 74};
  } else {
    s.columns = {note};
    s.dialog = "Compromissos";
    s.window = {1, 8, 23, 69};
  }
  s.wrap = int(s.columns.size());
  s.message = "F1 - Abre calendario  F2 - Busca Aniversariantes do mes";
  s.owns_key = [](const Key& k) { return k == Key(Key::F1) || k == Key(Key::F2); };
  const auto birthdays = view.birthdays;
  s.on_key = [birthdays](SectionKey& e) {
    if (e.key == Key(Key::F1)) {
      e.end_with = e.key;
      return true;
    }
    if (e.key != Key(Key::F2)) return false;
    if (birthdays) birthdays();
    return true;
  };
  return s;
}

Section agenda_list_section(const AgendaView& view) {
  Section s = agenda_list(50, view);
  const std::string user = view.user;
  s.filter = [user](storage::WorkArea& a) { return a.text("NOMEAG") == user; };
  s.columns = {Column::of("Data", "DATAG", "@D"), time_column(view),
               Column::of("Compromissos - " + core::trim(user), "ANOTAG", "@S60")};
  s.dialog = "Relacao do Compromissos ";
  s.window = {1, 1, 23, 79};
  s.wrap = 3;
  s.message = "F1 - Ordena por compromisso  F2 - Ordena por data";
  s.owns_key = [](const Key& k) { return k == Key(Key::F1) || k == Key(Key::F2); };
  // By date: the day as yyyymmdd, then the time (the table's own order B puts the time
  // first and the day as dd/mm text, which is no order of dates).
  s.on_key = [](SectionKey& e) {
    if (e.key == Key(Key::F1)) e.order = "ANOTAG";
    else if (e.key == Key(Key::F2)) e.order = "DTOS(DATAG)+HORAG";
    else return false;
    return true;
  };
  return s;
}

}  // namespace vormel::entry
