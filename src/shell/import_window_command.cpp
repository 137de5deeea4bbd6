// Command 17: the data-import window, with the shell's folder list and settings behind
// it. The client list of the work folder is closed while it runs and opened again after.
#include "bookkeeping/income_statements.h"
#include "core/text.h"
#include "interchange/import_window.h"
#include "shell/application.h"
#include "shell/settings.h"
#include "shell/work_folders.h"

namespace vormel::shell {

// Closes area 9 while CONVERT runs, hands the import callbacks that reach this object's database
// and settings, then reopens area 9 if it is still closed and redraws the initial screen.
void Application::import_data() {
  imported_ = true;
  db_.close_area(9);
  interchange::ImportContext c{ui_, db_, g_.CONFIG, g_.NUSU, g_.ROTADEF, core::BAR_FORA(g_.LOCARQ), {}, g_.LOCTRAB};
  c.actions.store_settings = [this](const std::vector<std::string>& fields) {
    // The folders typed are this terminal's from now on.
    storage::WorkArea& config = db_.area(42);
    // Set only when this callback opened area 42 itself, so that it closes only what it opened.
    bool opened_here = false;
    if (!config.used()) opened_here = db_.ABERTURA(42);
    // Nothing is stored when area 42 cannot be opened or has no row for terminal NUSU.
    if (!config.used() || !config.seek(g_.NUSU, storage::Seek::Exact)) return;
    db_.select(42);
    if (!db_.REC_LOCK(5)) return;
    for (const std::string& f : fields)
      if (const core::Value* v = g_.CONFIG.find(f)) config.set(f, *v);
    config.unlock();
    if (opened_here) db_.close_area(42);
  };
  c.actions.folder_of = [this](const std::string& typed) { return typed_folder(ui_, typed, g_.ROTADEF); };
  c.actions.create_folder = [this](const std::string& folder) { return CRI_NDIR(ui_, folder, " VORMEL"); };
  c.actions.AJUST_DIR = [this](const std::string& folder) {
    FolderContext fc{ui_, db_, g_};
    AJUST_DIR(fc, folder);
  };
  c.actions.listed_folders = [this] {
    std::vector<std::string> folders;
    storage::WorkArea& list = db_.area(50);
    // An area 50 that cannot be opened gives an empty folder list.
    if (!list.used() && !db_.ABERTURA(50)) return folders;
    for (list.go_top(); !list.eof(); list.skip())
      if (!core::trim(list.text("DIRETOR")).empty()) folders.push_back(core::BAR_DIR(core::trim(list.text("DIRETOR"))));
    return folders;
  };
  c.actions.CONVFOLHA = [this](int operation) {
    bookkeeping::IncomeStatementSettings settings;
    settings.NUSU = g_.NUSU;
    settings.LOCTRAB = g_.LOCTRAB;
    settings.ROTADOANO = g_.ROTADOANO;
    settings.NOMEAG = g_.NOMEAG;
    settings.VAL_DOLAR = g_.DEFINE.number("VAL_DOLAR");
    settings.folder_changed = [this](const std::string& folder) { adopt_found_folder(folder); };
    bookkeeping::CONVFOLHA(ui_, db_, settings, operation);
  };
  interchange::CONVERT(c);
  // CONVERT may already have reopened area 9, so it is opened only when unused.
  if (!db_.area(9).used()) db_.ABERTURA(9);
  TELA_INICIAL();
}

}  // namespace vormel::shell
