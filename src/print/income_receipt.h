// The income receipt ("Comprovante rendime"): for each income statement imported for the
// client (FOLHAPG), the paying source's receipt of income paid and tax withheld, one a
// sheet, signed by the office's responsible person.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/record.h"
#include "print/page_writer.h"

namespace vormel::print {

// Told instead of printing when the program folder has no table of statements (CP850).
extern const std::string_view kNoStatementsFile[2];

struct ReceiptPerson {
  std::string CPF;        // the beneficiary, eleven digits
  std::string NOMECONTR;  // the beneficiary's name
  std::string CNOMERES;   // who answers for the information (up to 40 characters)
  core::Date today;
};

// FAZ_COMPROV: one receipt a statement (rows of FOLHAPG, the client's), each on a sheet
// of its own. Gives the receipts printed.
int FAZ_COMPROV(PageWriter& out, const std::vector<core::Record>& statements, const ReceiptPerson& person,
                bool nao_dos);

}  // namespace vormel::print
