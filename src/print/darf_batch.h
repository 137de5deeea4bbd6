// A batch of DARFs on one page writer (`PREP_DARF` for every client of a run): each client
// read afresh and computed, then the DARFs of the quotas of its annual tax in the run's
// range, for the run's payment date, on the run's form. A client whose quotas are debited
// from his account gets none; a client with no quota to pay prints nothing.
#pragma once
#include <string>

#include "bookkeeping/quota_darf.h"
#include "print/client_loader.h"
#include "print/darf_printout.h"
#include "print/darf_slip.h"
#include "print/page_writer.h"

namespace vormel::print {

// What the run asks of every client's DARFs.
struct DarfRun {
  DarfPrinting printing;  // the form, copies, offset and pause of pre-printed forms
  QuotaRange range;       // the quotas (1 to 8 unless asked) and the payment date
  bookkeeping::QuotaDueDates due = bookkeeping::default_quota_due_dates();
  bookkeeping::SelicRates rates;
};

// Why a client found printed no DARF.
enum class NoDarf {
  None,            // it printed
  AutomaticDebit,  // DEBITAUT "S": the bank debits the quotas
  NoTaxToPay,      // no quota at all (a refund, or nothing due)
  NoQuotaInRange,  // quotas, but none in the run's range
};

struct ClientDarfs {
  bool found = false;  // the folder has the client
  int darfs = 0;       // DARFs printed, each in its copies
  int sheets = 0;      // sheets used; on continuous forms, forms used
  NoDarf why = NoDarf::None;
};

class DarfBatch {
 public:
  // The declaration tables must be open as for ClientLoader.
  DarfBatch(storage::Database& db, PageWriter& out, DarfRun run, core::Date today, core::Decimal dollar);

  // Prints one client's DARFs. Throws StorageError when the client's rows cannot be read:
  // nothing of it is printed then.
  ClientDarfs print(const std::string& cpf);
  // The end of the batch: the last sheet leaves the printer.
  void finish() { printer_.finish(); }

 private:
  ClientLoader clients_;
  PageWriter& out_;
  DarfRun run_;
  DarfPrinter printer_;
};

}  // namespace vormel::print
