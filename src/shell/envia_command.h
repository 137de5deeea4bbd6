// vormel envia [--pasta DIR] [--cpf CPF ...] [--receita DIR] [--sem-hash]: writes each
// saved declaration of a work folder, computed afresh, as the official program's XML
// document into DIR/CPF/CPF.xml, runs the hash tool on it and prints one line per client.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kEnviaLine;
// Gives the exit status: 0 when every document was delivered with its hash made (or not
// asked for), 1 when one failed.
int envia_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
