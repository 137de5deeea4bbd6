// What changed in a client's declaration since last year, where last year's declaration
// was converted in, in the ways the tax authority's cross-checks catch: an asset's
// previous-year value that is not last year's closing value, a paying source of last
// year with no income this year, a dependant gone or new.
#pragma once
#include <vector>

#include "dashboard/season_figures.h"
#include "interchange/client_tables.h"
#include "tax/declaration_data.h"

namespace vormel::dashboard {

// The changes from last year's rows of the client (`last`, as the conversion reads them)
// to this year's saved declaration (`now`, as read before any computation), assets first,
// then sources, then dependants. Only `kind`, `detail` and the amounts are filled.
std::vector<ChangeToLook> changes_from_last_year(const interchange::ClientTables& last,
                                                 const tax::DeclarationData& now);

}  // namespace vormel::dashboard
