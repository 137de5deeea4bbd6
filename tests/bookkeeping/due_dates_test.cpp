// The slips' calendar: due dates and periods moved off weekends and bank holidays.
#include <gtest/gtest.h>

#include "bookkeeping/due_dates.h"

namespace {

using namespace vormel::bookkeeping;
using vormel::core::CTOD;
using vormel::core::Date;
using vormel::core::DTOC;

Date day(const char* text) { return *CTOD(text); }

TEST(DueDates, MonthlyTaxDueOnTheLastWorkingDayOfTheNextMonth) {
  struct Case {
    int month, year;
    const char* due;
  };
  for (const Case& c : {
           Case{1, 2015, "27/02/2015"},   // 28/02 is a Saturday
           Case{3, 2015, "30/04/2015"},
           Case{4, 2015, "29/05/2015"},   // 31/05 is a Sunday
           Case{6, 2015, "31/07/2015"},
           Case{11, 2015, "30/12/2015"},  // 31/12 has no banking
           Case{12, 2015, "29/01/2016"},  // next year's January; 31/01 is a Sunday
           Case{3, 2016, "29/04/2016"},
           Case{11, 2016, "30/12/2016"},  // 31/12 is a Saturday: Friday 30/12, not a day earlier
           Case{1, 2017, "24/02/2017"},   // 27 and 28/02 are Carnival, then a weekend
       }) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
    EXPECT_EQ(DTOC(ULTIMO_DIA(c.month, c.year)), c.due);
  }
}

TEST(DueDates, PeriodOfAssessmentIsTheLastWorkingDayOfTheMonth) {
  EXPECT_EQ(DTOC(MES_ANTER(1)), "30/01/2015");   // 31/01 is a Saturday
  EXPECT_EQ(DTOC(MES_ANTER(4)), "30/04/2015");
  EXPECT_EQ(DTOC(MES_ANTER(5)), "29/05/2015");   // 31/05 is a Sunday
  EXPECT_EQ(DTOC(MES_ANTER(12)), "30/12/2015");  // 31/12 has no banking
}

TEST(DueDates, NextWorkingDayPassesWeekendsAndHolidays) {
  struct Case {
    const char* from;
    const char* next;
  };
  for (const Case& c : {
           Case{"29/01/2016", "01/02/2016"},  // Friday to Monday
           Case{"30/04/2015", "04/05/2015"},  // 01/05 (Friday) is Labour Day
           Case{"30/12/2015", "04/01/2016"},  // 31/12, 01/01, then a weekend
           Case{"02/04/2015", "06/04/2015"},  // Good Friday 03/04/2015
           Case{"05/02/2016", "10/02/2016"},  // Carnival 08 and 09/02/2016
           Case{"25/05/2016", "27/05/2016"},  // Corpus Christi 26/05/2016
           Case{"27/04/2016", "28/04/2016"},
       }) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(DTOC(PROX_DIA(day(c.from))), c.next);
  }
}

TEST(DueDates, BankHolidays) {
  for (const char* d : {"01/01/2016", "21/04/2016", "01/05/2016", "07/09/2015", "12/10/2015", "02/11/2015",
                        "15/11/2015", "25/12/2015", "31/12/2015", "16/02/2015", "17/02/2015", "25/03/2016"})
    EXPECT_TRUE(bank_holiday(day(d))) << d;
  for (const char* d : {"20/11/2015", "10/02/2016", "24/12/2015", "30/12/2015"}) EXPECT_FALSE(bank_holiday(day(d))) << d;
  EXPECT_FALSE(working_day(day("30/01/2016")));  // a Saturday
  EXPECT_TRUE(working_day(day("29/01/2016")));
}

TEST(DueDates, ProposedPaymentDateIsTheLastWorkingDayOfTheMonth) {
  EXPECT_EQ(DTOC(default_payment_date(day("15/04/2016"))), "29/04/2016");
  EXPECT_EQ(DTOC(default_payment_date(day("03/12/2015"))), "30/12/2015");
  EXPECT_EQ(DTOC(default_payment_date(day("02/01/2016"))), "29/01/2016");
}

}  // namespace
