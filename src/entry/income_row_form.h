// Alt+= (or Alt+keypad +) on the income lists: every value of the row in hand in one
// form over the list, in the frame of the full-row form. Each value accepted is written
// into the row at once, with the checks of its column. With the payer's name still empty
// the form does not open: "Preencha o nome da fonte pagadora antes de usar esse recurso!".
#pragma once
#include "entry/item_editor.h"

namespace vormel::entry {

// Sections 1 and 2: the amounts, the payer's CPF/CNPJ, the exempt and the exclusively
// taxed columns.
bool income_row_form(SectionKey& k);
// Section 20: the RRA row with its month, option and number of months; the tax it gives
// is drawn as it changes.
bool rra_row_form(SectionKey& k);

}  // namespace vormel::entry
