// `READSTREAM`: a finished printout that ends with a new sheet would give an empty last
// sheet; the form feed before the final carriage return is turned into a blank, in place.
#pragma once
#include <string>

namespace vormel::print {

// False when the file cannot be opened or is empty ("Nada para imprimir!!" for the caller).
bool READSTREAM(const std::string& path);

}  // namespace vormel::print
