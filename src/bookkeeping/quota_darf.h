// The DARFs of the quotas of the annual tax (code 0211), as the declaration's screens
// and the printouts ask for them.
//
// The screens call, with the declaration's memory variables after CALC (QTD_QUOTA,
// QUOTA1, I13_37), the office's due dates and the SELIC table:
//
//   const QuotaDueDates due = quota_due_dates(g.DEFINE);        // VCTO1..VCTO8
//   const auto rates = read_selic(db);                           // UFIRM
//   DarfResult r = quota_darf(vars, n, payment, due, *rates);
//   if (r.ok()) show r.figures.IMPO_REAL, VAL_MULTA, VAL_JURO, VAL_TOTAL, DF_VCTO
//               (and the notice when below_minimum(r.figures));
//   else        show r.refusal; when r.missing_selic is set, IMPO_REAL, DF_MULTA and
//               VAL_MULTA are filled and the interest and total boxes stay empty (a
//               quota dated in the future whose SELIC is not yet known).
#pragma once
#include <array>
#include <optional>
#include <string>

#include "bookkeeping/darf.h"
#include "core/record.h"

namespace vormel::bookkeeping {

using QuotaDueDates = std::array<Date, 8>;

// VCTO1..VCTO8 of the office's settings (DEFINE).
QuotaDueDates quota_due_dates(const core::Record& define);
// The dates the office's settings are created with (the last working day of April to
// November 2016), for a program folder that has no settings yet.
QuotaDueDates default_quota_due_dates();

// BUS_IMPO for a quota: the principal of quota n (1..QTD_QUOTA): QUOTA1 for the first,
// which carries the cents the division leaves, I13_37 for the others (and for the first
// when QUOTA1 was not computed); nullopt when the declaration has no such quota.
std::optional<Money> quota_principal(const core::Record& vars, int n);
// "Essa quota não existe !!" (CP850).
std::string no_such_quota_message();

// The DARF of quota n paid on `payment`: its due date is due[n-1]; the payment date is
// checked as VALI_DATA does; fine and interest by CALCJU.
DarfResult quota_darf(const core::Record& vars, int n, const Date& payment, const QuotaDueDates& due,
                      const SelicRates& rates);

}  // namespace vormel::bookkeeping
