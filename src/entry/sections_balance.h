// Section 32: a detail list of the balance, over the terminal's scratch table DETALH
// (work area 68), to be read only. Mode 1 (the lists of receipts) shows each row's share
// of the receipts; mode 0 also its share of the expenses.
#pragma once
#include "entry/item_editor.h"

namespace vormel::entry {

Section balance_details_section(int mode);

}  // namespace vormel::entry
