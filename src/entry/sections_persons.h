// The sections of screen 4: the persons of the declaration (section 3: dependants,
// alimentandos and heirs), the payments and donations (section 4) and the auxiliary list
// of payees (section 30) with the checks of their columns.
#pragma once
#include "entry/item_editor.h"

namespace vormel::entry {

// Section 3 for the item of screen 4 that shows it: 41 dependants, 42 alimentandos,
// 45 heirs (any other item: the dependants). Del deletes a person with his data and
// numbers the others again (see persons.h).
Section persons_section(const EditContext& context, int item);

// Section 4: the payments and donations (the IMP06 copy in work area 26), in code order,
// with the refunds of doctors and hospitals (I13_14D) on the frame's last row. Alt+F4
// opens the payees (section 30), Ctrl+Enter keeps the row's payee there, Alt+U on the
// amount runs `EditContext::monthly_detail`.
Section payments_section(const EditContext& context);

// Section 30: the auxiliary list of payees (AUXPAG, work area 53). Ctrl+Enter on an entry
// ends the list with that key, the area left on the entry.
Section payees_section();

// The row values of the payee entry the area is on into a new payment row of work area
// 26 (I6_1, I6_2, I6_3 and the declaration's CPF); gives its record number (0 when none
// could be added).
uint32_t payment_from_payee(storage::Database& db, storage::WorkArea& payee, const std::string& cpf);

// Keeps the payee of the payment row the area is on (I6_1, I6_2, I6_3) in AUXPAG unless
// an entry of that name is there already; false when nothing was added.
bool keep_payee(storage::Database& db, storage::WorkArea& payment);

}  // namespace vormel::entry
