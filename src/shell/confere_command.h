// vormel confere [--pasta DIR] [--cpf CPF ...]: checks the saved declarations of a work
// folder as the screen would, rewrites their problem notes and prints one line per problem.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "core/date.h"
#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kConfereLine;
// Gives the exit status: 0 when no declaration has an error, 1 when one has (or could not
// be checked).
int confere_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
