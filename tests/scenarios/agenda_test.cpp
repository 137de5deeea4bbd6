// Command 14, the agenda: a window with its own menu whose functions edit the notes in
// lists; timed notes ring at their minute while the program runs, birthdays come from
// every listed folder, and each agenda user of a terminal sees only his own notes and
// alarms.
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

// The agenda opens with its menu down on "Marca um evento"; afterwards Alt+A opens it
// again and the item's letter runs it: M, A (with times), C (user), L (list), E, S.
const std::string kAgenda = "<Alt+D>A";
// Opens the agenda's menu with Alt+A and picks an item by its letter.
std::string function(char letter) { return std::string("<Alt+A>") + letter; }

// The agenda's rows as "user|dd/mm/yyyy|HHMM|note|alarm", by user (the table's order).
std::vector<std::string> agenda_rows(const Program& p) {
  // Called after run returns; it opens the run's folder through a separate Database, so the rows
  // read are those the program left in table 72.
  QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  Database db(reporter, {folder, folder, "99"});
  std::vector<std::string> rows;
  // A folder where table 72 cannot be opened gives no rows.
  if (!db.ABERTURA(72)) return rows;
  auto& a = db.area(72);
  for (a.go_top(); !a.eof(); a.skip())
    rows.push_back(vormel::core::trim(a.text("NOMEAG")) + "|" + vormel::core::DTOC(std::get<Date>(a.get("DATAG"))) + "|" +
                   a.text("HORAG").substr(0, 4) + "|" + vormel::core::trim(a.text("ANOTAG")) + "|" +
                   (std::get<bool>(a.get("AVISAG")) ? "S" : "N"));
  return rows;
}

// Writes a note straight into table 72 before the program starts, as terminal 07, the terminal
// whose default user the scenarios show.
void add_note(const Program& p, const char* user, Date day, const char* time, const char* note, bool alarm = false) {
  QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  Database db(reporter, {folder, folder, "07"});
  ASSERT_TRUE(db.ABERTURA(72));
  db.select(72);
  ASSERT_TRUE(db.ADD_REC(1, {{"NOMEAG", std::string(user)}, {"HORAG", std::string(time)},
                             {"ANOTAG", std::string(note)}, {"DATAG", day}, {"AVISAG", alarm}}));
  // The area is unlocked once the row is written, before the program under test opens the table.
  db.area(72).unlock();
}

// Takes the folder as an argument, so clients can be put both in the run's folder and in another
// listed folder.
void add_client(const std::string& folder, const std::string& cpf, const std::string& name, Date birth) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "99"});
  ASSERT_TRUE(db.ABERTURA(9));
  db.select(9);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", cpf}, {"NOMECONTR", name}, {"NASCIMENTO", birth}}));
  db.area(9).unlock();
}

// Where a text first shows on a screen (npos when it does not).
size_t at(const std::string& screen, const std::string& text) { return screen.find(text); }

TEST(Agenda, TheWindowHasItsMenuAndNotesTypedInTheDayListAreTheUsers) {
  Program p = scenario::vormel_in("agenda-day");
  // hoje sets the program's clock at the start of the run.
  p.hoje = "15/04/2016-09:00:00";
  // Enter on the open menu runs its first item, the day's list; two notes are typed there, then
  // Esc goes back to the agenda and S leaves it.
  auto r = run(p, kAgenda + "<Dump menu><Enter><Dump list>Pagar aluguel<Enter>Ligar ao banco<Enter><Dump typed><Esc>"
                            "<Dump back>" + function('S') + "<Dump left>");
  for (const char* item : {"Marca um evento", "Agenda com horário", "Cria ou escolhe usuário", "Lista todos eventos",
                           "Exclui eventos", "Sair"})
    EXPECT_TRUE(contains(r.screen("menu"), item)) << item << "\n" << r.screen("menu");
  // The heading is cut at the list's right edge.
  EXPECT_TRUE(contains(r.screen("list"), "Compromissos - USUARIO DO TERMINAL 07 em 15/04/2016 Sexta")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "F1 - Abre calendario  F2 - Busca Aniversariantes do mes")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("typed"), "Ligar ao banco")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("back"), "Agenda - USUARIO DO TERMINAL 07")) << r.screen("back");
  EXPECT_FALSE(contains(r.screen("left"), "Agenda - USUARIO")) << r.screen("left");
  // Notes typed into the day's list take the clock's minute, 0900 here, and no alarm.
  EXPECT_EQ(agenda_rows(p), (std::vector<std::string>{"USUARIO DO TERMINAL 07|15/04/2016|0900|Pagar aluguel|N",
                                                       "USUARIO DO TERMINAL 07|15/04/2016|0900|Ligar ao banco|N"}));
}

TEST(Agenda, DelDeletesANoteOfTheDayList) {
  Program p = scenario::vormel_in("agenda-del");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 15), "0800", "Primeira");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 15), "0900", "Segunda");
  // Del acts on the list's first row, the 0800 note, and Enter confirms it.
  auto r = run(p, kAgenda + "<Enter><Del><Dump confirm><Enter><Dump deleted><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("confirm"), "Confirma a Exclusão dessa linha?")) << r.screen("confirm");
  EXPECT_FALSE(contains(r.screen("deleted"), "Primeira")) << r.screen("deleted");
  EXPECT_EQ(agenda_rows(p), std::vector<std::string>{"USUARIO DO TERMINAL 07|15/04/2016|0900|Segunda|N"});
}

TEST(Agenda, ATimedNoteTypedNowRingsAtItsMinuteOnce) {
  Program p = scenario::vormel_in("agenda-alarm");
  p.hoje = "15/04/2016-14:29:50";  // the keys are all typed well before 14:30
  // The time typed first, then the note; the agenda window is left open while it rings.
  auto r = run(p, kAgenda + "A<Dump timed>1430<Enter>Reuniao com cliente<Enter><Dump day><Esc><Dump before>"
                            "<Wait 11500><Dump alarm><Enter><Wait 1500><Dump after><Esc>");
  EXPECT_TRUE(contains(r.screen("timed"), "Compromissos com dia e hora")) << r.screen("timed");
  EXPECT_TRUE(contains(r.screen("day"), "14:30")) << r.screen("day");
  // The clock starts ten seconds before 14:30, and the screen taken before the wait shows no alarm
  // yet.
  EXPECT_FALSE(contains(r.screen("before"), "ATENÇÃO")) << r.screen("before");
  // The 11.5-second wait carries the clock past 14:30:00, so the note rings with its time and
  // text.
  EXPECT_TRUE(contains(r.screen("alarm"), "ATENÇÃO - 14:30 Reuniao com cliente")) << r.screen("alarm");
  // Enter dismissed the alarm, and 1.5 seconds later it has not rung again.
  EXPECT_FALSE(contains(r.screen("after"), "ATENÇÃO")) << r.screen("after");  // once only
  // A note made through the timed list is stored with AVISAG S.
  EXPECT_EQ(agenda_rows(p), std::vector<std::string>{"USUARIO DO TERMINAL 07|15/04/2016|1430|Reuniao com cliente|S"});
}

// The program left running past midnight: the new day's alarms ring, from its first minute.
TEST(Agenda, AlarmsOfTheNextDayRingAfterMidnight) {
  Program p = scenario::vormel_in("agenda-midnight");
  p.hoje = "15/04/2016-23:59:57";
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 16), "0000", "Virada do dia", true);
  // Nothing opens the agenda here: the alarm rings from the main screen.
  auto r = run(p, "<Wait 1000><Dump before><Wait 4500><Dump alarm><Enter>");
  // One second after 23:59:57 the day has not turned; 4.5 seconds later midnight has passed and
  // the next day's 00:00 note rings.
  EXPECT_FALSE(contains(r.screen("before"), "ATENÇÃO")) << r.screen("before");
  EXPECT_TRUE(contains(r.screen("alarm"), "ATENÇÃO - 00:00 Virada do dia")) << r.screen("alarm");
}

TEST(Agenda, ATimedNoteWithoutATimeTakesNowAndAnImpossibleTimeIsRefused) {
  Program p = scenario::vormel_in("agenda-times");
  p.hoje = "15/04/2016-09:10:00";
  // 2575 is refused as a time because its minutes are 75. After the message the time is left
  // blank, Right moves to the note and "Sem hora" is typed.
  auto r = run(p, kAgenda + "A2575<Enter><Dump refused><Enter><Esc><Right>Sem hora<Enter><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("refused"), "Hora inválida")) << r.screen("refused");
  // The blank time took the clock's minute, 0910, and the timed list set the alarm.
  EXPECT_EQ(agenda_rows(p), std::vector<std::string>{"USUARIO DO TERMINAL 07|15/04/2016|0910|Sem hora|S"});
}

TEST(Agenda, EveryNoteOfTheUserListedByNoteAndByDate) {
  Program p = scenario::vormel_in("agenda-list");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 10), "0900", "Zebra");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 2), "1500", "Banco");
  add_note(p, "BRUNO", *Date::from_ymd(2016, 4, 1), "0800", "de outro");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 3, 20), "1000", "Medico");
  auto r = run(p, kAgenda + "L<Dump list><F1><Dump by-note><F2><Dump by-date><Esc><Esc>");
  const std::string list = r.screen("list"), by_note = r.screen("by-note"), by_date = r.screen("by-date");
  EXPECT_TRUE(contains(list, "Relacao do Compromissos")) << list;
  EXPECT_TRUE(contains(list, "Compromissos - USUARIO DO TERMINAL 07")) << list;
  EXPECT_TRUE(contains(list, "F1 - Ordena por compromisso  F2 - Ordena por data")) << list;
  // BRUNO's note is left out, because the list holds only the current user's notes.
  EXPECT_FALSE(contains(list, "de outro")) << list;
  EXPECT_TRUE(contains(list, "20/03/2016│10:00│Medico")) << list;
  EXPECT_LT(at(by_note, "Banco"), at(by_note, "Medico")) << by_note;
  // By note the rows sort by their text: Banco, Medico, Zebra.
  EXPECT_LT(at(by_note, "Medico"), at(by_note, "Zebra")) << by_note;
  // 20/03/2016 comes before 02/04/2016 although its text sorts after it, so the date order is by
  // the date itself, not by its text.
  EXPECT_LT(at(by_date, "20/03/2016"), at(by_date, "02/04/2016")) << by_date;
  EXPECT_LT(at(by_date, "02/04/2016"), at(by_date, "10/04/2016")) << by_date;
}

TEST(Agenda, BirthdaysComeFromEveryListedFolderOnce) {
  Program p = scenario::vormel_in("agenda-birthdays");
  const std::string here = p.cwd.string() + "/";
  const std::string other = scenario::fresh_dir("agenda-birthdays-other").string() + "/";
  add_client(here, "11144477735", "ANA", *Date::from_ymd(1970, 4, 10));
  add_client(other, "00000000191", "BETO", *Date::from_ymd(1980, 4, 29));
  // CAIO's birthday falls in the next month, so only ANA and BETO count.
  add_client(other, "52998224725", "CAIO", *Date::from_ymd(1980, 5, 1));
  {
    QuietReporter reporter;
    Database list(reporter, {here, here, "07"});
    ASSERT_TRUE(list.ABERTURA(50));
    list.select(50);
    // A row of table 50 names the other folder, and that is how it joins the folders searched for
    // birthdays.
    ASSERT_TRUE(list.ADD_REC(1, {{"DIRETOR", vormel::core::BAR_FORA(other)}}));
    list.area(50).unlock();
  }
  // F2 twice in the day's list: the second time adds no second copies.
  auto r = run(p, kAgenda + "<Enter><F2><Dump told><Enter><F2><Enter><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("told"), "  2 contribuintes fazem aniversário nesse mês")) << r.screen("told");
  // Birthday notes are dated in the current year at 0000 with no alarm, and the second F2 added no
  // more rows.
  EXPECT_EQ(agenda_rows(p), (std::vector<std::string>{"USUARIO DO TERMINAL 07|10/04/2016|0000|Aniversario de ANA|N",
                                                       "USUARIO DO TERMINAL 07|29/04/2016|0000|Aniversario de BETO|N"}));
}

TEST(Agenda, TheUserNameBoxChangesTheUserAndEmptiedGoesBack) {
  Program p = scenario::vormel_in("agenda-name");
  // Ctrl+Y empties the name box, and confirming an empty name goes back to the terminal's default
  // user.
  auto r = run(p, kAgenda + "C<Dump box>bruno<Enter><Dump bruno>" + function('C') + "<Esc><Dump kept>" + function('C') +
                      "<Ctrl+Y><Enter><Dump back><Esc>");
  EXPECT_TRUE(contains(r.screen("box"), "Informe o nome do Usuario")) << r.screen("box");
  // The box opens holding the current user's name.
  EXPECT_TRUE(contains(r.screen("box"), "USUARIO DO TERMINAL 07")) << r.screen("box");
  // The name typed in lower case is shown in capitals.
  EXPECT_TRUE(contains(r.screen("bruno"), "Agenda - BRUNO")) << r.screen("bruno");
  EXPECT_TRUE(contains(r.screen("kept"), "Agenda - BRUNO")) << r.screen("kept");  // Esc changes nothing
  EXPECT_TRUE(contains(r.screen("back"), "Agenda - USUARIO DO TERMINAL 07")) << r.screen("back");
}

TEST(Agenda, TwoUsersOfOneTerminalKeepTheirOwnNotesAndAlarms) {
  Program p = scenario::vormel_in("agenda-users");
  p.hoje = "15/04/2016-14:29:45";  // the keys are all typed well before 14:30
  // The terminal user's note is typed first; then user bruno is chosen and gets a note for the
  // same minute. The day's list is dumped while bruno is still current. The 16-second wait passes
  // 14:30 with bruno still chosen.
  auto r = run(p, kAgenda + "A1430<Enter>Nota do terminal<Enter><Esc>" + function('C') + "bruno<Enter>" + function('A') +
                      "1430<Enter>Nota do Bruno<Enter><Esc>" + function('M') + "<Dump bruno><Esc><Esc>"
                      "<Wait 16000><Dump alarm><Enter><Wait 1500><Dump after>" +
                      kAgenda + "C<Ctrl+Y><Enter>" + function('M') + "<Dump back><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("bruno"), "Compromissos - BRUNO em 15/04/2016")) << r.screen("bruno");
  EXPECT_TRUE(contains(r.screen("bruno"), "Nota do Bruno")) << r.screen("bruno");
  EXPECT_FALSE(contains(r.screen("bruno"), "Nota do terminal")) << r.screen("bruno");
  // Only the current user's note rings, although both notes are set for the same minute.
  EXPECT_TRUE(contains(r.screen("alarm"), "ATENÇÃO - 14:30 Nota do Bruno")) << r.screen("alarm");
  EXPECT_FALSE(contains(r.screen("after"), "ATENÇÃO")) << r.screen("after");  // not the other user's
  // Choosing the default user again shows the terminal's own note and hides bruno's.
  EXPECT_TRUE(contains(r.screen("back"), "Nota do terminal")) << r.screen("back");
  EXPECT_FALSE(contains(r.screen("back"), "Nota do Bruno")) << r.screen("back");
  // The rows come in the table's order, by user, so BRUNO comes first.
  EXPECT_EQ(agenda_rows(p), (std::vector<std::string>{"BRUNO|15/04/2016|1430|Nota do Bruno|S",
                                                       "USUARIO DO TERMINAL 07|15/04/2016|1430|Nota do terminal|S"}));
}

TEST(Agenda, TheCalendarMovesTheDayOfTheList) {
  Program p = scenario::vormel_in("agenda-calendar");
  p.hoje = "31/01/2016-09:00:00";
  // PgDn moves the calendar a month and Enter puts that day on the list. Right then Esc keeps the
  // list's day. Right then End puts the day after on the list. F1 reopens the calendar, and F2
  // looks for birthdays in a folder with no clients.
  auto r = run(p, kAgenda + "<Enter><F1><PgDn><Dump month><Enter><Dump moved>Pagar aluguel<Enter>"
                            "<F1><Right><Esc><Dump kept><F1><Right><End><Esc><Dump ended><F1><Dump again><F2><Dump nobody><Enter>"
                            "<Esc><Esc><Esc>");
  // PgDn from the 31st lands on the 29th, the last day of the shorter month, 29 days after today.
  EXPECT_TRUE(contains(r.screen("month"), "29 de  Fevereiro de 2016 diferença de   29 dias")) << r.screen("month");
  EXPECT_TRUE(contains(r.screen("month"), "Data de Hoje  31/01/2016")) << r.screen("month");
  EXPECT_TRUE(contains(r.screen("month"), "PgUp/PgDn muda mês HOME=hoje END=atualiza data ESC")) << r.screen("month");
  EXPECT_TRUE(contains(r.screen("moved"), "em 29/02/2016 Segunda")) << r.screen("moved");
  EXPECT_TRUE(contains(r.screen("kept"), "em 29/02/2016")) << r.screen("kept");  // Esc goes back to it
  EXPECT_TRUE(contains(r.screen("ended"), "em 01/03/2016")) << r.screen("ended");  // End kept the day shown
  // After End moved the list a day on, the calendar opens on that day, 30 days from today.
  EXPECT_TRUE(contains(r.screen("again"), " 1 de  Marco     de 2016 diferença de   30 dias")) << r.screen("again");
  EXPECT_TRUE(contains(r.screen("again"), "Data de Hoje  31/01/2016")) << r.screen("again");  // today is still today
  EXPECT_TRUE(contains(r.screen("nobody"), "Nenhum contribuinte faz aniversário nesse mês")) << r.screen("nobody");
  // The note typed after Enter moved the list is dated with the list's day, not with today.
  EXPECT_EQ(agenda_rows(p), std::vector<std::string>{"USUARIO DO TERMINAL 07|29/02/2016|0900|Pagar aluguel|N"});
}

TEST(Agenda, OldNotesOfTheUserAreDeletedAndCounted) {
  Program p = scenario::vormel_in("agenda-delete");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 1), "0800", "um");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 2), "0800", "dois");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 14), "0800", "tres");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 15), "0800", "hoje");
  add_note(p, "BRUNO", *Date::from_ymd(2016, 4, 1), "0800", "de outro");
  // E asks and S answers yes; the second E then finds nothing left to delete.
  auto r = run(p, kAgenda + "E<Dump ask>S<Dump told><Enter>" + function('E') + "S<Dump none><Enter><Esc>");
  EXPECT_TRUE(contains(r.screen("ask"), "Exclui compromissos anteriores ao dia 15/04/2016?")) << r.screen("ask");
  // Three of the terminal user's notes are older than today; today's note and BRUNO's are kept.
  EXPECT_TRUE(contains(r.screen("told"), "ExcluidoS   3 compromissoS")) << r.screen("told");
  EXPECT_TRUE(contains(r.screen("none"), "Sem compromissos anteriores a essa data")) << r.screen("none");
  EXPECT_EQ(agenda_rows(p), (std::vector<std::string>{"BRUNO|01/04/2016|0800|de outro|N",
                                                       "USUARIO DO TERMINAL 07|15/04/2016|0800|hoje|N"}));
}

// Another terminal holding the whole table past the wait: told, and nothing deleted.
TEST(Agenda, OldNotesStayWhenTheTableIsHeldElsewhere) {
  Program p = scenario::vormel_in("agenda-delete-held");
  add_note(p, "USUARIO DO TERMINAL 07", *Date::from_ymd(2016, 4, 1), "0800", "um");
  QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  // A second Database, as terminal 08, opens the same folder.
  Database other(reporter, {folder, folder, "08"});
  ASSERT_TRUE(other.ABERTURA(72));
  other.select(72);
  // FIL_LOCK holds the whole table for that other terminal.
  ASSERT_TRUE(other.FIL_LOCK(0));
  // The six-second wait lets the program stop waiting for the table before the screen is taken.
  auto r = run(p, kAgenda + "ES<Wait 6000><Dump told><Enter><Dump after><Esc>");
  EXPECT_TRUE(contains(r.screen("told"), "Dado não será gravado")) << r.screen("told");
  // No count of deleted notes follows the message.
  EXPECT_FALSE(contains(r.screen("after"), "compromisso")) << r.screen("after");
  // The lock is released before the rows are read; the old note is still there.
  other.area(72).unlock();
  EXPECT_EQ(agenda_rows(p), std::vector<std::string>{"USUARIO DO TERMINAL 07|01/04/2016|0800|um|N"});
}

}  // namespace
