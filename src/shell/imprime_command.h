// vormel imprime --que N [--modelo M] [--paginas P] [--vias V] [--deslocamento D] [--pasta DIR]
//                [--cpf CPF ...] [--todos] (--texto FILE | --pdf FILE | --fila QUEUE) [--hoje dd/mm/aaaa]
// Prints what command 51 prints for the clients named (or every client of the folder) into
// one text file (the print channel's bytes), one PDF, or a queue of the print service, and
// tells one line per client: CPF=… PAGINAS=n SITUACAO=impresso|recusado MOTIVO="…". With
// --que 5, the DARFs of the annual tax's quotas paid on --hoje: a client on automatic debit
// is refused, one with nothing to pay is printed with no pages and the reason.
#pragma once
#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kImprimeLine;
// 0 when every client printed (or had nothing to pay), 1 when one did not (or nothing could be written, or the
// printout asked for does not exist yet), 2 for a wrong command line.
int imprime_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
