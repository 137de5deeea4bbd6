// CONV_ZORNIR and CONV_ZORNAR: one client of last year's edition of this program turned
// into this year's rows. Last year's declaration gives the register, the structure of
// the declaration (sources, dependants, payees) with amounts left to be typed, the
// assets and debts with last year's closing values as this year's opening ones, the
// capital gains still being received, the carried losses, the notes and the rural annex.
// Nothing is written here: the rows are built whole first.
#pragma once
#include <optional>

#include "interchange/client_tables.h"
#include "interchange/official_import.h"

namespace vormel::interchange {

struct PreviousYearChoices {
  bool carry_sold_assets = false;  // assets sold last year (closing value 0) are carried
};

// This year's rows of the client whose last-year rows are `origin` (its IMP09 row
// first). nullopt when the operator declined (a final-estate or departure declaration
// not turned into a rectification). Dependants pass the age check, which may ask.
// `mode` 1 last year's edition of this program, 2 the livro-caixa program.
std::optional<ClientTables> CONV_ZORNIR(const ClientTables& origin, const PreviousYearChoices& choices,
                                        ImportQuestions& questions, int mode = 1);

// The rural annex of last year into `out`: properties, a result row per location with
// the loss and advance carried and the herd's closing stock as opening stock, the rural
// assets (value 0) and the debts still open.
void CONV_ZORNAR(const ClientTables& origin, ClientTables& out);

// CONV_IRM_AAR: the livro-caixa program's rural tables (properties, monthly receipts and
// expenses, results, herd, cash-book entries) as this year's, in Brazil.
//
// The livro-caixa program (QLX) is another program of the office. Its tables are read
// from the origin folder as "QLX" + the two-digit number of the table of this program
// that holds the same data ("QLX09.DBF" the register, "QLX02.DBF" the income, "QLX12.DBF"
// the monthly summaries, "QLX15.DBF".."QLX19.DBF" the rural activity …), each field under
// the name this program gives it; fields it does not have are empty here.
void CONV_IRM_AAR(const ClientTables& origin, ClientTables& out);

}  // namespace vormel::interchange
