#include "print/declaration_batch.h"

#include "print/variable_income_printout.h"

namespace vormel::print {

DeclarationBatch::DeclarationBatch(storage::Database& db, PageWriter& out, DeclarationChoice choice, int copies,
                                   const CountryNames& countries, core::Date today, core::Decimal dollar)
    : clients_(db, today, dollar), out_(out), choice_(choice), copies_(copies < 1 ? 1 : copies),
      countries_(countries) {}

ClientPrintout DeclarationBatch::print(const std::string& cpf) {
  ClientPrintout result;
  tax::DeclarationData d;
  if (!clients_.load(cpf, d)) return result;
  result.found = true;

  const int sheets_before = out_.sheets();
  out_.end_page();  // every client starts on a sheet of its own
  DeclarationPrintout printout(out_, d, choice_, countries_);
  const std::vector<int> pages = DeclarationPrintout::pages_of(choice_.pages);
  for (int copy = 0; copy < copies_ && !stopped_; ++copy) {
    for (int page : pages) {
      printout.FOLHA(page);
      if (stop_between_pages && stop_between_pages()) {
        stopped_ = true;
        break;
      }
    }
    out_.end_page();
  }
  // The whole declaration brings its statements once, after the copies: today the variable
  // income's (the capital gains, notes and rural annex come with their own printouts).
  if (!stopped_ && (choice_.pages == 1 || choice_.pages == 2)) {
    VariableIncomePrintout(out_, d, choice_.nao_dos).GRV_IMP();
    out_.end_page();
  }
  result.sheets = out_.sheets() - sheets_before;
  return result;
}

}  // namespace vormel::print
