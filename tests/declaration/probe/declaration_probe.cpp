// Loads or saves a declaration in a separate process that stops itself before the Nth
// write, for the tests that kill it there (as a crash would).
//   declaration_probe FOLDER CPF NTH save   the declaration loaded, changed and saved in
//                                            use, then saved finally with the stop armed
//   declaration_probe FOLDER CPF NTH load   the declaration loaded with the stop armed
// It prints "ready" before the stop is armed, and "done" when the work ended first.
#include <cstdio>
#include <filesystem>
#include <string>

#include "declaration/workspace.h"
#include "storage/file.h"

using namespace vormel;

namespace {

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  const std::string cpf = argv[2], mode = argv[4];
  const long nth = std::stol(argv[3]);
  storage::QuietReporter reporter;
  storage::Database db(reporter, {folder, folder, "07"});
  std::filesystem::create_directories(folder + "work");
  declaration::Workspace w(db, folder + "work/");
  if (mode == "load") {
    say("ready");
    storage::WriteFaults::stop_before_write(nth);
    const bool ok = w.load(cpf, false);
    storage::WriteFaults::clear();
    say("done");
    return ok ? 0 : 1;
  }
  if (!w.load(cpf, false)) return 1;
  w.vars.set_text("NOMECONTR", "NOME GRAVADO");
  storage::WorkArea& assets = db.area(24);
  for (int i = 0; i < 3; ++i) {
    if (!assets.try_append(assets.new_record({{"CPF", cpf}}))) return 1;
    assets.set("I7_0", core::Decimal(100 + i));
  }
  if (!w.save(false).ok) return 1;  // marked in use, as an open declaration is
  w.vars.set_text("NOMECONTR", "NOME NOVO");
  assets.go_top();
  assets.erase();  // one asset fewer
  storage::WorkArea& incomes = db.area(22);
  incomes.go_top();
  if (!incomes.eof()) incomes.erase();  // one income fewer: a row of the folder is left over
  w.keep_variables();
  say("ready");
  storage::WriteFaults::stop_before_write(nth);
  const bool ok = w.save(true).ok;
  storage::WriteFaults::clear();
  say("done");
  return ok ? 0 : 1;
}
