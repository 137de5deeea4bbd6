// vormel importa [--pasta DIR] [--substitui] FILE_OR_FOLDER ...: brings the tax authority
// program's files (declarations, drafts, carnê-leão exports) into a work folder and
// prints one line per declarant.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kImportaLine;
// Uses the working copies of the context's terminal. Gives the exit status: 0 when no file
// was refused, 1 when one was (or the terminal or the folder could not be used).
int importa_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
