// The statement of a capital-gain operation (real estate, other goods, holdings): the asset,
// the answers that decide the exemptions, the buyers, the cost and its parts, the reductions,
// Results 1 to 5, the tax and, for a sale in instalments, the months and the deferral.
// Printed as its own document (page 6) and, operation by operation, after a full declaration.
//
// Every figure is the capital-gain computation's (`tax::gain_of`), the one the screen shows
// and the annual lines add up: the statement lays them out and works nothing out itself.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "print/page_writer.h"
#include "tax/capital_gains.h"
#include "tax/declaration_data.h"

namespace vormel::print {

// What the statement asks when one client is printed on its own, on the screen's terms.
struct GainQuestions {
  // "Nro. do ganho de capital a ser impresso (0 todos)" (two digits); nothing on Esc.
  std::function<std::optional<int>()> number;
  // A yes/no box of these lines (CP850); true for yes.
  std::function<bool(const std::vector<std::string>& lines)> yes_no;
};

class CapitalGainPrintout {
 public:
  CapitalGainPrintout(PageWriter& out, const tax::DeclarationData& declaration, bool nao_dos);

  // The numbers of the operations (TIPO_BEM 1 to 3), in operation order.
  std::vector<int> numbers() const;
  // Every operation, each on sheets of its own and followed by a new sheet (`IMPGANHO` with
  // 0, and the full declaration's statements).
  void IMPGANHO();
  // The statement of operation `number`, followed by a new sheet; false when there is none.
  bool IMPRGAN(int number);
  // One client on its own: the operation asked for, again while the operator wants another;
  // 0 prints them all. Esc prints nothing more.
  void IMPGANHO(const GainQuestions& ask);

 private:
  enum Heading { kNoHeading = 0, kInstalmentsHeading = 1, kPartsHeading = 2, kGainsHeading = 3, kHoldingsHeading = 4 };

  void statement(const tax::Record& operation);
  void IMP_TITULO();
  void CABEC_GAN(Heading heading);
  // When `lines` more (and the divider that closes a page) do not fit: divider, new sheet,
  // title block and the heading; otherwise the heading only when `always`.
  void TESTA_QUEBRA(Heading heading, bool always, int lines);

  void asset_data();
  void questions();
  void buyers();
  void cost_in_parts();
  void cost_lines(core::Money cost);
  void real_estate_gain();
  void other_goods_gain();
  void holdings_cost();
  void tax_at_once();
  void tax_in_instalments();
  void consolidation();

  void divider();
  core::Money sale_value() const;
  // A line of a label and an amount at the column of the amounts.
  void figure(std::string_view label, core::Money value);
  const core::Record& op() const { return *op_; }

  PageWriter& out_;
  const tax::DeclarationData& d_;
  std::string LIN_DIV1;

  // The operation being printed and what the computation made of it.
  const tax::Record* op_ = nullptr;
  std::vector<const tax::Record*> parts_;
  tax::GainResult r_;
  int kind_ = 1;
  int divided_at_ = -1;  // the line counter after the last divider
};

}  // namespace vormel::print
