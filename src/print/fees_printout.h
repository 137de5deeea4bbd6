// The office's list of declarations and what to charge for them (`FAZ_PRECO`): per client
// the time worked on the declaration and the size of its data, what each costs at the
// office's rates, the fee worked out and the fee settled, with the totals of every sheet
// and the averages over the declarations made.
#pragma once
#include <string>
#include <vector>

#include "core/decimal.h"
#include "core/fixed.h"
#include "core/record.h"
#include "declaration/balance_screen_parts.h"
#include "print/page_writer.h"

namespace vormel::print {

// One client's costs at the office's rates: size cost = TAM_USO / 1000 × VAL_BYTE, time
// cost = TEM_USO / 60 × VAL_SEG, the declaration's cost their sum raised to VAL_MIN (the
// fee of the balance screen), and nothing at all for a declaration nobody worked on.
struct DeclarationCost {
  core::Money time, size, total;
};
DeclarationCost declaration_cost(const core::Record& client, const declaration::FeeRates& rates);

class FeesPrintout {
 public:
  FeesPrintout(PageWriter& out, bool nao_dos);
  // `clients` are the client-table rows to list, in their order (IMP09: CPF, NOMECONTR,
  // TEM_USO, TAM_USO, VALOREC); `folder` the folder they are in.
  void FAZ_PRECO(const std::vector<core::Record>& clients, const std::string& folder,
                 const declaration::FeeRates& rates);

 private:
  struct Totals {
    int made = 0, not_made = 0;
    long seconds = 0;
    core::Decimal kbytes;
    core::Money cost, settled;
  };
  void header(const std::string& folder);
  void TOTALDEC(const Totals& t);

  PageWriter& out_;
  std::string LIN_DIV2;
};

}  // namespace vormel::print
