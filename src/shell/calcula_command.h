// vormel calcula [--pasta DIR] [--cpf CPF ...] [--grava]: recomputes the saved
// declarations of a work folder and prints one line of figures per declaration.
#pragma once
#include <iosfwd>
#include <ostream>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "declaration/saved_declaration.h"
#include "shell/batch_commands.h"

namespace vormel::storage {
class Database;
}

namespace vormel::shell {

// A folder given on the command line as the tables take it: with its "/" ("./" when empty).
std::string with_slash(const std::string& folder);

// The folder a batch command works on by default: the current folder of terminal 00's
// folder list, else the program folder.
std::string default_work_folder(storage::Database& db);

// The work folder of a batch command (`folder`, or the default one) made the tables'
// LOCARQ; false, with the command's message on `err`, when it does not exist or holds no
// declarations.
bool work_folder_ready(storage::Database& db, const std::string& folder, const std::string& command,
                       std::ostream& err);

// Where the saved declarations are read from, as every batch command that computes them
// reads it.
using declaration::office_dollar_rate;
using declaration::open_saved_tables;

extern const CommandSpec kCalculaLine;
// Gives the exit status: 0 when every declaration was computed (and stored), 1 when some
// could not be.
int calcula_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
