// The detail lists of the balance screen (Alt+F1 to Alt+F9): the rows of the list put
// into the terminal's scratch table DETALH (work area 68), emptied first, with each row's
// share of the receipts and, for expenses, of the expenses, and shown read-only
// (section 32); "Nada declarado" when the list has nothing.
#pragma once
#include <vector>

#include "declaration/screen_run.h"
#include "tax/balance_details.h"

namespace vormel::declaration {

// Fills DETALH with the rows; false when the table could not be made.
bool fill_detail_table(storage::Database& db, const std::vector<tax::DetailRow>& rows, tax::Money receipts,
                       tax::Money expenses);
// B_DETAL_n: list n (1 to 9) of the declaration as computed now.
void B_DETAL(ScreenRun& run, int list);

}  // namespace vormel::declaration
