// Command 14, the agenda: timed notes ring at their minute while the program runs,
// birthdays come from every listed folder, and each agenda user of a terminal sees
// only his own notes and alarms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Date;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

const std::string kAgenda = "<Alt+D>A";
// The agenda's buttons: Evento, Horário, Usuário, Calendário, Aniver., Exclui, Sair.
std::string button(int n) { return std::string() + [&] { std::string k; for (int i = 1; i < n; ++i) k += "<Right>"; return k; }() + "<Enter>"; }

std::string timed_note(const std::string& hhmm, const std::string& note) { return button(2) + hhmm + "<Enter>" + note + "<Enter>"; }

// The agenda's rows as "user|dd/mm/yyyy|HHMM|note|alarm".
std::vector<std::string> agenda_rows(const Program& p) {
  QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  Database db(reporter, {folder, folder, "99"});
  std::vector<std::string> rows;
  if (!db.ABERTURA(72)) return rows;
  auto& a = db.area(72);
  for (a.go_top(); !a.eof(); a.skip())
    rows.push_back(vormel::core::trim(a.text("NOMEAG")) + "|" + vormel::core::DTOC(std::get<Date>(a.get("DATAG"))) + "|" +
                   a.text("HORAG").substr(0, 4) + "|" + vormel::core::trim(a.text("ANOTAG")) + "|" +
                   (std::get<bool>(a.get("AVISAG")) ? "S" : "N"));
  return rows;
}

void add_client(const std::string& folder, const std::string& cpf, const std::string& name, Date birth) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "99"});
  ASSERT_TRUE(db.ABERTURA(9));
  db.select(9);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", cpf}, {"NOMECONTR", name}, {"NASCIMENTO", birth}}));
  db.area(9).unlock();
}

TEST(Agenda, ATimedNoteTypedNowRingsAtItsMinute) {
  Program p = scenario::vormel_in("agenda-alarm");
  p.hoje = "15/04/2016-14:29:56";
  auto r = run(p, kAgenda + timed_note("1430", "Reuniao com cliente") + "<Dump day><Esc><Dump before><Wait 6000><Dump alarm><Enter><Wait 1500><Dump after>");
  EXPECT_TRUE(contains(r.screen("day"), "14:30 * Reuniao com cliente")) << r.screen("day");
  EXPECT_FALSE(contains(r.screen("before"), "ATENÇÃO")) << r.screen("before");
  EXPECT_TRUE(contains(r.screen("alarm"), "ATENÇÃO - 14:30 Reuniao com cliente")) << r.screen("alarm");
  EXPECT_FALSE(contains(r.screen("after"), "ATENÇÃO")) << r.screen("after");  // once only
  EXPECT_EQ(agenda_rows(p), std::vector<std::string>{"USUARIO DO TERMINAL 07|15/04/2016|1430|Reuniao com cliente|S"});
}

TEST(Agenda, AnImpossibleTimeIsRefused) {
  Program p = scenario::vormel_in("agenda-bad-time");
  auto r = run(p, kAgenda + button(2) + "2575<Enter><Dump refused><Esc><Dump given-up><Esc>");
  EXPECT_TRUE(contains(r.screen("refused"), "Hora do compromisso 25:75")) << r.screen("refused");  // kept in hand
  EXPECT_TRUE(contains(r.screen("given-up"), "Agenda - USUARIO DO TERMINAL 07")) << r.screen("given-up");
  EXPECT_TRUE(agenda_rows(p).empty());
}

TEST(Agenda, BirthdaysComeFromEveryListedFolder) {
  Program p = scenario::vormel_in("agenda-birthdays");
  const std::string here = p.cwd.string() + "/";
  const std::string other = scenario::fresh_dir("agenda-birthdays-other").string() + "/";
  add_client(here, "11144477735", "ANA", *Date::from_ymd(1970, 4, 10));
  add_client(other, "00000000191", "BETO", *Date::from_ymd(1980, 4, 29));
  add_client(other, "52998224725", "CAIO", *Date::from_ymd(1980, 5, 1));
  {
    QuietReporter reporter;
    Database list(reporter, {here, here, "07"});
    ASSERT_TRUE(list.ABERTURA(50));
    list.select(50);
    ASSERT_TRUE(list.ADD_REC(1, {{"DIRETOR", vormel::core::BAR_FORA(other)}}));
    list.area(50).unlock();
  }
  auto r = run(p, kAgenda + button(5) + button(5) + "<Esc>");  // twice: no second copies
  EXPECT_EQ(agenda_rows(p), (std::vector<std::string>{"USUARIO DO TERMINAL 07|10/04/2016|0000|Aniversario de ANA|N",
                                                       "USUARIO DO TERMINAL 07|29/04/2016|0000|Aniversario de BETO|N"}));
}

TEST(Agenda, TwoUsersOfOneTerminalKeepTheirOwnNotesAndAlarms) {
  Program p = scenario::vormel_in("agenda-users");
  p.hoje = "15/04/2016-14:29:55";
  auto r = run(p, kAgenda + timed_note("1430", "Nota do terminal") + button(3) + "bruno<Enter><Dump bruno>" +
                      timed_note("1430", "Nota do Bruno") + "<Dump bruno2><Esc><Wait 7000><Dump alarm><Enter><Wait 1500><Dump after>" +
                      kAgenda + button(3) + "<Enter><Dump back>");
  EXPECT_TRUE(contains(r.screen("bruno"), "Agenda - BRUNO")) << r.screen("bruno");
  EXPECT_FALSE(contains(r.screen("bruno"), "Nota do terminal")) << r.screen("bruno");
  EXPECT_TRUE(contains(r.screen("bruno2"), "Nota do Bruno")) << r.screen("bruno2");
  EXPECT_TRUE(contains(r.screen("alarm"), "ATENÇÃO - 14:30 Nota do Bruno")) << r.screen("alarm");
  EXPECT_FALSE(contains(r.screen("after"), "ATENÇÃO")) << r.screen("after");  // not the other user's
  EXPECT_TRUE(contains(r.screen("back"), "Agenda - USUARIO DO TERMINAL 07")) << r.screen("back");
  EXPECT_TRUE(contains(r.screen("back"), "Nota do terminal")) << r.screen("back");
  EXPECT_FALSE(contains(r.screen("back"), "Nota do Bruno")) << r.screen("back");
}

TEST(Agenda, TheCalendarMovesTheAgendasDate) {
  Program p = scenario::vormel_in("agenda-calendar");
  p.hoje = "31/01/2016-09:00:00";
  auto r = run(p, kAgenda + button(4) + "<PgDn><Dump month><Enter><Dump moved>" + button(1) + "Pagar aluguel<Enter>" +
                      button(4) + "<Right><Esc><Dump kept><Esc>");
  EXPECT_TRUE(contains(r.screen("month"), "29 de Fevereiro de 2016")) << r.screen("month");
  EXPECT_TRUE(contains(r.screen("month"), "[29]")) << r.screen("month");
  EXPECT_TRUE(contains(r.screen("moved"), "em 29/02/2016")) << r.screen("moved");
  EXPECT_TRUE(contains(r.screen("kept"), "em 29/02/2016")) << r.screen("kept");  // Esc goes back to it
  EXPECT_EQ(agenda_rows(p), std::vector<std::string>{"USUARIO DO TERMINAL 07|29/02/2016|0900|Pagar aluguel|N"});
}

TEST(Agenda, OldNotesOfTheUserAreDeletedAndCounted) {
  Program p = scenario::vormel_in("agenda-delete");
  {
    QuietReporter reporter;
    const std::string folder = p.cwd.string() + "/";
    Database db(reporter, {folder, folder, "07"});
    ASSERT_TRUE(db.ABERTURA(72));
    db.select(72);
    auto add = [&](const char* user, int day, const char* note) {
      ASSERT_TRUE(db.ADD_REC(1, {{"NOMEAG", std::string(user)}, {"HORAG", std::string("0800")},
                                 {"ANOTAG", std::string(note)}, {"DATAG", *Date::from_ymd(2016, 4, day)}}));
      db.area(72).unlock();
    };
    add("USUARIO DO TERMINAL 07", 1, "um");
    add("USUARIO DO TERMINAL 07", 2, "dois");
    add("USUARIO DO TERMINAL 07", 14, "tres");
    add("USUARIO DO TERMINAL 07", 15, "hoje");
    add("BRUNO", 1, "de outro");
  }
  auto r = run(p, kAgenda + button(6) + "<Dump ask>S<Dump told><Enter><Esc>");
  EXPECT_TRUE(contains(r.screen("ask"), "Exclui compromissos anteriores ao dia 15/04/2016?")) << r.screen("ask");
  EXPECT_TRUE(contains(r.screen("told"), "ExcluidoS   3 compromissoS")) << r.screen("told");
  EXPECT_EQ(agenda_rows(p), (std::vector<std::string>{"BRUNO|01/04/2016|0800|de outro|N",
                                                       "USUARIO DO TERMINAL 07|15/04/2016|0800|hoje|N"}));
}

}  // namespace
