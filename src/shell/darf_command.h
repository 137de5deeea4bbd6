// vormel darf --codigo CODE --apuracao dd/mm/aaaa --vencimento dd/mm/aaaa
//             --pagamento dd/mm/aaaa --valor N.NN [--pasta DIR]
//             [--texto ARQUIVO] [--pdf ARQUIVO] [--cpf CPF] [--nome NOME] [--telefone N]
//             [--linha TEXTO ...] [--modelo 1|2|3] [--vias N] [--deslocamento N]
// The office's ad-hoc DARF: fine and SELIC interest of one payment, from the program
// folder's SELIC table, printed as one line; with --texto or --pdf the slip itself is
// printed, as the print channel's bytes or laid out as a PDF.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kDarfLine;
// The program folder is --pasta, else DVORMEL, else the current folder. Prints
// "PRINCIPAL=… MULTA=… JUROS=… TOTAL=… VENCIMENTO=dd/mm/aaaa" and, for a total under 10.00,
// the notice line, then "TEXTO=…" and "PDF=… PAGINAS=n" for the files printed. Gives the
// exit status: 0 when computed, 1 when the SELIC table could not be read or a file could
// not be written, 2 for a slip refused (a payment date on a weekend or holiday, a SELIC
// month missing from the table).
int darf_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
