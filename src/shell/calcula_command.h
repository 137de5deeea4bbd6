// vormel calcula [--pasta DIR] [--cpf CPF ...] [--grava]: recomputes the saved
// declarations of a work folder and prints one line of figures per declaration.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "core/date.h"

namespace vormel::storage {
class Database;
}

namespace vormel::shell {

// A folder given on the command line as the tables take it: with its "/" ("./" when empty).
std::string with_slash(const std::string& folder);

// The folder a batch command works on by default: the current folder of terminal 00's
// folder list, else the program folder.
std::string default_work_folder(storage::Database& db);

// `args` are the words after "calcula"; `program_folder` is DVORMEL or the current
// folder; `today` is the day the computation believes it is. Gives the exit status: 0 when every declaration was computed (and stored),
// 1 when some could not be, 2 for a wrong command line.
int calcula_command(const std::vector<std::string>& args, const std::string& program_folder, core::Date today,
                    std::ostream& out, std::ostream& err);

}  // namespace vormel::shell
