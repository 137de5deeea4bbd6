// Fine and interest of the DARFs, the late-filing fine and the quota slips, worked by hand.
#include <gtest/gtest.h>

#include "bookkeeping/darf.h"
#include "bookkeeping/quota_darf.h"
#include "core/cp850.h"

namespace {

using namespace vormel::bookkeeping;
using vormel::core::CTOD;
using vormel::core::Decimal;
using vormel::core::Record;

Money M(const char* text) { return *Money::parse(text); }
Date day(const char* text) { return *CTOD(text); }

// Monthly SELIC rates of 2015 and 2016 (percent), as an office would type them.
SelicRates rates_2015_2016() {
  const char* rates[] = {"0.94", "0.82", "1.04", "0.95", "0.99", "1.07", "1.18", "1.11", "1.11", "1.11", "1.06", "1.16",
                         "1.06", "1.00", "1.16", "1.06", "1.11", "1.16", "1.11", "1.22", "1.11", "1.05", "1.04", "1.12"};
  SelicRates out;
  for (int i = 0; i < 24; ++i) out.push_back({(2015 + i / 12) * 100 + i % 12 + 1, *Decimal::parse(rates[i])});
  return out;
}

struct SlipCase {
  const char* what;
  DarfKind kind;
  int quota;
  const char* principal;
  const char* due;
  const char* paid;
  const char* fine;      // VAL_MULTA
  const char* interest;  // VAL_JURO
  const char* total;
  bool below_minimum;
};

TEST(Darf, FineAndInterestOfTheSlips) {
  const SlipCase cases[] = {
      // November 2015 due 30/12/2015 (31/12 has no banking), paid 29/01/2016: 30 days
      // x 0.33% = 9.90% -> 49.50; no whole month between December and January: 1% -> 5.00.
      {"carne-leao de novembro pago em janeiro", DarfKind::CarneLeao, 0, "500.00", "30/12/2015", "29/01/2016", "49.50",
       "5.00", "554.50", false},
      // Due on Friday 30/01/2015, paid 31/03/2015: the weekend after the due date counts,
      // 60 days = 19.80% -> 198.00; 1% + SELIC 02/2015 0.82 = 1.82% -> 18.20.
      {"multa contada do dia seguinte ao vencimento", DarfKind::CarneLeao, 0, "1000.00", "30/01/2015", "31/03/2015",
       "198.00", "18.20", "1216.20", false},
      // One day more: 61 days = 20.13%, at most 20% -> 200.00; 1% + 0.82 + 1.04 = 2.86% -> 28.60.
      {"multa limitada a 20%", DarfKind::CarneLeao, 0, "1000.00", "30/01/2015", "01/04/2015", "200.00", "28.60",
       "1228.60", false},
      // Due 15/04/2016, paid 20/04/2016: 5 days = 1.65% -> 16.50; paid in the due month: no interest.
      {"pago no mes do vencimento", DarfKind::Free, 0, "1000.00", "15/04/2016", "20/04/2016", "16.50", "0.00",
       "1016.50", false},
      // Quotas bear interest from April: the first on time none; the second in May 1%
      // -> 5.00; the third in June 1% + SELIC 05/2016 1.11 = 2.11% -> 10.55.
      {"primeira quota em dia", DarfKind::Quota, 1, "500.00", "29/04/2016", "29/04/2016", "0.00", "0.00", "500.00",
       false},
      {"segunda quota em dia", DarfKind::Quota, 2, "500.00", "31/05/2016", "31/05/2016", "0.00", "5.00", "505.00", false},
      {"terceira quota em dia", DarfKind::Quota, 3, "500.00", "30/06/2016", "30/06/2016", "0.00", "10.55", "510.55",
       false},
      // First quota paid 31/05/2016: 32 days = 10.56% -> 105.60; April to May: 1% -> 10.00.
      {"primeira quota em atraso", DarfKind::Quota, 1, "1000.00", "29/04/2016", "31/05/2016", "105.60", "10.00",
       "1115.60", false},
      // Second quota paid 30/06/2016: 30 days = 9.90% -> 49.50; from April: 1% + 1.11 = 2.11% -> 10.55.
      {"segunda quota em atraso", DarfKind::Quota, 2, "500.00", "31/05/2016", "30/06/2016", "49.50", "10.55", "560.05",
       false},
      // A quota whose number is not known, due after April: a later quota, interest from April.
      {"quota sem numero, vencida em junho", DarfKind::Quota, 0, "500.00", "30/06/2016", "30/06/2016", "0.00", "10.55",
       "510.55", false},
      // 9.99 on time: nothing added, under 10.00.
      {"9,99 nao se paga sozinho", DarfKind::CarneLeao, 0, "9.99", "29/01/2016", "29/01/2016", "0.00", "0.00", "9.99",
       true},
      {"10,00 se paga", DarfKind::CarneLeao, 0, "10.00", "29/01/2016", "29/01/2016", "0.00", "0.00", "10.00", false},
      // 9.50 paid 30 days late: 9.90% -> 0.9405 -> 0.94; 1% -> 0.095 -> 0.09; the total 10.53 may be paid.
      {"principal abaixo de 10 com total acima", DarfKind::CarneLeao, 0, "9.50", "30/12/2015", "29/01/2016", "0.94",
       "0.09", "10.53", false},
      // The late-filing fine is the principal: nothing added to it.
      {"multa por atraso na entrega paga depois", DarfKind::LateFilingFine, 0, "165.74", "29/04/2016", "30/06/2016",
       "0.00", "0.00", "165.74", false},
  };
  const SelicRates rates = rates_2015_2016();
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(c.what);
    DarfRequest r;
    r.kind = c.kind;
    r.quota = c.quota;
    r.IMPO_REAL = M(c.principal);
    r.DF_VCTO = day(c.due);
    r.DF_PGTO = day(c.paid);
    const DarfResult result = darf_figures(r, rates);
    ASSERT_TRUE(result.ok()) << vormel::core::cp850::to_utf8(result.refusal);
    EXPECT_EQ(result.figures.VAL_MULTA, M(c.fine));
    EXPECT_EQ(result.figures.VAL_JURO, M(c.interest));
    EXPECT_EQ(result.figures.VAL_TOTAL, M(c.total));
    EXPECT_EQ(below_minimum(result.figures), c.below_minimum);
  }
}

TEST(Darf, PaymentDatesTheBanksDoNotTake) {
  struct Case {
    const char* due;
    const char* paid;
    const char* first_working;  // typed by the user, "" = the next working day
    const char* refusal;
  };
  const Case cases[] = {
      {"29/01/2016", "30/01/2016", "", "O dia lançado para pagamento é um Sabado"},
      {"29/01/2016", "31/01/2016", "", "O dia lançado para pagamento é um Domingo"},
      // 31/12 and 01/01 have no banking, then a weekend.
      {"30/12/2015", "31/12/2015", "", "O dia p/ pagamento deve ser maior ou igual a 04/01/2016"},
      // A local holiday typed by the user as the first working day.
      {"29/01/2016", "01/02/2016", "02/02/2016", "O dia p/ pagamento deve ser maior ou igual a 02/02/2016"},
      {"29/04/2016", "21/04/2016", "", "O dia lançado para pagamento é um feriado bancário"},
      {"29/04/2016", "28/04/2016", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paid);
    const Date first = *c.first_working ? day(c.first_working) : Date();
    EXPECT_EQ(vormel::core::cp850::to_utf8(VALI_DATA(day(c.due), day(c.paid), first)), c.refusal);
  }
  // The slip itself refuses it, with no figures.
  DarfRequest r{DarfKind::CarneLeao, M("100.00"), day("29/01/2016"), day("30/01/2016"), 0, {}};
  const DarfResult result = darf_figures(r, rates_2015_2016());
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.figures.VAL_TOTAL, Money());
}

TEST(Darf, AMonthMissingFromTheSelicTableIsNamedNotTakenAsZero) {
  SelicRates rates = rates_2015_2016();
  rates.erase(rates.begin() + 1);  // February 2015
  DarfRequest r{DarfKind::CarneLeao, M("1000.00"), day("30/01/2015"), day("31/03/2015"), 0, {}};
  const DarfResult result = darf_figures(r, rates);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.missing_selic, 201502);
  EXPECT_NE(vormel::core::cp850::to_utf8(result.refusal).find("02/2015"), std::string::npos);
  // What does not depend on the rate is there for the screen.
  EXPECT_EQ(result.figures.IMPO_REAL, M("1000.00"));
  EXPECT_EQ(result.figures.VAL_MULTA, M("198.00"));
  EXPECT_EQ(result.figures.VAL_TOTAL, Money());
  // A month the payment does not reach is not needed: paid in February, 1%.
  r.DF_PGTO = day("27/02/2015");
  EXPECT_TRUE(darf_figures(r, rates).ok());
}

TEST(Darf, LateFilingFine) {
  const Date deadline = day("29/04/2016");
  struct Case {
    const char* filed;
    int months;
    const char* tax_due;  // I13_23
    const char* fine;
  };
  const Case cases[] = {
      {"29/04/2016", 0, "10000.00", "0.00"},         // on time
      {"30/04/2016", 1, "10000.00", "165.74"},       // one day is a month: 100.00, under the minimum
      {"15/07/2016", 3, "10000.00", "300.00"},       // May, June, July: 3% of 10,000
      {"15/07/2016", 3, "1000.00", "165.74"},        // 30.00, the minimum
      {"10/05/2018", 25, "100000.00", "20000.00"},   // 25,000.00, at most 20%
      {"10/05/2018", 25, "500.00", "165.74"},        // 20% is 100.00: the minimum still holds
      {"15/07/2016", 3, "0.00", "165.74"},           // no tax due: the minimum
      {"05/01/2017", 9, "10000.00", "900.00"},       // May 2016 to January 2017
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filed) + " " + c.tax_due);
    const int months = late_filing_months(deadline, day(c.filed));
    EXPECT_EQ(months, c.months);
    EXPECT_EQ(late_filing_fine(M(c.tax_due), months), M(c.fine));
  }
}

TEST(Darf, RevenueCodes) {
  EXPECT_EQ(revenue_code(DarfKind::Quota), "0211");
  EXPECT_EQ(revenue_code(DarfKind::InvestmentFund), "6015");
  EXPECT_EQ(kind_of_code("0190"), DarfKind::CarneLeao);
  EXPECT_EQ(kind_of_code("5320"), DarfKind::LateFilingFine);
  EXPECT_EQ(kind_of_code("2089"), DarfKind::Free);
}

// A declaration of 1,000.00 to pay in 3 quotas: 333.34 + 333.33 + 333.33.
Record three_quotas() {
  Record vars;
  vars.set_number("QTD_QUOTA", Decimal(3));
  vars.set_money("QUOTA1", M("333.34"));
  vars.set_money("I13_37", M("333.33"));
  return vars;
}

QuotaDueDates office_due_dates() {
  QuotaDueDates due;
  const char* dates[] = {"29/04/2016", "31/05/2016", "30/06/2016", "29/07/2016",
                         "31/08/2016", "30/09/2016", "31/10/2016", "30/11/2016"};
  for (size_t i = 0; i < 8; ++i) due[i] = day(dates[i]);
  return due;
}

TEST(QuotaDarf, TheFiguresOfQuotaNForAPaymentDate) {
  const Record vars = three_quotas();
  const QuotaDueDates due = office_due_dates();
  const SelicRates rates = rates_2015_2016();
  EXPECT_EQ(quota_principal(vars, 1), M("333.34"));
  EXPECT_EQ(quota_principal(vars, 3), M("333.33"));
  EXPECT_EQ(quota_principal(vars, 4), std::nullopt);

  // Third quota on 30/06/2016: 1% + 1.11 = 2.11% of 333.33 = 7.033263 -> 7.03.
  DarfResult r = quota_darf(vars, 3, day("30/06/2016"), due, rates);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.figures.DF_VCTO, day("30/06/2016"));
  EXPECT_EQ(r.figures.DF_JURO, *Decimal::parse("2.11"));
  EXPECT_EQ(r.figures.VAL_JURO, M("7.03"));
  EXPECT_EQ(r.figures.VAL_TOTAL, M("340.36"));

  // First quota paid 01/06/2016: 33 days = 10.89% of 333.34 = 36.300726 -> 36.30;
  // April to June: 1% + SELIC 05/2016 1.11 = 2.11% -> 7.033474 -> 7.03.
  r = quota_darf(vars, 1, day("01/06/2016"), due, rates);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.figures.VAL_MULTA, M("36.30"));
  EXPECT_EQ(r.figures.VAL_JURO, M("7.03"));
  EXPECT_EQ(r.figures.VAL_TOTAL, M("376.67"));

  r = quota_darf(vars, 4, day("29/07/2016"), due, rates);
  EXPECT_EQ(vormel::core::cp850::to_utf8(r.refusal), "Essa quota não existe !!");

  // Printed in April for June, before the SELIC of May is known.
  SelicRates known(rates.begin(), rates.begin() + 16);  // to April 2016
  r = quota_darf(vars, 3, day("30/06/2016"), due, known);
  EXPECT_EQ(r.missing_selic, 201605);
  EXPECT_EQ(r.figures.IMPO_REAL, M("333.33"));
}

}  // namespace
