// The country names the printouts show beside a foreign asset, by the country's code.
#pragma once
#include <map>
#include <string>

namespace vormel::storage {
class Database;
}

namespace vormel::print {

// Country names by their three-digit code (TABPAIS).
using CountryNames = std::map<int, std::string>;

// NOMPAIS of every row of the program folder's country table, by CODPAIS; empty when the
// table cannot be opened (the assets then print their country codes alone).
CountryNames read_country_names(storage::Database& db);

}  // namespace vormel::print
