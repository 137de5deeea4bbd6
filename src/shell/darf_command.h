// vormel darf --codigo CODE --apuracao dd/mm/aaaa --vencimento dd/mm/aaaa
//             --pagamento dd/mm/aaaa --valor N.NN [--pasta DIR]
// The office's ad-hoc DARF: fine and SELIC interest of one payment, from the program
// folder's SELIC table, printed as one line.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace vormel::shell {

// `args` are the words after "darf"; `program_folder` is DVORMEL or the current folder
// (--pasta replaces it). Prints "PRINCIPAL=… MULTA=… JUROS=… TOTAL=… VENCIMENTO=dd/mm/aaaa"
// and, for a total under 10.00, the notice line. Gives the exit status: 0 when computed,
// 1 when the SELIC table could not be read, 2 for a wrong command line or a slip refused
// (a payment date on a weekend or holiday, a SELIC month missing from the table).
int darf_command(const std::vector<std::string>& args, const std::string& program_folder, std::ostream& out,
                 std::ostream& err);

}  // namespace vormel::shell
