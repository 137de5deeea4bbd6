// The lists of the office's own functions, edited with the item editor for the commands
// that use them: the cash-book postings of a client (25), the corrected tax (26), the
// chart of accounts (28), the status names (29), the fee slips (45), the income
// statements (47), the client selections (51 to 56) and the previous year's folders (57).
#pragma once
#include "entry/item_editor.h"

namespace vormel::entry {

Section cash_postings_section();       // 25: the IMP13 copy, "Visualizar"
Section corrected_tax_section();       // 26: IMPCORRIG, "Imposto Corrigido"
Section chart_of_accounts_section();   // 28: CONTAS, "Modificar"
Section status_names_section();        // 29: STATUS, the "Status" dialog
Section fee_slips_section();           // 45: BOLETO
Section income_statements_section();   // 47: FOLHAPG, "Edicao de grupo "
Section previous_folders_section();    // 57: the previous year's folders (work area 50)

// The client selections over IMP09 (LISNOME for 56): 51 deleting (mode 0), transferring
// from another folder (mode 1, its IMP09 in work area 29) or sending (mode 2); 52 the
// status, fee, time and receipts; 53 printing; 54 payment slips; 55 fee slips; 56 the
// declarations found for import. "-" takes every mark away, Alt++ marks every row, and
// F1, F2, F3 order the list by name, CPF and status.
Section client_selection_section(int number, int mode = 0);
// The message line of the selection lists.
extern const char* const kSelectionMessage;

// A client selection edited over the list in `area`, the status names (STATUS) open for its
// status column while it shows.
void edit_client_selection(screen::Ui& ui, storage::Database& db, const Section& section, int area);

}  // namespace vormel::entry
