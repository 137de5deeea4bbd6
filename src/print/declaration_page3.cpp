// Page 3 of the declaration printout: assets and rights, debts, the spouse, the estate.
#include "print/declaration_printout.h"

namespace vormel::print {

void DeclarationPrintout::PAGINA3() {}
void DeclarationPrintout::RASCBENS() {}
void DeclarationPrintout::RASCDIV() {}
void DeclarationPrintout::close_assets_table() {}
void DeclarationPrintout::reopen_assets_table() {}
void DeclarationPrintout::close_debts_table() {}
void DeclarationPrintout::reopen_debts_table() {}

}  // namespace vormel::print
