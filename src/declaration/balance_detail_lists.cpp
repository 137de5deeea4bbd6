/*
 * Rebuilds the scratch detail table in work area 68 and shows it through the read-only editor.
 * fill_detail_table closes the area, deletes its DBF and reopens it, so the table starts empty. It
 * then appends one record per row with the description, the value and the two percentages. B_DETAL
 * works out the list from the current declaration, fills the table and shows it, then closes area
 * 68 and reselects the caller's area.
 */
#include "declaration/balance_detail_lists.h"

#include <algorithm>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "storage/paths.h"

namespace vormel::declaration {

using namespace core::literals;

namespace {

// Work area of the detail table; it is closed before being rebuilt and again after the list is
// shown.
constexpr int kDetails = 68;

// A share that does not fit its field (a tiny total) is shown at the field's limit.
core::Decimal fitted(core::Decimal share) {
  // A share outside the field's range is held at its edge: 1500000.00 becomes 999999.99.
  return std::clamp(share, *core::Decimal::parse("-999999.99"), *core::Decimal::parse("999999.99"));
}

}  // namespace

bool fill_detail_table(storage::Database& db, const std::vector<tax::DetailRow>& rows, tax::Money receipts,
                       tax::Money expenses) {
  storage::QuietOpens quiet(db);
  // The terminal's own table, emptied by making it anew.
  db.close_area(kDetails);
  auto [folder, base] = storage::split_path(db.table_path(kDetails));
  storage::remove_file(folder, base + ".DBF");
  // When the table cannot be reopened, nothing has been appended and the result is false.
  if (!db.ABERTURA(kDetails)) return false;
  storage::WorkArea& details = db.area(kDetails);
  for (const tax::DetailRow& row : rows) {
    // Blank rows get zero in both columns, and only expense rows get a share of the expenses.
    const core::Decimal on_receipts = row.blank ? core::Decimal(0) : fitted(tax::share_of(row.value, receipts));
    const core::Decimal on_expenses =
        row.blank || !row.expense ? core::Decimal(0) : fitted(tax::share_of(row.value, expenses));
    // A failed append stops the fill and returns false, and the rows appended so far stay in the
    // table.
    if (!details.try_append(details.new_record({{"DESCRICAO", core::pad_right(row.description, 40)},
                                                {"VALORDOC", row.value.to_decimal()},
                                                {"PERCDESP", on_expenses},
                                                {"PERCRECE", on_receipts}})))
      return false;
  }
  // The table is rewound so that the list starts at its first row.
  details.go_top();
  return true;
}

void B_DETAL(ScreenRun& run, int list) {
  // The selected area is saved so it can be selected again once area 68 is closed.
  const int caller = run.db.selected();
  const tax::DeclarationData d = run.workspace.data();
  const std::vector<tax::DetailRow> rows = tax::B_DETAL(list, d);
  if (rows.empty()) {
    screen::AVISOSN(run.ui, "Nada declarado", 0);
    return;
  }
  if (fill_detail_table(run.db, rows, d.vars.money("RECEITA"), d.vars.money("DESPESA"))) {
    // The lists of receipts show only their share of the receipts.
    const bool receipts_only = list == 1 || list == 2 || list == 3 || list == 5;
    entry::EDITA(run.ui, run.db, 32, run.lists, receipts_only ? 1 : 0);
  }
  // Area 68 is closed whether the fill succeeded or not.
  run.db.close_area(kDetails);
  run.db.select(caller);
}

}  // namespace vormel::declaration
