// The Backup menu: every folder of the list compressed onto another drive (72) or
// restored from it (75), one folder compressed into the backup folder (73) or restored
// from it (76); the direct copies (71, 74) are in backup_copy_menu.cpp. The archive work
// itself is backup_archive / backup_restore; here are the questions, the folder dialog
// and the messages.
#include <filesystem>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "screen/colour.h"
#include "shell/application.h"
#include "shell/backup_archive.h"
#include "shell/backup_command.h"
#include "shell/backup_restore.h"
#include "shell/settings.h"
#include "shell/work_folders.h"
#include "storage/paths.h"

namespace vormel::shell {

using core::Key;
using namespace core::literals;

namespace {

// Builds an owned std::string from a view, so the "_cp literals can be joined with + and passed
// where a std::string is needed.
std::string s(std::string_view v) { return std::string(v); }

constexpr screen::Rect kFoldersDialog{1, 1, 5, 78};
// The folder fields hold 80 characters, but only the first 76 are drawn in the frame; the "@S76"
// picture of the edit uses the same width.
constexpr int kShown = 76;

// Where the tax authority's program keeps the declarations it sent.
std::string sent_declarations_folder() {
  // Cuts the default folder at the last "/aplicacao/dados" and adds "/transmitidas":
  // "/p/aplicacao/dados" gives "/p/transmitidas". When the marker is absent, rfind gives npos, so
  // the whole folder is kept and "/transmitidas" is appended to it.
  std::string folder = DIRPADRAO();
  return folder.substr(0, folder.rfind("/aplicacao/dados")) + "/transmitidas";
}

}  // namespace

bool Application::PAREBAK() {
  // A key typed while the archiver ran: Esc asks whether to stop; any other is kept for
  // what comes next.
  if (auto k = con_.inkey(0)) {
    if (*k == Key(Key::Esc)) {
      // The answer is kept in CAN_IMP as well as returned; the loops of BKAUTOMA and VOAUTOMA
      // reset it to false before they start.
      g_.CAN_IMP = screen::AVISOSN(ui_, s("Abandona a cópia?"_cp), 1).yes;
      return g_.CAN_IMP;
    }
    // The key is pushed back so the next prompt reads it as if it were typed now.
    con_.push_key(*k);
  }
  return false;
}

// Returns the pair (origin, destination) in their slash-ended form, or nothing on Esc. Mode 1 is
// the declaration transfer, whose destination is kept in transfer_destination_ between calls.
std::optional<std::pair<std::string, std::string>> Application::backup_folders(int mode) {
  // The folder dialog of the one-folder commands (2 and 4 make a copy, 3 and 5 bring it
  // back; 4 and 5 are the tax authority program's sent declarations): origin and
  // destination, each a folder of this system (a drive letter through its variable),
  // checked before anything runs.
  const bool restoring = mode == 3 || mode == 5;
  screen::Grid& grid = con_.grid();
  const std::string title = mode == 1 ? s("Transfere Declaração"_cp) : restoring ? "Recupera o Backup" : "Faz o Backup";
  screen::Dialog& dialog = con_.show_dialog(kFoldersDialog, title);
  dialog.colour = screen::ACHACOR(ui_.colours.COR_TEL1);
  con_.draw_dialog(dialog);
  grid.box(kFoldersDialog, screen::attr_of(screen::ACHACOR(ui_.colours.COR_TEL2)));
  const int row = kFoldersDialog.top + 1, col = kFoldersDialog.left + 1;
  // The fields fill the frame's width: each one's label is on the status line while it
  // is edited.
  const char* labels[] = {"Drive e a Pasta Origem   ", "Drive e a Pasta Destino  "};
  const std::string backup_folder = core::trim(g_.CONFIG.text("ROTABACK"));
  // Modes 1 to 3 work on the year's folder; modes 4 and 5 on the folder of sent declarations.
  const std::string work_folder = mode <= 3 ? core::trim(g_.ROTADOANO) : sent_declarations_folder();
  core::Value origin(core::pad_right(restoring ? backup_folder : work_folder, 80));
  core::Value destination(
      core::pad_right(mode == 1 ? transfer_destination_ : restoring ? work_folder : backup_folder, 80));
  std::optional<std::pair<std::string, std::string>> chosen;
  // Any key other than Esc, Up or Shift+Tab moves from origin to destination. On the destination,
  // such a key starts the checks, and every failed check sends the user back to the origin field.
  for (size_t field = 0;;) {
    for (int i = 0; i < 2; ++i)
      grid.write(row + i * 2, col, core::pad_right(std::get<std::string>(i == 0 ? origin : destination).substr(0, kShown), kShown),
                 screen::attr_of(ui_.colours.COR_2_CLI));
    con_.status_text(labels[field]);
    auto spec = screen::FieldSpec::at(row + int(field) * 2, col, field == 0 ? &origin : &destination, "@S76", 80);
    const Key k = screen::edit_field(ui_, spec);
    if (k == Key(Key::Esc)) break;
    if (k == Key(Key::Up) || k == Key(Key::Tab | Key::Shift)) {
      field = 0;
      continue;
    }
    if (field == 0) {
      field = 1;
      continue;
    }
    // The field is reset before the checks, so each `continue` below reopens the origin.
    field = 0;
    const auto from = typed_folder(ui_, std::get<std::string>(origin), g_.ROTADEF);
    if (!from) continue;
    const auto to = typed_folder(ui_, std::get<std::string>(destination), g_.ROTADEF);
    if (!to) continue;
    // Both folders take the form BAR_DIR gives before they are compared, tested and returned.
    const std::string from_slash = core::BAR_DIR(*from), to_slash = core::BAR_DIR(*to);
    if (same_folder(from_slash, to_slash)) {
      screen::AVISOSN(ui_, s("ATENÇÃO! As Pastas não podem ser iguais"_cp), 0);
      continue;
    }
    if (!storage::folder_exists(from_slash)) {
      screen::AVISOSN(ui_, "Pasta de  origem " + from_slash + " inexistente !!", 0);
      continue;
    }
    // Only the transfer (1) and the copy (2) need the data tables. n runs from 1 to 11, naming
    // "IMP0116.DBF" to "IMP1116.DBF". The loop stops at the first missing one, so only one message
    // is shown.
    if (mode <= 2) {
      bool all_there = true;
      for (int n = 1; n <= 11 && all_there; ++n) {
        const std::string name = "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF";
        if (!storage::file_exists(from_slash, name)) {
          screen::AVISOSN(ui_, s("Não encontrado o Arquivo "_cp) + name, 0);
          all_there = false;
        }
      }
      if (!all_there) continue;
    }
    if (!CRI_NDIR(ui_, to_slash, " VORMEL")) continue;
    chosen = std::pair{from_slash, to_slash};
    // Restoring stores the origin as the backup folder, copying stores the destination. Both store
    // the folder as typed_folder gave it, not the slash form.
    if (mode == 1) transfer_destination_ = *to;
    else g_.CONFIG.set_text("ROTABACK", restoring ? *from : *to);
    break;
  }
  // This is reached on Esc as well as on success, so the status line and the dialog are always
  // cleared.
  con_.status_text("");
  con_.close_dialog();
  return chosen;
}

// Mode 1 asks for the folders in the dialog; mode 2 uses the ones given. False means a failure or
// a cancelled dialog. True also covers a folder without data and a declined question, and BKAUTOMA
// counts these as made.
bool Application::BKMANUAL(int mode, std::string destination, std::string origin, int which) {
  const backup::Contents contents = which == 1 ? backup::Contents::Program : backup::Contents::Authority;
  if (mode == 1) {
    auto chosen = backup_folders(2);
    if (!chosen) return false;
    std::tie(origin, destination) = *chosen;
  }
  origin = core::BAR_DIR(origin);
  destination = core::BAR_DIR(destination);
  // The archiver is given whole paths only: nothing typed can be read as its option.
  const auto from = backup::checked_folder(origin), to = backup::checked_folder(destination);
  if (!from || !to) {
    // The message names the destination only when the origin passed; when both fail, it names the
    // origin.
    screen::AVISOSN(ui_, "A pasta " + (from ? destination : origin) + s(" não pode ser usada."_cp), 0);
    return false;
  }
  // Only the dialog's folders are compared here; BKAUTOMA derives each destination from its
  // origin.
  if (mode == 1 && *from == *to) {
    screen::AVISOSN(ui_, s("ATENÇÃO! As pastas origem e destino não podem ser iguais"_cp), 0);
    return false;
  }
  // A Program backup needs "IMP0916.DBF"; an Authority backup needs anything files_to_archive
  // lists.
  if (contents == backup::Contents::Program ? !storage::file_exists(*from, "IMP0916.DBF")
                                             : backup::files_to_archive(*from, contents).empty()) {
    TELA_INICIAL();
    screen::AVISOSN(ui_,
                    std::vector<std::string>{"A pasta " + *from, contents == backup::Contents::Program
                                                                     ? s("não contém dados do VORMEL."_cp)
                                                                     : s("não contém dados do programa da Receita."_cp)},
                    0);
    return true;
  }
  if (!screen::AVISOSN(ui_, std::vector<std::string>{"Compacta os dados da pasta ", *from}, 1).yes) return true;
  // A restore a crash cut short in the folder is finished first.
  backup::finish_interrupted_restore(*from);
  db_.reporter().progress("Compactando " + *from);
  const backup::Result r = backup::make_archive(*from, *to, contents, backup::Archiver{});
  db_.reporter().close_progress();
  // NoData is not an error. Only Done updates the date of the last backup.
  if (r.outcome != backup::Outcome::Done && r.outcome != backup::Outcome::NoData) {
    screen::AVISOSN(ui_, r.message, 0);
    return false;
  }
  if (r.outcome == backup::Outcome::Done) g_.ULTBACK = g_.HOJE;
  // In mode 2 the screen is redrawn once by BKAUTOMA after every folder has run.
  if (mode == 1) TELA_INICIAL();
  return true;
}

bool Application::VOMANUAL(int mode, std::string destination, std::string origin, int which) {
  const backup::Contents contents = which == 1 ? backup::Contents::Program : backup::Contents::Authority;
  if (mode == 1) {
    auto chosen = backup_folders(3);
    if (!chosen) return false;
    std::tie(origin, destination) = *chosen;
  }
  const auto from = backup::checked_folder(origin), to = backup::checked_folder(destination);
  if (!from || !to) {
    screen::AVISOSN(ui_, "A pasta " + (from ? destination : origin) + s(" não pode ser usada."_cp), 0);
    return false;
  }
  const std::string archive = *from + backup::archive_name(contents);
  if (!storage::file_exists(*from, backup::archive_name(contents))) {
    screen::AVISOSN(ui_, s("Não encontrado o arquivo compactado "_cp) + archive, 0);
    return false;
  }
  // Declining falls through to the end and returns true.
  if (screen::AVISOSN(ui_, std::vector<std::string>{"Recupera os dados em ", *to}, 1).yes) {
    // This terminal lets go of the folder's tables while they are replaced.
    db_.close_all();
    db_.reporter().progress("Descompactando " + archive);
    const backup::Result r = backup::restore_archive(*from, *to, contents, backup::Archiver{});
    db_.reporter().close_progress();
    // The restore removed the restored tables' index files. Opening each present table of areas 1
    // to 20 through a database on the target builds them again, and only a Done Program restore
    // does so.
    if (r.outcome == backup::Outcome::Done && contents == backup::Contents::Program) {
      storage::Database restored(reporter_, {g_.ARQDEF, *to, g_.NUSU});
      backup::rebuild_indexes(restored);
      restored.close_all();
    }
    // This terminal's tables are reopened whatever the outcome, before any message, so a failed
    // restore does not leave them closed.
    db_.SAI_ABRE(0);
    db_.ABERTURA(9);
    if (r.outcome != backup::Outcome::Done) {
      screen::AVISOSN(ui_, r.message, 0);
      return false;
    }
  }
  if (mode == 1) TELA_INICIAL();
  return true;
}

std::optional<std::string> Application::backup_drive() {
  // XDRIVE names another disk: its letter stands for a folder of this system.
  core::Value letter = core::pad_right(g_.XDRIVE, 1);
  auto args = screen::MensArgs::input(15, 5, &letter, "@ !", 1);
  screen::MENS(ui_, 4, "Informe a letra do Drive", args);
  const std::string typed = core::trim(std::get<std::string>(letter));
  // Esc or an empty letter resets XDRIVE to "A" and cancels the command.
  if (ui_.con.last_key() == Key(Key::Esc) || typed.empty()) {
    g_.XDRIVE = "A";
    return std::nullopt;
  }
  g_.XDRIVE = typed;
  MENUCOMMAND();  // the items name the drive
  // The result is empty when typed_folder cannot map the letter to a folder.
  return typed_folder(ui_, typed + ":", g_.ROTADEF);
}

bool Application::BKAUTOMA(const std::string& drive) {
  // A stop confirmed in an earlier run would otherwise end this loop after its first folder.
  g_.CAN_IMP = false;
  storage::Database list(reporter_, {g_.ARQDEF, g_.LOCARQ, g_.NUSU});
  bool made = false;
  for (const std::string& folder : listed_folders(list, g_.NUSU)) {
    const std::string backup_folder = mirrored_folder(drive, folder);
    std::error_code ec;
    std::filesystem::create_directories(backup_folder, ec);
    // A folder that cannot be created ends the whole loop at once, without the redraw at the end.
    if (ec) {
      screen::AVISOSN(ui_, std::vector<std::string>{s("Problemas na criação da pasta "_cp), backup_folder}, 0);
      return false;
    }
    // BKMANUAL is written first so it runs for every folder, even after `made` is already true.
    made = BKMANUAL(2, backup_folder, folder, 1) || made;
    // Esc, once confirmed, skips the remaining folders; the folder in progress is always finished
    // first.
    if (PAREBAK()) break;
  }
  TELA_INICIAL();
  return made;
}

bool Application::VOAUTOMA(const std::string& drive) {
  g_.CAN_IMP = false;
  storage::Database list(reporter_, {g_.ARQDEF, g_.LOCARQ, g_.NUSU});
  for (const std::string& folder : listed_folders(list, g_.NUSU)) {
    // Each listed folder is looked for at the same place on the backup drive. A missing one is
    // skipped and the others still run.
    const std::string backup_folder = mirrored_folder(drive, folder);
    if (!storage::folder_exists(backup_folder)) {
      screen::AVISOSN(ui_, std::vector<std::string>{"Pasta " + backup_folder + s(" não encontrada."_cp),
                                                    s("Cópia dessa pasta cancelada"_cp)},
                      0);
      continue;
    }
    // The listed folder is the destination and the backup folder the origin. The result is
    // ignored, so VOAUTOMA always returns true.
    VOMANUAL(2, folder, backup_folder, 1);
    if (PAREBAK()) break;
  }
  TELA_INICIAL();
  return true;
}

void Application::backup_command(int command, int option) {
  // The one-folder commands for the tax authority program's data are not offered yet.
  if ((command == 73 || command == 76) && option == 2) {
    screen::AVISOSN(ui_, "Aguarde. Sendo Implementada", 0);
    return;
  }
  // DIRICE is set to the work folder before any command runs.
  g_.DIRICE = g_.LOCTRAB;
  switch (command) {
    case 71:
      if (option == 1)
        screen::AVISOSN(ui_,
                        std::vector<std::string>{s("Essa opção faz uma cópia direta dos dados"_cp),
                                                 s("Somente de uma pasta escolhida."_cp),
                                                 "Para copiar todas as pastas use Compacta todos"},
                        0);
      // The copy runs for every option, but only option 1 records the date. The settings are
      // written whether or not it succeeded.
      if (FAZ_COPIA(option) && option == 1) g_.ULTBACK = g_.HOJE;
      write_config(db_, g_, {"ULTBACK", "ROTABACK"});
      break;
    case 74:
      // Declining leaves without copying and without writing the settings.
      if (option == 1 &&
          !screen::AVISOSN(ui_,
                           std::vector<std::string>{s("Atenção! Recuperar uma cópia significa copiar TODOS os CPF"_cp),
                                                    s("contidos na pasta de origem sobre a pasta destino. "_cp),
                                                    s("Se a intenção é copiar apenas alguns CPFs feito em outro local"_cp),
                                                    s("deve ser usada em Opção / Transfere declaração. Continua?"_cp)},
                           1)
               .yes)
        break;
      TRAZ_COPIA(option);
      write_config(db_, g_, {"ROTABACK"});
      break;
    case 72:
      if (auto drive = backup_drive()) {
        // Area 9 is closed while the archives are made and reopened afterwards. ULTBACK and XDRIVE
        // are written only when at least one folder reported true.
        db_.close_area(9);
        if (BKAUTOMA(core::BAR_DIR(*drive))) write_config(db_, g_, {"ULTBACK", "XDRIVE"});
        db_.ABERTURA(9);
      }
      break;
    case 73:
      db_.close_area(9);
      // When BKMANUAL fails, ROTABACK is still saved, since the dialog may have changed it.
      if (BKMANUAL(1, "", "", 1)) write_config(db_, g_, {"ULTBACK", "ROTABACK"});
      else write_config(db_, g_, {"ROTABACK"});
      db_.ABERTURA(9);
      break;
    case 75:
      if (auto drive = backup_drive()) {
        // XDRIVE is saved whenever a drive was chosen. The tables are not closed here; VOMANUAL
        // closes and reopens them for each folder.
        VOAUTOMA(core::BAR_DIR(*drive));
        write_config(db_, g_, {"XDRIVE"});
      }
      break;
    case 76:
      VOMANUAL(1, "", "", 1);
      write_config(db_, g_, {"ROTABACK"});
      break;
  }
}

}  // namespace vormel::shell
