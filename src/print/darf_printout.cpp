/*
 * Builds and prints the DARFs of the annual tax's quotas. quota_slip takes one quota's principal
 * from the computed declaration, reckons fine and interest for the run's payment date with CALCJU,
 * and fills a slip with the client's data and the quota's wording. FAZ_DARF walks the asked range
 * and hands each slip to the printer. PREP_DARF does the same for a batch client unless his quotas
 * are on automatic debit.
 */
#include "print/darf_printout.h"

#include "bookkeeping/darf_lines.h"

namespace vormel::print {

std::optional<DarfSlip> quota_slip(const core::Record& vars, const DarfClient& client, int n, const QuotaRange& range,
                                   const bookkeeping::QuotaDueDates& due, const bookkeeping::SelicRates& rates) {
  const std::optional<core::Money> principal = bookkeeping::quota_principal(vars, n);
  // A quota the declaration lacks, or one of zero or less, gives no slip, so FAZ_DARF does not
  // count it.
  if (!principal || *principal <= core::Money{}) return std::nullopt;

  bookkeeping::DarfRequest request;
  request.kind = bookkeeping::DarfKind::Quota;
  request.quota = n;
  request.IMPO_REAL = *principal;
  // Index 0 holds quota 1's due date; FAZ_DARF keeps n within 1 to 8.
  request.DF_VCTO = due[static_cast<std::size_t>(n - 1)];
  request.DF_PGTO = range.DF_PGTO;
  // The payment date is the run's, accepted when it was given; a SELIC month the table
  // lacks leaves the interest and the total to be filled by hand.
  const bookkeeping::DarfResult figures = bookkeeping::CALCJU(request, rates);

  const bookkeeping::DarfText text = bookkeeping::quota_text(n, vars.integer("QTD_QUOTA"), *principal);
  DarfSlip slip;
  slip.CPF = client.CPF;
  slip.NOMECONTR = client.NOMECONTR;
  slip.TELEFO = client.TELEFO;
  slip.DF_CODIG = bookkeeping::revenue_code(bookkeeping::DarfKind::Quota);
  slip.DF_PERIODO = text.DF_PERIODO;
  slip.DF_OUTR = text.DF_OUTR;
  slip.DF_PGTO = range.DF_PGTO;
  slip.figures = figures.figures;
  // The principal and due date printed are the ones asked for, set over whatever CALCJU returned.
  slip.figures.IMPO_REAL = *principal;
  slip.figures.DF_VCTO = request.DF_VCTO;
  slip.quota = n;
  slip.CDARFUTU = range.CDARFUTU;
  // False when a SELIC month is missing; darf_values then leaves interest and total blank under
  // the notice.
  slip.interest_known = figures.ok();
  return slip;
}

int FAZ_DARF(DarfPrinter& printer, const core::Record& vars, const DarfClient& client, const QuotaRange& range,
             const bookkeeping::QuotaDueDates& due, const bookkeeping::SelicRates& rates) {
  int printed = 0;
  // The range is clamped to quotas 1 to 8: asking 0 to 10 prints 1 to 8, and asking 5 to 3 prints
  // none.
  for (int n = std::max(range.QUE_QUOTA, 1); n <= std::min(range.ULT_QUOTA, 8); ++n) {
    const std::optional<DarfSlip> slip = quota_slip(vars, client, n, range, due, rates);
    if (slip && printer.print(*slip)) ++printed;
  }
  return printed;
}

int PREP_DARF(DarfPrinter& printer, const core::Record& vars, const DarfClient& client, const QuotaRange& range,
              const bookkeeping::QuotaDueDates& due, const bookkeeping::SelicRates& rates) {
  if (!gets_darf_in_batch(client.DEBITAUT)) return 0;
  return FAZ_DARF(printer, vars, client, range, due, rates);
}

}  // namespace vormel::print
