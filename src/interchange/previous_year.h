// CONV_ZORNIR and CONV_ZORNAR: one client of last year's edition of this program turned
// into this year's rows. Last year's declaration gives the register, the structure of
// the declaration (sources, dependants, payees) with amounts left to be typed, the
// assets and debts with last year's closing values as this year's opening ones, the
// capital gains still being received, the carried losses, the notes and the rural annex.
// Nothing is written here: the rows are built whole first.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "interchange/client_tables.h"
#include "interchange/official_import.h"

namespace vormel::interchange {

struct PreviousYearChoices {
  bool carry_sold_assets = false;  // assets sold last year (closing value 0) are carried
};

// The amounts of an income row that say a source paid something: the conversion carries
// the source with a mark of one cent in each of them that was not zero.
const std::vector<const char*>& income_amounts();

// The rows of one asset or debt item of a client, in line order: a row with an item
// number starts an item, and so does a row with values when the item in hand has its
// values already; any other row carries on the item in hand, before or after the row
// with its values (a description continued on the next rows). `valued` is the index of
// the row with values, -1 when none.
struct Item {
  std::vector<const core::Record*> rows;
  int valued = -1;
};
// The items of `rows` in the order of the field `order`; `number` holds the item number,
// `start` and `end` the values at the year's start and end.
std::vector<Item> items_of(const Rows& rows, const char* order, const char* number, const char* start,
                           const char* end);
// The item's description: every row's piece of `field` in order, one blank between them.
std::string item_description(const Item& item, const char* field);

// Last year's assets as the conversion carries them into this year: one row per item
// with values (none for an asset sold last year unless `choices` carries those), numbered
// 1, 2, 3 …, last year's closing value as this year's previous-year value (I7_3).
Rows carried_assets(const ClientTables& origin, const PreviousYearChoices& choices);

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
