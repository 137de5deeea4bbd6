// Page 1 of the declaration printout: identification, estate or departure, dependants,
// income from legal entities, income from individuals and abroad.
#include "print/declaration_printout.h"

namespace vormel::print {

void DeclarationPrintout::PAGINA1() {}
void DeclarationPrintout::IDENTIFICA() {}
void DeclarationPrintout::estate_or_departure() {}
void DeclarationPrintout::LISTA_DEPEN() {}
void DeclarationPrintout::TRIBUPJ(int k) {
  if (k == 0) legal_entity_income();
  else if (k <= 21) detail_sources(k);
  else if (k == 22) suspended_income();
  else if (k == 23) accumulated_income();
}
void DeclarationPrintout::legal_entity_income() {}
void DeclarationPrintout::QUADRO2() {}
void DeclarationPrintout::close_income_table() {}
void DeclarationPrintout::reopen_income_table() {}
void DeclarationPrintout::reopen_dependants_table() {}
void DeclarationPrintout::reopen_alimony_table() {}

}  // namespace vormel::print
