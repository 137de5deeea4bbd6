// The DARF payment slip on paper, by the form the office prints it on (`QUEMOD`): a loose
// sheet, on which the whole form is drawn; a continuous form or a pre-printed DARF, on
// which only the values go, at the places of the printed boxes. Each form is a page
// template (darf_slip.cpp) with its table of value slots.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "bookkeeping/darf.h"
#include "core/date.h"
#include "core/record.h"
#include "print/page_writer.h"

namespace vormel::print {

enum class DarfForm {
  LooseSheet = 1,  // "folha Avulsa"
  Continuous = 2,  // "Formulário Contínuo"
  PrePrinted = 3,  // "Darf pré-impresso"
};

// One DARF as it prints. Texts are CP850; the defaults are those a printing run starts with.
struct DarfSlip {
  std::string CPF;        // 11 digits, printed "999.999.999-99"
  std::string NOMECONTR;  // its first 35 characters print
  std::string TELEFO;     // printed "99999-9999"
  std::string DF_CODIG;   // revenue code
  core::Date DF_PERIODO = *core::Date::from_ymd(2015, 12, 31);
  core::Date DF_PGTO;                  // the payment date the figures are for
  bookkeeping::DarfFigures figures;    // principal, fine, interest, total, due date
  std::array<std::string, 5> DF_OUTR;  // the text lines 1..5 (35 characters)
  std::string DF_REFER;                // the reference number: always blank
  int quota = 0;                       // an annual-tax quota's number, 0 for any other DARF
  bool CDARFUTU = true;                // print interest and total on quotas dated in the future
  bool interest_known = true;  // false: a SELIC month the interest needs is not in the table yet
};

// The choices of the run that shape the slips.
struct DarfPrinting {
  DarfForm form = DarfForm::LooseSheet;
  int NRO_VIAS = 1;   // copies asked
  int NDESLOC = 0;    // pre-printed forms: lines the forms sit lower on the sheet
  bool FEZ_TES = false;  // the fine-adjustment pause is on
  // Continuous forms laid out on sheets (a PDF): each form on a page of its own, instead of
  // one endless page.
  bool sheet_per_form = false;
  // AJUS_FIN's question ("Pausa p/ um ajuste fino. " / "Tecle Sim para mais pausa", with a
  // beep): true for one more pause. The screen answers it; without one there is no pause.
  std::function<bool()> ask_pause;
};

// The page template of a form (the loose sheet drawn whole; the forms as value slots).
const PageTemplate& darf_template(DarfForm form);
// The values a template's slots read, for the form (the notices differ by form).
core::Record darf_values(const DarfSlip& slip, DarfForm form);

// Copies of each DARF: as asked, at least 2 on loose sheets and pre-printed forms (one
// for the bank, one kept).
int darf_copies(const DarfPrinting& printing);
// A later quota dated after its payment date, when the run said not to print interest on
// it, or a DARF whose SELIC is not in the table yet: the interest and total boxes stay
// empty (the interest is not known yet).
bool interest_withheld(const DarfSlip& slip);
// The last day the slip may be paid with the figures it carries ("Valido p/ pagamento
// ate"): the due date when paid on time, the payment date when late; for a quota after the
// first, whose interest grows every month from May, no later than the last working day of
// the payment month.
core::Date valid_until(const DarfSlip& slip);
// In a batch of several clients, a client whose quotas are debited from his account
// (`DEBITAUT` "S") gets no DARF.
bool gets_darf_in_batch(std::string_view DEBITAUT);

// Prints DARFs one after another on the page writer, keeping the run's place on the sheet.
class DarfPrinter {
 public:
  DarfPrinter(PageWriter& out, DarfPrinting printing) : out_(out), printing_(std::move(printing)) {}

  // The DARF in its copies; a DARF without principal prints nothing (false).
  bool print(const DarfSlip& slip);
  // The end of the run: the last sheet leaves the printer.
  void finish() { out_.end_page(); }

  bool FEZ_TES() const { return printing_.FEZ_TES; }

 private:
  void IMPRDARF(const core::Record& values);
  void AJUS_FIN();

  PageWriter& out_;
  DarfPrinting printing_;
};

// After a DARF on a loose sheet or a pre-printed form, the sheet is changed when more than
// this many lines are used; otherwise a line is left before the next DARF.
inline constexpr int kDarfSheetFull = 50;
// A pre-printed sheet's first DARF starts this many lines below its offset.
inline constexpr int kPrePrintedTop = 7;

}  // namespace vormel::print
