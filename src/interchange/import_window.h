// CONVERT: the "Importacao de dados " window from which every import starts: last
// year's edition of this program, the livro-caixa program, the income statements and
// the tax authority program's files. Its menu takes the place of the main menu while it
// is open; the main menu comes back when it closes.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/record.h"
#include "screen/ui.h"
#include "storage/database.h"

namespace vormel::interchange {

// What the window asks of the program around it (the shell's folder list and settings,
// and the other parts' work it only starts). An empty entry is done without: nothing is
// stored, folders are taken as typed, the income statements are not available.
struct ImportActions {
  // Writes these fields of the terminal's settings record (already set in `config`).
  std::function<void(const std::vector<std::string>& fields)> store_settings;
  // A folder as typed made a folder of this system (drive letters, relative names);
  // nullopt when it names none (said to the operator).
  std::function<std::optional<std::string>(const std::string& typed)> folder_of;
  // Makes a missing destination folder, after asking; false when it is not there.
  std::function<bool(const std::string& folder)> create_folder;
  // AJUST_DIR: the destination becomes the selected folder of the list, unless listed.
  std::function<void(const std::string& folder)> AJUST_DIR;
  // The folders of the list, searched for clients that already exist elsewhere.
  std::function<std::vector<std::string>()> listed_folders;
  // CONVFOLHA: the income statements (1 import, 2 edit one, 3 edit a group, 4 transfer).
  std::function<void(int operation)> CONVFOLHA;
};

struct ImportContext {
  screen::Ui& ui;
  storage::Database& db;       // the program folder's tables (LISNOME, DIRET)
  core::Record& config;        // the terminal's CONFIG record (ROTAANTER, ROTADOANO, …)
  std::string terminal = "00";
  std::string program_folder;  // without its trailing "/"
  std::string work_folder;     // the current work folder, without its trailing "/"
  ImportActions actions;
  std::string work_files;      // the terminal's work-file folder (LOCTRAB), with its "/"
};

// CONVERT: opens the window and runs its menu until "Terminar" or "Fim" (or Esc).
void CONVERT(ImportContext& c);

// SEL_ITEM: one choice of the window's menu (1 last year's edition, 2 the livro-caixa
// program, 11..17 the tax authority's files in the modes 1, 2, 3, 4, 5, 8, 10).
void SEL_ITEM(ImportContext& c, int choice);

}  // namespace vormel::interchange
