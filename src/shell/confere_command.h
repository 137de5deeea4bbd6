// vormel confere [--pasta DIR] [--cpf CPF ...]: checks the saved declarations of a work
// folder as the screen would, rewrites their problem notes and prints one line per problem.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "core/date.h"

namespace vormel::shell {

// `args` are the words after "confere". Gives the exit status: 0 when no declaration has
// an error, 1 when one has (or could not be checked), 2 for a wrong command line.
int confere_command(const std::vector<std::string>& args, const std::string& program_folder, core::Date today,
                    std::ostream& out, std::ostream& err);

}  // namespace vormel::shell
