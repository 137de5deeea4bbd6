// vormel backup [--pasta DIR ... | --todas] --destino DIR: the archive of each folder
// (one line per folder); vormel restaura --origem DIR [--pasta DIR]: a folder restored
// from the archive in DIR.
#pragma once
#include <string>
#include <vector>

#include "shell/batch_commands.h"

namespace vormel::storage {
class Database;
}

namespace vormel::shell {

// The folders of the terminal's folder list (DIRET + terminal), in its order, that exist,
// each with its "/".
std::vector<std::string> listed_folders(storage::Database& db, const std::string& terminal);

// Where the archive of `folder` goes when a whole list is compressed: the same path
// inside `destination` ("/dados/2016/" into "/mnt/copia/" gives "/mnt/copia/dados/2016/").
std::string mirrored_folder(const std::string& destination, const std::string& folder);

extern const CommandSpec kBackupLine;
int backup_command(const ParsedLine& line, BatchContext& run);

extern const CommandSpec kRestauraLine;
int restaura_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
