// The rural-activity annex of a client, for Brazil ("S") or abroad ("N"): page 1 with the
// properties, the receipts and expenses and the working out of the result (`FAZ_RURAL1`),
// page 2 with the herd, the activity's assets and its debts (`FAZ_RURAL2`). The figures are
// the rural computation's, worked out afresh from the rows of the location.
#pragma once
#include <string>

#include "print/batch_dividers.h"
#include "print/country_names.h"
#include "print/page_writer.h"
#include "print/rural_activity.h"
#include "tax/declaration_data.h"

namespace vormel::print {

// The annex's page header (`CABECPAG`): name, CPF, exercise and location between dividers.
void rural_header(PageWriter& out, const core::Record& vars, bool brazil, const std::string& LIN_DIV1);
// Brazil's receipts and expenses month by month with their totals (`IMPRECDEC`).
void IMPRECDEC(PageWriter& out, const tax::RuralResult& r, const std::string& LIN_DIV1);

class RuralAnnexPrintout {
 public:
  RuralAnnexPrintout(PageWriter& out, const tax::DeclarationData& declaration, const CountryNames& countries,
                     bool nao_dos);
  // Each prints nothing for a client without a summary of the location.
  void FAZ_RURAL1(const std::string& location);
  void FAZ_RURAL2(const std::string& location);

 private:
  void new_sheet(bool brazil);
  void property_titles(bool brazil);
  void properties(const RuralActivity& a);
  void abroad_receipts(const RuralActivity& a);
  void result(const RuralActivity& a);
  void herd(const RuralActivity& a);
  void LIST_BENS(const RuralActivity& a);
  void LIST_DIV(const RuralActivity& a);
  void asset_titles();
  void debt_titles();

  PageWriter& out_;
  const tax::DeclarationData& d_;
  const CountryNames& countries_;
  std::string LIN_DIV1, LIN_DIV2;
};

}  // namespace vormel::print
