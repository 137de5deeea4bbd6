// Page 4 of the declaration printout: the summary in either model, the bank data, and the
// cash balance of the year or the patrimonial evolution.
#include "print/declaration_printout.h"

namespace vormel::print {

void DeclarationPrintout::PAGINA4() {}
void DeclarationPrintout::MOSBALAN() {}

}  // namespace vormel::print
