// The lists of the rural annex: the properties exploited (section 34, screen 12), the
// rural assets (35, screen 16) and debts (36, screen 17), and the cash-book entries of
// receipts or expenses (38). The rows are those of the activity in hand (ATV_BRASIL),
// which alone are in the working copies.
#pragma once
#include <string>
#include <vector>

#include "core/decimal.h"
#include "entry/item_editor.h"

namespace vormel::entry {

// --- section 34: the properties ---
Section rural_properties_section(const EditContext& context);
// A property abroad: the result in dollars (receipts − expenses) ÷ rate, the 20% option
// in dollars receipts ÷ rate × 0.2 and in reais at the dollar rate; a rate of 0 gives 0.
struct AbroadResults {
  core::Decimal RESUS, OPC20US, OPC20RS;
};
AbroadResults abroad_results(const core::Decimal& receipts, const core::Decimal& expenses, const core::Decimal& rate,
                             const core::Decimal& dollar);
// The one-key menus of the exploration ("Cod", gives 10 + the digit) and of the
// condition ("Cond", 1 to 6) of a property.
int exploration_menu(screen::Ui& ui);
int condition_menu(screen::Ui& ui, int cell_row);

// --- sections 35 and 36: the rural assets and debts ---
Section rural_assets_section(const EditContext& context);
Section rural_debts_section(const EditContext& context);
// The names of the statuses 1 to 4 of a rural asset, as the question about the cash book
// says them.
const std::vector<std::string>& rural_asset_statuses();

// --- section 38: the cash-book entries of receipts ("C") or expenses ("D") ---
Section cash_book_section(const EditContext& context, const std::string& kind);
// The entries summed first (SOMA_RUR(2)) and the list edited; mode 1 (from a rural
// asset's status) sums them again afterwards.
core::Key cash_book_list(screen::Ui& ui, storage::Database& db, EditContext& context, const std::string& kind,
                         int mode);

// --- the rural computations the lists call ---
// SOMA_RUR (cash-book entries summed into the monthly receipts and expenses of the
// variables, outside totals mode), CALCRUR (the rural result of the activity in hand into
// the variables, with the declaration's rural totals) and SOMA_DIV (the rural debt
// totals, through CALCRUR), on the working copies.
void SOMA_RUR(storage::Database& db, EditContext& context, int mode);
void CALCRUR(storage::Database& db, EditContext& context, int screen, int mode);
void SOMA_DIV(storage::Database& db, EditContext& context, int mode);

}  // namespace vormel::entry
