// One run of the program: start-up, the main menu and its loop, the orderly exit.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/record.h"
#include "office/calculator.h"
#include "print/declaration_batch.h"
#include "print/declaration_printout.h"
#include "print/print_output.h"
#include "screen/console.h"
#include "screen/screen_reporter.h"
#include "screen/ui.h"
#include "shell/globals.h"
#include "shell/print_job.h"
#include "storage/database.h"

namespace vormel::interchange {
struct DocumentLookups;
}

namespace vormel::shell {

struct TransferAnswers;

struct StartOptions {
  std::string terminal;  // first command-line argument
  std::string terminal_env;  // TERMINAL
  std::string dvormel;       // DVORMEL
  std::string usuar, equip;  // USUAR, EQUIP: the terminal prompt on network drives
};

class Application {
 public:
  Application(screen::Backend& backend, const core::Clock& clock);

  // MAIN: runs until the program ends; gives the exit status.
  int MAIN(const StartOptions& options);

  // INICIOSIS: the screen, the program folder and the terminal number.
  std::string INICIOSIS(const StartOptions& options);
  // ROTSAIDA: option 91 asks first; ends the program (throws screen::ProgramExit).
  void ROTSAIDA(int option);
  void MENUCOMMAND(int mode = 0);
  bool MENUSELECT(int command, int option = 0, int option2 = 0);
  void TELA_INICIAL();  // the start screen
  // FIMSISTEMA: an Esc for the next key read (menus of their own leave with it).
  void FIMSISTEMA() { con_.push_key(core::Key(core::Key::Esc)); }
  std::optional<core::Decimal> calculator();

  Globals& globals() { return g_; }
  screen::Ui& ui() { return ui_; }
  screen::Console& console() { return con_; }
  storage::Database& database() { return db_; }

  // Hooks for the start: the update check (false: end the program for the update) and
  // the password (false: three wrong answers).
  std::function<bool()> update_check_at_start;
  std::function<bool()> password_at_start;

 private:
  void main_loop();
  // The steps of the start-up; false ends the program (with the status in exit_status_).
  bool start_up(const StartOptions& options);
  // The program folder may be written and the terminal's lock file opened; otherwise
  // the user is told which folder or file, and false.
  bool program_folder_usable();
  std::string terminal_lock_path() const;
  void lock_file_refused(const std::string& lock);
  std::string QUAL_USUR(const StartOptions& options);
  bool check_work_folder();
  void select_current_folder();
  // ENCHEAG: today's alarms still to come of the agenda user (with `whole_day`, from the
  // day's first minute on).
  void load_alarms(bool whole_day = false);
  void check_alarms();
  // Command 14: the agenda of the agenda user (NOMEAG) on the agenda's date.
  void AGENDE();
  void draw_agenda_window();
  // One function of the agenda's menu: 1 the day's notes, 2 with their times, 3 the user,
  // 4 every note, 5 the notes before the agenda's date deleted.
  void MARCAEVENTO(int function);
  void agenda_user_box();
  void agenda_delete_before();
  void FOLHINHA();
  void draw_calendar();
  void NIVER_MES();
  std::string agenda_user() const;    // NOMEAG as stored, 22 wide
  std::string time_now_hhmm() const;  // the clock's time as "HHMM"
  void backup_reminder();
  void not_available();
  // Commands 11 (open a declaration), 12 (the postings book) and 13 (check one) through
  // the client chooser.
  void open_declaration(int command = 11);
  // The commands of the menu that belong to the shell.
  void update_every_folder();
  // Command 17: the data-import window.
  void import_data();
  // A client was found in another folder of the list: that folder is the work folder now,
  // marked in the list and kept in the terminal's settings.
  void adopt_found_folder(const std::string& folder);
  bool imported_ = false;  // command 17 ran: the work folder is reorganised at the end
  // Commands 21 and 67: the work-file folder and the tax authority program's folder.
  void folders_dialog();
  void work_file_folder();
  void irpf_folder();
  void fee_rates();
  void saving_mode(int option);
  void selic_register();
  // Command 27: the clients' statuses (1), the status names (2), the locking status (3).
  void MUDA_ESTATUS(int option);
  // Command 31: part 1 to 12 of one client's declaration copied into another's.
  void TRANF_PARTE(int part);
  void export_table(int option);
  void update_check_command();
  void adjustments(int option);
  void print_selection(int kind, int option);
  void show_selection();
  // The current work folder first, then the other folders of the terminal's list that
  // hold a client list.
  std::vector<std::string> listed_work_folders();
  void season_dashboard();
  void reprint_nao_dos();
  // Command 45: the printer profile (1) or its port and destination (2).
  void printer_menu(int option);
  // Command 51: the selected printout for one client, the marked ones, all of the folder,
  // all folders of the list or a saved group, on the terminal's printer.
  void print_selected();
  bool declaration_print_questions(print::DeclarationChoice& choice);
  // The selected document with its questions answered; nothing when the operator left them.
  std::optional<PrintJob> print_job();
  std::optional<PrintJob> darf_print_job();
  std::optional<PrintJob> fees_print_job();
  // The register (12), the income receipts (13) and the media labels (14) with their questions.
  std::optional<PrintJob> office_print_job();
  // The questions of a document of the client's declaration (months of the livro caixa, the
  // notes' status range, the user of the activity report); false when the operator left.
  bool document_questions(print::ClientDocument& document, PrintJob& job);
  // Every client of every folder of the list; `order` 1 by CPF, 2 by name.
  void print_every_folder(const PrintJob& job, int order);
  // BUSGRUPO: a group of clients made or loaded; true when the IMPRE marks hold it.
  bool BUSGRUPO();
  void print_clients(const std::vector<std::string>& cpfs, const PrintJob& job, bool one_client);
  // The run's output put in place (a failure shown) and, unless abandoned, handed over to the
  // virtual printer (`client_cpf`: the one client of the run, "" for a batch).
  void end_print_run(print::PrintOutput& output, bool abandoned, const std::string& client_cpf);
  void sending_options(int command, int option);
  void archiver_settings(int command);
  // The Backup menu (72, 73, 75, 76) and its routines.
  void backup_command(int command, int option);
  bool BKAUTOMA(const std::string& drive);
  bool BKMANUAL(int mode, std::string destination, std::string origin, int which);
  bool VOAUTOMA(const std::string& drive);
  bool VOMANUAL(int mode, std::string destination, std::string origin, int which);
  bool PAREBAK();
  // The folder that "Informe a letra do Drive" names; nullopt when none was given.
  std::optional<std::string> backup_drive();
  // The folder dialog of the transfer (mode 1) and of the one-folder copies (modes 2 to
  // 5): origin and destination, checked (each with its "/").
  std::optional<std::pair<std::string, std::string>> backup_folders(int mode);
  // Commands 71 and 74: a folder's tables copied to the backup folder as they are (live
  // rows only) and brought back; with `which` 2 the tax authority's sent declarations.
  bool FAZ_COPIA(int which);
  bool TRAZ_COPIA(int which);
  bool COPI_RECEITA(const std::string& origin, const std::string& destination);
  bool ask_status_code(const std::string& prompt, const char* field);
  // Sending to the tax authority's program: 61, 62/63, the automatic transfer after a
  // declaration is saved, and 68 (the official list of declarations rebuilt).
  bool AVISOSRF();
  bool transfer_folder_set(bool automatic);
  void send_one();
  void send_many(int command);
  void send_chosen(const std::string& cpf);
  void transfer_after_saving(const std::string& cpf);
  bool ask_transfer_questions(const std::string& cpf, TransferAnswers& answers);
  bool PREPARA(const std::string& cpf, const TransferAnswers& answers, bool automatic,
               const interchange::DocumentLookups& lookups);
  void recover_list();
  // Commands 16, 22, 29 and 30: whole declarations deleted (option 1, or their rural annex
  // with 2; `how` 1 several from the list, 2 one from the chooser) or recovered (3);
  // transferred to another folder; the folders' index files made anew; a CPF changed.
  // The operations take their locks themselves: the shell lets go of the folder's tables
  // around each and shows the new state afterwards.
  void delete_command(int option, int how);
  void recover_deleted();
  void transfer_command();
  void reindex_command();
  void change_cpf_command();
  std::string transfer_destination_;  // the last destination typed in this run
  // The identification row of a CPF in the work folder or another folder of the list.
  std::optional<core::Record> client_anywhere(const std::string& cpf);
  void password_command(int option);
 public:
  // The password commands of the menu (on/off with 1, change with 2).
  std::function<void(int)> password_menu;
  // The update check asked from the menu.
  std::function<void()> update_check_from_menu;
 private:
  int exit_status_ = 0;
  bool alarm_showing_ = false;
  core::Date alarms_day_;  // the day the alarm list was read for
  core::Date agenda_date_;  // DATCALEN: the day the agenda shows, today until moved
  bool command_running_ = false;  // MENUSELECT is carrying out a command

  screen::Console con_;
  screen::Ui ui_;
  screen::ScreenReporter reporter_;
  storage::Database db_;
  Globals g_;
  office::CalcPosition calc_pos_;
};

// The terminal number from the argument (digits, 0–99) as two digits; nullopt when the
// text is not such a number.
std::optional<std::string> terminal_number(const std::string& text);

}  // namespace vormel::shell
