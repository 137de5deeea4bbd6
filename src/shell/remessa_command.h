// vormel remessa [--pasta DIR] [--hoje dd/mm/aaaa]: writes the bank's remittance file of
// the registered fee slips into the program folder and prints its path.
#pragma once
#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kRemessaLine;
// 0 when the file was written (or there was nothing to send), 1 when it could not be
// written or a payer's address was found nowhere.
int remessa_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
