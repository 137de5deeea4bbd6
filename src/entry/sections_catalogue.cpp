// The sections the item editor knows by number.
#include "entry/item_editor.h"
#include "entry/sections_grids.h"
#include "entry/sections_income.h"
#include "entry/sections_persons.h"

namespace vormel::entry {

std::optional<Section> section_definition(int number, const EditContext& context, int mode) {
  switch (number) {
    case 1: case 2: return income_section(context, number);
    case 3: return persons_section(context, mode);  // mode: the item of screen 4 (41, 42, 45)
    case 4: return payments_section(context);
    case 5: return assets_section(context);
    case 11: return notes_section(context, mode);
    case 17: case 18: case 24: return entry_rows_section(number, mode, context);  // mode: the grid's column
    case 20: return rra_section(context, !context.vars || context.vars->text("I1_11") != "N");
    case 30: return payees_section();
    case 40: return folder_list_section({}, {});
    case 46: return payers_section();
    default: return std::nullopt;
  }
}

}  // namespace vormel::entry
