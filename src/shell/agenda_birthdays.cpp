// NIVER_MES: a note in the agenda for each client of every listed folder born in the
// agenda's month. Asked again for the same month, the notes already there are not added
// twice; the count told is of the clients born in the month.
#include <cstdio>
#include <set>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/form_env.h"
#include "office/agenda_calendar.h"
#include "screen/message_box.h"
#include "shell/application.h"
#include "storage/paths.h"

namespace vormel::shell {

using core::Date;
using namespace core::literals;

namespace {

constexpr int kAgenda = 72;

}  // namespace

void Application::NIVER_MES() {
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
  const auto notes = office::birthday_notes(clients, agenda_date_.month(), agenda_date_.year());
  // The agenda window holds the table open; on its own (the calendar) it is opened here.
  const bool was_open = db_.area(kAgenda).used();
  if (!was_open && !db_.ABERTURA(kAgenda)) return;
  db_.select(kAgenda);
  storage::WorkArea& agenda = db_.area(kAgenda);
  const std::string user = agenda_user();
  std::set<std::pair<int32_t, std::string>> present;
  agenda.set_order(1);
  for (bool found = agenda.seek(user); found && !agenda.eof() && agenda.text("NOMEAG") == user; agenda.skip())
    present.insert({std::get<Date>(agenda.get("DATAG")).serial(), core::trim(agenda.text("ANOTAG"))});
  for (const auto& note : notes) {
    if (!present.insert({note.day.serial(), core::trim(note.note.substr(0, 60))}).second) continue;
    if (db_.ADD_REC(5, {{"NOMEAG", user},
                        {"HORAG", std::string("0000")},
                        {"ANOTAG", note.note},
                        {"DATAG", note.day},
                        {"AVISAG", false}}))
      agenda.unlock();
  }
  if (!was_open) db_.close_area(kAgenda);
  const int count = int(notes.size());
  screen::AVISOSN(ui_, count == 0 ? std::string("Nenhum contribuinte faz aniversário nesse mês"_cp)
                                  : core::STR(count, 3) + " contribuinte" + (count == 1 ? " faz" : "s fazem") +
                                        std::string(" aniversário nesse mês"_cp),
                  0);
}

}  // namespace vormel::shell
