// vormel importa [--pasta DIR] [--substitui] FILE_OR_FOLDER ...: brings the tax authority
// program's files (declarations, drafts, carnê-leão exports) into a work folder and
// prints one line per declarant.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace vormel::shell {

// `args` are the words after "importa"; `terminal` is the terminal whose working copies
// the import uses (TERMINAL, else "00"). Gives the exit status: 0 when no file was
// refused, 1 when one was (or the terminal or the folder could not be used), 2 for a
// wrong command line.
int importa_command(const std::vector<std::string>& args, const std::string& program_folder,
                    const std::string& terminal, std::ostream& out, std::ostream& err);

}  // namespace vormel::shell
