// Page 2 of the declaration printout: exempt income, exclusive taxation, suspended and
// accumulated income, tax paid, payments and donations.
#include "print/declaration_printout.h"

namespace vormel::print {

void DeclarationPrintout::PAGINA2() {}
void DeclarationPrintout::REL_PAGAMENTO(int, int) {}
void DeclarationPrintout::reopen_payments_table() {}
void DeclarationPrintout::detail_sources(int) {}
void DeclarationPrintout::suspended_income() {}
void DeclarationPrintout::accumulated_income() {}

}  // namespace vormel::print
