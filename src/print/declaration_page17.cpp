// Page 17 of the declaration printout: receipts from individuals and livro-caixa expenses,
// month by month.
#include "print/declaration_printout.h"

namespace vormel::print {

void DeclarationPrintout::PAGINA17() {}

}  // namespace vormel::print
