// Runs the real program (or the toolkit probe) headless with a key script and reads back
// its screen dumps and exit status.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace scenario {

struct Run {
  int status = -1;
  std::filesystem::path dir;  // the dump folder
  std::string screen(const std::string& name) const;  // DIR/NAME.txt ("" when missing)
  std::string line(const std::string& name, int row) const;  // one row of a dump (0 = menu bar)
  std::string final_screen() const { return screen("final"); }
};

struct Program {
  std::string binary;
  std::vector<std::string> args;           // before the headless options
  std::map<std::string, std::string> env;  // added to a clean environment
  std::string hoje = "15/04/2016-10:00:00";
  std::filesystem::path cwd;               // "" = a fresh folder
  std::filesystem::path dump;              // where the dumps go; "" = a fresh folder
};

// The toolkit probe running one routine: the run and the first line of its result.
struct ProbeRun {
  Run run;
  std::string result;
};
ProbeRun probe(const std::string& routine, const std::string& keys);

// A fresh empty folder under the test's temporary directory.
std::filesystem::path fresh_dir(const std::string& name);
Run run(const Program& p, const std::string& keys);
// Whether a screen (or any text) has the needle.
bool contains(const std::string& hay, const std::string& needle);
// The real program as terminal 07, in a fresh folder of its own.
Program vormel_in(const std::string& name);
// The same, with one client saved before: ANA, CPF 111.444.777-35, status 2, complete
// model, living in Brazil.
Program with_client(const std::string& name);
// with_client, the client marked as having the rural annex, his activity in Brazil.
Program with_rural_client(const std::string& name);
// The tables of a program's folder, as a test reads them afterwards.
struct FolderTables {
  explicit FolderTables(const Program& p, const std::string& terminal = "99")
      : folder(p.cwd.string() + "/"), db(reporter, {folder, folder, terminal}) {}
  // The client's identification row, current in area 9; nullptr when there is none.
  vormel::storage::WorkArea* client(const std::string& cpf) {
    if (!db.ABERTURA(9) || !db.area(9).seek(cpf)) return nullptr;
    return &db.area(9);
  }
  std::string folder;
  vormel::storage::QuietReporter reporter;
  vormel::storage::Database db;
};
// A client's rows of a folder table, in the table's order, each as the given fields
// (numbers as "1234.50", dates as dd/mm/yyyy, texts trimmed).
std::vector<std::vector<std::string>> client_rows(const Program& p, int table, const std::string& cpf,
                                                  const std::vector<std::string>& fields);
// Runs a command with an argument vector; gives its exit status, standard output and,
// when asked, standard error.
int run_command(const std::vector<std::string>& argv, std::string* out = nullptr, std::string* err = nullptr);
// The words put before a command so that it runs as a user whom file permissions bind:
// none for the tests' own user, setpriv to "nobody" when the tests run as root (whom no
// permission stops); nullopt when that cannot be done here. The command then gets a
// clean environment with PATH and LANG.
std::optional<std::vector<std::string>> restricted_user();
// A command's output as its lines (a last line without its line end included).
std::vector<std::string> lines_of(const std::string& text);
// Writes `bytes` (right-aligned in the field's width) over a field of a record, as another
// program would.
void overwrite_field(const std::string& path, uint32_t recno, const std::string& field, const std::string& bytes);
// Every file of a folder with its size, time and bytes, to see that a run changed none.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

}  // namespace scenario
