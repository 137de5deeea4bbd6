// The variable-income statement printed with the full declaration and as its own document
// (`GRV_IMP`): for the titular and each dependant, the monthly gains and losses of the stock
// exchange (common operations and day trade) and the bimonthly ones of real-estate funds,
// worked out afresh from what was typed, as the computation works them out.
#pragma once
#include <string>

#include "print/page_writer.h"
#include "tax/declaration_data.h"

namespace vormel::print {

class VariableIncomePrintout {
 public:
  VariableIncomePrintout(PageWriter& out, const tax::DeclarationData& declaration, bool nao_dos);
  // The whole statement; prints nothing for a client without variable income.
  void GRV_IMP();

 private:
  struct Person;
  void IMP_APURA(int kind, const Person& who);
  void MOSNOME(int month, int kind, const Person& who);
  void head_of_page(int kind, const Person& who);

  PageWriter& out_;
  const tax::DeclarationData& d_;
  std::string LIN_DIV1;
};

}  // namespace vormel::print
