// The sections the item editor knows by number.
#include "entry/item_editor.h"
#include "entry/sections_grids.h"

namespace vormel::entry {

std::optional<Section> section_definition(int number, const EditContext& context, int mode) {
  switch (number) {
    case 5: return assets_section(context);
    case 11: return notes_section(context, mode);
    case 17: case 18: case 24: return entry_rows_section(number, mode, context);  // mode: the grid's column
    case 40: return folder_list_section({}, {});
    default: return std::nullopt;
  }
}

}  // namespace vormel::entry
