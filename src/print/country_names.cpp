#include "print/country_names.h"

#include "core/text.h"
#include "storage/database.h"

namespace vormel::print {

namespace {
constexpr int kCountryTable = 60;  // TABPAIS
}

CountryNames read_country_names(storage::Database& db) {
  CountryNames names;
  storage::QuietOpens quiet(db);
  const bool was_open = db.area(kCountryTable).used();
  // Made from the program's own list when the program folder lacks it, as at start.
  if (!db.ABERTURA(kCountryTable)) return names;
  storage::WorkArea& a = db.area(kCountryTable);
  for (a.go_top(); !a.eof(); a.skip()) {
    const std::string code = core::trim(a.text("CODPAIS"));
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) continue;
    names[std::stoi(code)] = core::trim(a.text("NOMPAIS"));
  }
  if (!was_open) db.close_area(kCountryTable);
  return names;
}

}  // namespace vormel::print
