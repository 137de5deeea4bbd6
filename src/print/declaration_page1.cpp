// Page 1 of the declaration printout: identification, estate or departure, dependants,
// income from legal entities, income from individuals and abroad.
#include "print/declaration_printout.h"

namespace vormel::print {

void DeclarationPrintout::PAGINA1() {}
void DeclarationPrintout::IDENTIFICA() {}
void DeclarationPrintout::estate_or_departure() {}
void DeclarationPrintout::LISTA_DEPEN() {}
void DeclarationPrintout::TRIBUPJ(int) {}
void DeclarationPrintout::QUADRO2() {}
void DeclarationPrintout::close_income_table() {}
void DeclarationPrintout::reopen_income_table() {}
void DeclarationPrintout::reopen_dependants_table() {}
void DeclarationPrintout::reopen_alimony_table() {}

}  // namespace vormel::print
