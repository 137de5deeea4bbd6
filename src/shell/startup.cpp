// The start of a run, step by step in its order: the terminal, the folders, the
// settings records, the terminal's exclusivity, the checks and reminders, the menu.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "core/cp850.h"
#include "core/picture.h"
#include "core/text.h"
#include "interchange/official_import.h"
#include "office/agenda_calendar.h"
#include "print/system_queues.h"
#include "screen/colour.h"
#include "screen/colour_store.h"
#include "shell/pending_operations.h"
#include "shell/application.h"
#include "shell/backup_restore.h"
#include "shell/network_drive.h"
#include "shell/settings.h"
#include "shell/work_folders.h"
#include "storage/error.h"
#include "storage/paths.h"
#include "storage/version_update.h"

namespace vormel::shell {

using core::Key;
using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

std::string Application::QUAL_USUR(const StartOptions& o) {
  // Only a program folder on a network drive has several terminals to choose from.
  if (!on_network_drive(g_.ROTADEF)) return "00";
  screen::REDFATR(ui_, 1, 1, 30);
  screen::REDFATR(ui_, 1, 2, 30);
  screen::REDFATR(ui_, 1, 3, 30);
  con_.show_dialog(screen::Rect{1, 3, 8, 40}, "Terminal");
  const bool proposed = !core::trim(o.equip).empty() && core::trim(o.equip) != "0";
  std::string prompt = core::cp850::from_utf8(o.usuar) + (proposed ? " Confirme" : " Informe") + " o nro. do terminal.";
  con_.grid().write(4, 6, prompt, screen::attr_of(con_.colour));
  core::Value number = core::Decimal::parse(o.equip).value_or(core::Decimal(0));
  auto f = screen::FieldSpec::at(4, 6 + int(prompt.size()) + 1, &number, "@z 99", 2);
  screen::edit_field(ui_, f);
  con_.close_dialog();
  int n = int(std::get<core::Decimal>(number).to_int());
  if (n < 0 || n > 99) n = 0;
  return core::pad_left(std::to_string(n), 2, '0');
}

bool Application::check_work_folder() {
  if (storage::folder_exists(g_.ROTADOANO)) return true;
  auto answer = screen::AVISOSN(ui_,
                                std::vector<std::string>{"A Pasta " + g_.ROTADOANO + s(" não foi encontrada!"_cp),
                                                         "Sim - Assume: " + g_.ROTADEF, s("Não - Sai do programa!"_cp)},
                                1);
  if (!answer.yes) return false;
  g_.ROTADOANO = g_.ROTADEF;
  write_config(db_, g_, {"ROTADOANO"});
  return true;
}

void Application::select_current_folder() {
  // The work folder is the selected one of the terminal's folder list.
  storage::WorkArea& list = db_.area(50);
  if (!list.used()) return;
  const std::string folder = core::BAR_FORA(g_.ROTADOANO);
  bool found = false;
  db_.select(50);
  for (list.go_top(); !list.eof(); list.skip()) {
    const bool mine = same_folder(core::trim(list.text("DIRETOR")), folder);
    found = found || mine;
    const std::string mark = mine ? "S" : "N";
    if (list.text("SELEC") != mark && db_.REC_LOCK(5)) {
      list.set("SELEC", mark);
      list.unlock();
    }
  }
  if (!found && db_.ADD_REC(5, {{"SELEC", std::string("S")}, {"DIRETOR", core::pad_right(folder, 80)}})) list.unlock();
}

void Application::load_alarms(bool whole_day) {
  g_.AAGEN.clear();
  alarms_day_ = con_.clock().today();
  // The agenda window keeps the table open; otherwise it is opened for this only.
  const int selected = db_.selected();
  storage::QuietOpens quiet(db_);
  const bool was_open = db_.area(72).used();
  if (!was_open && !db_.ABERTURA(72)) return;
  storage::WorkArea& agenda = db_.area(72);
  agenda.set_order(1);
  const int now = whole_day ? -1 : std::atoi(time_now_hhmm().c_str());
  for (bool found = agenda.seek(agenda_user()); found && !agenda.eof() && agenda.text("NOMEAG") == agenda_user();
       agenda.skip()) {
    const std::string when = core::TIRA_PONTO(agenda.text("HORAG"));
    if (!std::get<bool>(agenda.get("AVISAG")) || std::get<core::Date>(agenda.get("DATAG")) != alarms_day_) continue;
    if (std::atoi(when.c_str()) > now) g_.AAGEN.emplace_back(when, core::trim(agenda.text("ANOTAG")));
  }
  if (!was_open) db_.close_area(72);
  db_.select(selected);
}

void Application::check_alarms() {
  // Each alarm of the day is shown once, as soon as its time has come (the timer looks
  // every second, not only when a key is pressed in that very minute).
  if (alarm_showing_ || con_.dialog_open() || g_.LESTOUNADECL) return;
  // Past midnight the list is the new day's, from its first minute: yesterday's
  // leftovers would ring on the wrong day and today's were never read.
  if (con_.clock().today() != alarms_day_) load_alarms(true);
  if (g_.AAGEN.empty()) return;
  const std::string text = con_.clock().time_text();
  std::vector<office::Alarm> pending;
  for (const auto& [time, note] : g_.AAGEN) pending.push_back({time, note});
  auto due = office::take_due_alarms(pending, text.substr(0, 2) + text.substr(3, 2));
  if (due.empty()) return;
  // One box at a time: the others due wait for the next look.
  g_.AAGEN.clear();
  for (size_t i = 1; i < due.size(); ++i) g_.AAGEN.emplace_back(due[i].time, due[i].note);
  for (const auto& alarm : pending) g_.AAGEN.emplace_back(alarm.time, alarm.note);
  alarm_showing_ = true;
  screen::AVISOSN(ui_, s("ATENÇÃO - "_cp) + text.substr(0, 5) + " " + due.front().note, 0);
  alarm_showing_ = false;
}

void Application::backup_reminder() {
  const core::Date today = g_.HOJE;
  if (today.year() != 2016 || today.month() >= 5 || g_.NDIASEM < 2) return;
  const std::string days = core::STR(g_.NDIASEM, 3);
  const std::string plural = g_.NDIASEM > 1 ? "s" : " ";
  auto answer = screen::AVISOSN(
      ui_,
      std::vector<std::string>{s(" Atenção "_cp) + days + " dia" + plural + " sem fazer o backup compactado.",
                               s(" Sim - Faça o Backup agora. "_cp), s(" Não - Não faça agora. "_cp)},
      1);
  if (answer.yes) MENUSELECT(72, 1);
}

bool Application::program_folder_usable() {
  // The program keeps its settings and the terminal's lock here: a folder this user may
  // not write to, or a lock file it may not open, is said plainly before anything is
  // made or changed, and the program ends.
  if (::access(g_.ROTADEF.c_str(), W_OK | X_OK) != 0) {
    screen::AVISOSN(ui_,
                    std::vector<std::string>{"A pasta do programa " + g_.ROTADEF,
                                             s("não permite gravação por este usuário."_cp),
                                             s("O programa precisa gravar nela e será encerrado."_cp)},
                    0);
    return false;
  }
  const std::string lock = terminal_lock_path();
  if (::access(lock.c_str(), F_OK) == 0 && ::access(lock.c_str(), R_OK | W_OK) != 0) {
    lock_file_refused(lock);
    return false;
  }
  return true;
}

std::string Application::terminal_lock_path() const {
  // The file the storage holds for the whole run (Database::hold_terminal).
  return g_.ARQDEF + "DIRET" + g_.NUSU + ".LCK";
}

void Application::lock_file_refused(const std::string& lock) {
  screen::AVISOSN(ui_,
                  std::vector<std::string>{"O arquivo " + lock + " marca o uso do terminal " + g_.NUSU,
                                           s("e não pode ser lido e gravado por este usuário."_cp),
                                           s("Corrija as permissões dele. O programa será encerrado."_cp)},
                  0);
}

bool Application::start_up(const StartOptions& options) {
  con_.main_window().status->parts.clear();
  con_.main_window().status->add(std::string(250, ' '));  // the message line
  g_.HOJE = con_.clock().today();
  g_.NUSU = INICIOSIS(options);
  if (options.terminal.empty() && options.terminal_env.empty()) g_.NUSU = QUAL_USUR(options);
  if (!program_folder_usable()) {
    exit_status_ = 1;
    return false;
  }
  db_.folders = {g_.ARQDEF, g_.ARQDEF, g_.NUSU};
  screen::CRIACOR(ui_, db_);
  ui_.colours.rebuild_sets();

  // The terminal's settings.
  if (!CONFIGURA(db_, g_, g_.HOJE)) {
    screen::AVISOSN(ui_, s("Arquivo de configuração sendo usado no momento"_cp), 0);
    exit_status_ = 1;
    return false;
  }
  TELA_INICIAL();
  g_.NDIASEM = g_.ULTBACK.is_empty() ? 0 : g_.HOJE - g_.ULTBACK;
  load_define(db_, g_);
  if (update_check_at_start && g_.DEFINE.text("VER_ATUAL") != "N" && !update_check_at_start()) {
    exit_status_ = 0;
    return false;
  }

  // The folders of the run.
  if (!check_work_folder()) return false;
  if (!storage::folder_exists(g_.DIRTRAB)) g_.DIRTRAB = g_.ROTADOANO;
  g_.ROTA = core::trim(g_.ROTADOANO);
  g_.LOCARQ = core::BAR_DIR(g_.ROTADOANO);
  g_.LOCTRAB = core::BAR_DIR(g_.DIRTRAB);
  g_.DIRORIG = g_.LOCARQ;
  db_.folders.LOCARQ = g_.LOCARQ;
  // What an operation on whole declarations left cut short in it is completed first.
  complete_interrupted_operations(db_);
  // So is a group of imports this terminal's batch left cut short: its clients open again.
  {
    interchange::ImportRequest group;
    group.work_folder = g_.LOCARQ;
    group.terminal = std::stoi(g_.NUSU);
    group.work_files = g_.LOCTRAB;
    group.program_folder = g_.ARQDEF;
    const std::string fault = interchange::complete_interrupted_import_group(group);
    if (!fault.empty()) screen::AVISOSN(ui_, fault, 0);
  }

  screen::REDFATR(ui_, 10, 1, ui_.colours.COR_TEL2);
  screen::REDFATR(ui_, 10, 2, ui_.colours.COR_TEL1);
  screen::REDFATR(ui_, 10, 3, ui_.colours.COR_TEL2);
  con_.colour = ui_.colours.CORNORM;
  g_.print.NRO_VIAS = g_.NRO_VIAS;
  g_.print.MONTA_ITENS(g_.ITEM);

  if (g_.QUERSEN && password_at_start && !password_at_start()) {
    exit_status_ = 1;
    return false;
  }

  // One program per terminal: the second copy is told and ends.
  db_.close_all();
  bool held = false;
  try {
    held = db_.hold_terminal();
  } catch (const storage::StorageError&) {
    // The lock file changed since the start (its permissions): said like then.
    lock_file_refused(terminal_lock_path());
    exit_status_ = 1;
    return false;
  }
  if (!held) {
    screen::AVISOSN(ui_, "O programa VORMEL no terminal " + g_.NUSU + s(" está em uso"_cp), 0);
    screen::ENCHETELA(ui_, ' ', "W/N");
    con_.present();
    exit_status_ = 1;
    return false;
  }
  // A restore a crash cut short in the work folder is finished before its tables are read.
  {
    std::string why;
    const auto restore = backup::finish_interrupted_restore(g_.LOCARQ, &why);
    if (restore == backup::Interrupted::Busy)
      screen::AVISOSN(ui_, std::vector<std::string>{s("Uma recuperação de cópia interrompida em "_cp) + g_.LOCARQ,
                                                    s("espera que os demais terminais saiam do programa."_cp)},
                      0);
    else if (restore == backup::Interrupted::Failed)
      screen::AVISOSN(ui_, why, 0);
  }
  // The folder list, without the folders that vanished, and the reference tables (their
  // own messages tell what failed).
  db_.ABERTURA(0);
  select_current_folder();
  // The terminal's printer for the run (its record made on first use).
  print::CRIA_SEQ(db_, g_.NUSU, g_.printer, [] { return print::default_queue(); });
  db_.close_area(57);
  load_alarms();

  con_.set_key(Key::alt('I'), [this] { MENUSELECT(11); });
  con_.set_key(Key::alt('T'), [this] { MENUSELECT(91); });
  con_.on_tick([this] { check_alarms(); });

  // The tables of the folder must be up to date before any work.
  if (storage::first_outdated_table(db_) != 0) {
    std::vector<std::string> lines;
    for (auto line : storage::kOutdatedWarning) lines.emplace_back(line);
    screen::AVISOSN(ui_, lines, 0);
  }
  // The client list of the work folder stays open for the run (the check above leaves
  // its tables closed when they are current).
  db_.ABERTURA(9);
  db_.reporter().close_progress();
  backup_reminder();
  db_.MOS_MENS = true;  // quiet while starting, then the opens show their progress
  return true;
}

int Application::MAIN(const StartOptions& options) {
  try {
    if (!start_up(options)) return exit_status_;
    MENUCOMMAND();
    main_loop();
  } catch (const screen::ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    // An internal error: the user sees what happened and the report goes to error.log.
    std::string what = core::cp850::from_utf8(e.what());
    if (std::FILE* log = std::fopen("error.log", "a")) {
      std::fprintf(log, "%s %s erro interno: %s (comando %d)\n", core::DTOC(con_.clock().today()).c_str(),
                   con_.clock().time_text().c_str(), e.what(), g_.OPCAO_1);
      std::fclose(log);
    }
    screen::AVISOSN(ui_,
                    std::vector<std::string>{"Erro interno: " + what,
                                             s("Detalhes em error.log. O programa será encerrado."_cp)},
                    0, {}, "Erro");
    return 1;
  }
  return 0;
}

}  // namespace vormel::shell
