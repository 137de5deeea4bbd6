#include "print/darf_batch.h"

namespace vormel::print {

DarfBatch::DarfBatch(storage::Database& db, PageWriter& out, DarfRun run, core::Date today, core::Decimal dollar)
    : clients_(db, today, dollar), out_(out), run_(std::move(run)), printer_(out, run_.printing) {}

ClientDarfs DarfBatch::print(const std::string& cpf) {
  ClientDarfs result;
  tax::DeclarationData d;
  if (!clients_.load(cpf, d)) return result;
  result.found = true;

  // The computed declaration decides: the computation withdraws a debit that can no
  // longer be had (a single quota after April), and that client must pay by DARF.
  const core::Record& v = d.vars;
  const DarfClient client{v.text("CPF"), v.text("NOMECONTR"), v.text("TELEFO"), v.text("DEBITAUT")};
  if (!gets_darf_in_batch(client.DEBITAUT)) {
    result.why = NoDarf::AutomaticDebit;
    return result;
  }
  if (v.integer("QTD_QUOTA") <= 0) {
    result.why = NoDarf::NoTaxToPay;
    return result;
  }

  const bool continuous = run_.printing.form == DarfForm::Continuous;
  // Each client's slips start on a sheet of their own, to be handed over apart; forms on
  // continuous stock follow one another.
  if (!continuous) out_.end_page();
  const int sheets_before = out_.sheets();
  result.darfs = FAZ_DARF(printer_, v, client, run_.range, run_.due, run_.rates);
  if (result.darfs == 0) result.why = NoDarf::NoQuotaInRange;
  result.sheets = continuous ? result.darfs * darf_copies(run_.printing) : out_.sheets() - sheets_before;
  return result;
}

}  // namespace vormel::print
