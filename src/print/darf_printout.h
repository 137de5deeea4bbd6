// FAZ_DARF for the quotas of the annual tax: the DARFs of a range of quotas of one client,
// each looked up, worded and reckoned for the payment date, printed in its copies. In a
// batch (`PREP_DARF`) every client gets the run's range, unless his quotas are debited
// from his account.
#pragma once
#include <string>

#include "bookkeeping/quota_darf.h"
#include "core/record.h"
#include "print/darf_slip.h"

namespace vormel::print {

// Who the DARFs are for: the client's row (IMP09).
struct DarfClient {
  std::string CPF, NOMECONTR, TELEFO, DEBITAUT;
};

// The quotas asked and the day they are to be paid (the run starts with 1 to 8, today).
struct QuotaRange {
  int QUE_QUOTA = 1, ULT_QUOTA = 8;
  core::Date DF_PGTO;
  bool CDARFUTU = true;  // print interest and total on quotas dated after the payment date
};

// The DARF of quota n of the declaration (`vars`: QTD_QUOTA, QUOTA1, I13_37 after the
// computation), or nothing when the declaration has no principal for it.
std::optional<DarfSlip> quota_slip(const core::Record& vars, const DarfClient& client, int n, const QuotaRange& range,
                                   const bookkeeping::QuotaDueDates& due, const bookkeeping::SelicRates& rates);

// Prints the quotas of the range in order; gives how many DARFs were printed (each in its
// copies).
int FAZ_DARF(DarfPrinter& printer, const core::Record& vars, const DarfClient& client, const QuotaRange& range,
             const bookkeeping::QuotaDueDates& due, const bookkeeping::SelicRates& rates);

// One client of a batch: nothing for automatic debit, else FAZ_DARF.
int PREP_DARF(DarfPrinter& printer, const core::Record& vars, const DarfClient& client, const QuotaRange& range,
              const bookkeeping::QuotaDueDates& due, const bookkeeping::SelicRates& rates);

}  // namespace vormel::print
