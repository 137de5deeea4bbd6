// Page 5 of the declaration printout: the audit-risk ("malha fina") analysis.
#include "print/declaration_printout.h"

namespace vormel::print {

void DeclarationPrintout::PAGINA5() {}

}  // namespace vormel::print
