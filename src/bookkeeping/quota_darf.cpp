/*
 * Builds the DARF for one quota of the annual tax. The quota's principal comes from the
 * declaration's variables and its due date from the office's eight dates; both go into a
 * DarfRequest, and darf_figures works out the fine and interest from the SELIC rates.
 */
#include "bookkeeping/quota_darf.h"

#include "core/cp850_literal.h"

namespace vormel::bookkeeping {

using namespace core::literals;

QuotaDueDates quota_due_dates(const core::Record& define) {
  QuotaDueDates out;
  // Slot n-1 holds VCTOn, so due[0] is the first quota's date.
  for (int n = 1; n <= 8; ++n) out[size_t(n - 1)] = define.date("VCTO" + std::to_string(n));
  return out;
}

QuotaDueDates default_quota_due_dates() {
  auto day = [](int m, int d) { return *Date::from_ymd(2016, m, d); };
  return {day(4, 29), day(5, 31), day(6, 30), day(7, 29), day(8, 31), day(9, 30), day(10, 31), day(11, 30)};
}

std::optional<Money> quota_principal(const core::Record& vars, int n) {
  // The bound 8 matches the size of the due-date array, so QTD_QUOTA 10 still refuses n = 9; with
  // QTD_QUOTA 3 only n 1..3 pass.
  if (n < 1 || n > vars.integer("QTD_QUOTA") || n > 8) return std::nullopt;
  const Money first = vars.money("QUOTA1");
  // A zero QUOTA1 falls back to I13_37 even for the first quota.
  return n == 1 && !first.is_zero() ? first : vars.money("I13_37");
}

std::string no_such_quota_message() { return std::string("Essa quota não existe !!"_cp); }

DarfResult quota_darf(const core::Record& vars, int n, const Date& payment, const QuotaDueDates& due,
                      const SelicRates& rates) {
  const std::optional<Money> principal = quota_principal(vars, n);
  // The refusal returns before due is indexed, so due[n-1] below always has n in 1..8.
  if (!principal) {
    DarfResult out;
    out.refusal = no_such_quota_message();
    return out;
  }
  DarfRequest r;
  r.kind = DarfKind::Quota;
  r.quota = n;
  r.IMPO_REAL = *principal;
  r.DF_VCTO = due[size_t(n - 1)];
  r.DF_PGTO = payment;
  return darf_figures(r, rates);
}

}  // namespace vormel::bookkeeping
