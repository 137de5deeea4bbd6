// Runs one income-statement operation (CONVFOLHA 1 to 4) headless, as the import window
// of the real program will, for the scenario tests:
//   statements_probe OPERATION --headless --keys FILE --dump DIR [--hoje dd/mm/aaaa]
// The current folder is the program folder and the work folder; terminal 07, its work
// files there too. The folder list (DIRET07) is opened when the folder has one. After
// the operation the screen goes to DIR/after.txt and the work folder the operation left
// current to DIR/result.txt.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bookkeeping/income_statements.h"
#include "core/clock.h"
#include "screen/headless_backend.h"
#include "screen/key_script.h"
#include "screen/screen_reporter.h"
#include "screen/ui.h"
#include "storage/database.h"
#include "storage/paths.h"

using namespace vormel;

int main(int argc, char** argv) {
  std::string operation, keys, dump, hoje;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keys" && i + 1 < argc) keys = argv[++i];
    else if (a == "--dump" && i + 1 < argc) dump = argv[++i];
    else if (a == "--hoje" && i + 1 < argc) hoje = argv[++i];
    else if (a != "--headless") operation = a;
  }
  std::ifstream in(keys, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto steps = screen::parse_key_script(text.str(), &error);
  if (!error.empty() || operation.empty()) {
    std::cerr << (error.empty() ? "no operation" : error) << "\n";
    return 2;
  }
  std::filesystem::create_directories(dump);
  screen::HeadlessBackend backend(screen::KeyScript(std::move(steps)), dump);
  const auto start = core::parse_hoje(hoje);
  const core::Clock clock = start ? core::Clock::starting_at(*start) : core::Clock();
  screen::Console con(backend, clock);
  screen::Ui ui(con);
  screen::ScreenReporter reporter(ui);
  const std::string here = std::filesystem::current_path().string() + "/";
  storage::Database db(reporter, {here, here, "07"});
  bookkeeping::IncomeStatementSettings settings;
  settings.NUSU = "07";
  settings.LOCTRAB = here;
  settings.ROTADOANO = here.substr(0, here.size() - 1);
  settings.NOMEAG = "PROBE";
  std::string current = here;
  settings.folder_changed = [&](const std::string& folder) { current = folder; };
  try {
    if (storage::file_exists(here, "DIRET07.DBF")) db.ABERTURA(50);
    db.ABERTURA(9);
    bookkeeping::CONVFOLHA(ui, db, settings, std::stoi(operation));
    con.present();
    backend.dump("after");
    std::ofstream(dump + "/result.txt") << current << "\n";
    return 0;
  } catch (const screen::ScriptExhausted&) {
    backend.dump("final");
    return 3;
  }
}
