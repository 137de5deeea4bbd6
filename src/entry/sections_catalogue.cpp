// The sections the item editor knows by number.
#include "entry/item_editor.h"
#include "entry/sections_grids.h"
#include "entry/sections_income.h"
#include "entry/sections_persons.h"
#include "entry/sections_agenda.h"
#include "entry/sections_assets.h"
#include "entry/sections_balance.h"
#include "entry/sections_office.h"
#include "entry/sections_rural.h"

namespace vormel::entry {

// Maps a section number to its definition; numbers with no case, such as 7, 12 or 14, give
// nullopt, so callers must check the result. The meaning of mode differs by section, as the case
// comments note.
std::optional<Section> section_definition(int number, const EditContext& context, int mode) {
  switch (number) {
    case 1: case 2: return income_section(context, number);
    case 3: return persons_section(context, mode);  // mode: the item of screen 4 (41, 42, 45)
    case 4: return payments_section(context);
    case 5: return assets_section(context);
    case 6: return debts_section(context);
    case 8: return zoomed_assets_section(context);
    case 9: return zoomed_debts_section(context);
    case 10: return gain_costs_section(context);
    case 11: return notes_section(context, mode);
    case 13: return losses_section();
    case 15: return upkeep_section();
    case 17: case 18: case 24: return entry_rows_section(number, mode, context);  // mode: the grid's column
    // Section 20 gets true unless variables exist and I1_11 is exactly "N"; with no variables at
    // all it is true.
    case 20: return rra_section(context, !context.vars || context.vars->text("I1_11") != "N");
    case 22: return single_assets_section(context);
    case 23: return single_debts_section(context);
    case 25: return cash_postings_section();
    case 26: return corrected_tax_section();
    case 28: return chart_of_accounts_section();
    case 29: return status_names_section();
    case 30: return payees_section();
    case 31: return descriptions_section();
    case 32: return balance_details_section(mode);  // mode 1: the lists of receipts
    case 34: return rural_properties_section(context);
    case 35: return rural_assets_section(context);
    case 36: return rural_debts_section(context);
    // Mode 2 gives cash book kind "D"; every other mode, 0 included, gives "C".
    case 38: return cash_book_section(context, mode == 2 ? "D" : "C");  // mode 2: the expenses
    case 40: return folder_list_section({}, {});
    case 45: return fee_slips_section();
    case 46: return payers_section();
    case 47: return income_statements_section();
    // The agenda's lists with nobody's notes: the agenda gives them its user and day.
    case 48: case 49: return agenda_day_section({}, number == 49);
    // Built from an empty view, the filters compare NOMEAG with an empty user and the day lists
    // compare DATAG with a default date; new rows get the time "0000", since the view has no
    // clock.
    case 50: return agenda_list_section({});
    // Sections 51 to 56 share one builder, which gets the number to tell them apart.
    case 51: case 52: case 53: case 54: case 55: case 56: return client_selection_section(number, mode);
    case 57: return previous_folders_section();
    default: return std::nullopt;
  }
}

}  // namespace vormel::entry
