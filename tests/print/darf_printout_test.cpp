/*
 * Checks PREP_DARF, which turns an income-tax quota range into printed DARF slips, by reading the
 * printed text back at fixed positions. Each test builds a QuotaRange and passes it to run() with
 * a fixed set of inputs: the three-quota record, the client, eight due dates and a SELIC table.
 * run() chains a StringSink, PrintChannel, PageWriter and DarfPrinter, calls PREP_DARF and then
 * finish, and splits the sink's bytes into pages of lines. Each test varies one input: the quota
 * bounds, CDARFUTU, a SELIC month missing from the table, the automatic-debit flag or the payment
 * date.
 */
#include "print/darf_printout.h"

#include <gtest/gtest.h>

#include "print/printed_pages.h"

namespace vormel::print {
namespace {

using bookkeeping::QuotaDueDates;
using bookkeeping::SelicRates;
using Pages = std::vector<std::vector<std::string>>;

// Takes day, month, year, but from_ymd wants the year first. The optional is dereferenced
// unchecked, so only valid dates may be passed.
core::Date day(int d, int m, int y) { return *core::Date::from_ymd(y, m, d); }

// 1,000.00 to pay in 3 quotas: 333.34 + 333.33 + 333.33.
core::Record three_quotas() {
  // Quota 1 gets QUOTA1, and the tests expect quotas 2 and 3 to print the I13_37 amount, 333,33
  // each.
  core::Record vars;
  vars.set_number("QTD_QUOTA", core::Decimal(3));
  vars.set_money("QUOTA1", *core::Money::parse("333.34"));
  vars.set_money("I13_37", *core::Money::parse("333.33"));
  return vars;
}

// Gives one due date for each of the eight quotas a range can name; with three quotas, only the
// first three print.
QuotaDueDates office_due_dates() {
  return {day(29, 4, 2016), day(31, 5, 2016), day(30, 6, 2016), day(29, 7, 2016),
          day(31, 8, 2016), day(30, 9, 2016), day(31, 10, 2016), day(30, 11, 2016)};
}

// The SELIC of January 2016 to `last` (YYYYMM), 1.00% a month.
SelicRates rates_to(int last) {
  SelicRates rates;
  // Steps YYYYMM one month at a time; after December, adding 89 jumps to January, e.g. 201612 + 89
  // = 201701. rates_to(201604) yields four entries and rates_to(201612) twelve.
  for (int ym = 201601; ym <= last; ym = ym % 100 == 12 ? ym + 89 : ym + 1) rates.push_back({ym, core::Decimal(1)});
  return rates;
}

// The fourth field is DEBITAUT; "N" keeps the client in the batch.
const DarfClient kClient{"12345678909", "FULANO DE TAL", "987654321", "N"};

struct Printed {
  int printed = 0;
  Pages pages;
};

// The default SELIC table runs through December 2016, unless a test passes a shorter one.
Printed run(const DarfClient& client, const QuotaRange& range, const SelicRates& rates = rates_to(201612)) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter out(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  DarfPrinter printer(out, {});
  Printed r;
  r.printed = PREP_DARF(printer, three_quotas(), client, range, office_due_dates(), rates);
  printer.finish();
  // Pages are read only after finish, so they hold all the printer wrote.
  r.pages = printed_text(sink.text());
  return r;
}

// A line or column out of range yields an empty string, and substr cuts the length at the line's
// end.
std::string at(const std::vector<std::string>& page, int line, int column, std::size_t length) {
  if (line >= static_cast<int>(page.size()) || column >= static_cast<int>(page[line].size())) return "";
  return page[static_cast<std::size_t>(line)].substr(static_cast<std::size_t>(column), length);
}

TEST(DarfPrintout, EachQuotaOfTheRangeThatHasAPrincipalPrintsInItsCopies) {
  QuotaRange range;  // 1 to 8, as a run starts
  range.DF_PGTO = day(29, 4, 2016);
  const Printed r = run(kClient, range);
  EXPECT_EQ(r.printed, 3);
  ASSERT_EQ(r.pages.size(), 3u);  // two copies a sheet
  const char* principal[] = {"        333,34", "        333,33", "        333,33"};
  const char* due[] = {"29/04/2016", "31/05/2016", "30/06/2016"};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n + 1);
    const auto& page = r.pages[static_cast<std::size_t>(n)];
    // Each sheet carries two copies of the same slip, the second starting 27 lines below the
    // first.
    for (int top : {0, 27}) {
      EXPECT_EQ(at(page, top + 1, 67, 10), "31/12/2015");
      EXPECT_EQ(at(page, top + 3, 61, 14), "123.456.789-09");
      EXPECT_EQ(at(page, top + 5, 66, 4), "0211");
      EXPECT_EQ(at(page, top + 8, 1, 13), "FULANO DE TAL");
      EXPECT_EQ(at(page, top + 9, 65, 10), due[n]);
      EXPECT_EQ(at(page, top + 11, 1, 35), "Pagto. da quota " + std::to_string(n + 1) + " de 3 do IRPF/2016");
      EXPECT_EQ(at(page, top + 11, 63, 14), principal[n]);
      // principal[n] + 8 skips the eight leading blanks, so the line is 22 + 7 + 6 = 35
      // characters, e.g. "Imposto devido..... R$       333,34".
      EXPECT_EQ(at(page, top + 16, 1, 35), std::string("Imposto devido..... R$") + "       " + (principal[n] + 8));
    }
  }

  // A range of one quota; a range past the declaration's quotas prints nothing.
  range.QUE_QUOTA = range.ULT_QUOTA = 2;
  // Only quota 2 prints.
  EXPECT_EQ(run(kClient, range).printed, 1);
  range.QUE_QUOTA = 4;
  range.ULT_QUOTA = 8;
  const Printed none = run(kClient, range);
  EXPECT_EQ(none.printed, 0);
  // With nothing printed, printed_text still yields one empty page.
  EXPECT_EQ(none.pages, Pages{{}});
}

TEST(DarfPrintout, LaterQuotasLeaveTheirInterestEmptyWhenTheRunSaysSo) {
  QuotaRange range;
  range.DF_PGTO = day(29, 4, 2016);
  range.CDARFUTU = false;
  const Printed r = run(kClient, range);
  ASSERT_EQ(r.pages.size(), 3u);
  // The first quota is due on the payment date: its figures are whole.
  EXPECT_EQ(at(r.pages[0], 17, 63, 14), "        333,34");
  EXPECT_EQ(at(r.pages[0], 20, 1, 9), "         ");
  for (std::size_t n : {1u, 2u}) {
    EXPECT_EQ(at(r.pages[n], 15, 63, 14), "              ") << n;
    EXPECT_EQ(at(r.pages[n], 17, 63, 14), "              ") << n;
    EXPECT_EQ(at(r.pages[n], 20, 1, 33), "NOS JUROS POR A CORRECAO DA SELIC") << n;
  }
}

TEST(DarfPrintout, ASelicMonthNotInTheTableLeavesInterestAndTotalEmpty) {
  QuotaRange range;
  range.QUE_QUOTA = range.ULT_QUOTA = 1;
  range.DF_PGTO = day(1, 6, 2016);  // late: the SELIC of May counts
  const Printed r = run(kClient, range, rates_to(201604));
  ASSERT_EQ(r.printed, 1);
  const auto& page = r.pages[0];
  // 333.34 × 10.89% = 36.30, and 10.89% is 33 × 0.33%; the 33 days run from 30/04 through 01/06.
  EXPECT_EQ(at(page, 13, 63, 14), "         36,30");  // 33 days of fine: 10.89%
  EXPECT_EQ(at(page, 15, 63, 14), "              ");
  EXPECT_EQ(at(page, 17, 63, 14), "              ");
  EXPECT_EQ(at(page, 21, 1, 14), "              ");  // and no "under 10.00" for a total not known
  EXPECT_EQ(at(page, 20, 1, 9), "NOS JUROS");
}

TEST(DarfPrintout, AClientOnAutomaticDebitGetsNoDarfInABatch) {
  QuotaRange range;
  range.DF_PGTO = day(29, 4, 2016);
  DarfClient debit = kClient;
  debit.DEBITAUT = "S";
  const Printed r = run(debit, range);
  // DEBITAUT "S" skips the client entirely, giving a count of 0 and a single empty page.
  EXPECT_EQ(r.printed, 0);
  EXPECT_EQ(r.pages, Pages{{}});
}

TEST(DarfPrintout, ALaterQuotaIsValidOnlyInTheMonthItsInterestWasReckonedFor) {
  struct Case {
    core::Date paid;
    const char* valid[3];  // quotas 1 to 3, due 29/04, 31/05 and 30/06
  };
  const Case cases[] = {
      // In April no quota bears interest yet; in May the second and third bear 1%.
      {day(15, 4, 2016), {"29/04/2016", "29/04/2016", "29/04/2016"}},
      {day(13, 5, 2016), {"13/05/2016", "31/05/2016", "31/05/2016"}},
      // Late for the first two: the day reckoned for.
      {day(6, 6, 2016), {"06/06/2016", "06/06/2016", "30/06/2016"}},
  };
  for (const Case& c : cases) {
    // Names the failing case by its payment date.
    SCOPED_TRACE(core::DTOC(c.paid));
    QuotaRange range;
    range.DF_PGTO = c.paid;
    const Printed r = run(kClient, range);
    ASSERT_EQ(r.pages.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(at(r.pages[n], 19, 25, 10), c.valid[n]) << n + 1;
  }
}

}  // namespace
}  // namespace vormel::print
