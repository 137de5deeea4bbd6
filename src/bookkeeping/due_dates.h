// The calendar of the payment slips: which days the banks take payments on, and the due
// dates and periods of the monthly taxes, moved off weekends and bank holidays.
#pragma once
#include "core/date.h"

namespace vormel::bookkeeping {

// National bank holidays: 1 January, Carnival Monday and Tuesday, Good Friday, 21 April,
// 1 May, Corpus Christi, 7 September, 12 October, 2 and 15 November, 25 December, and
// 31 December, when the banks are closed to the public.
bool bank_holiday(const core::Date& d);
// Neither a Saturday, a Sunday nor a bank holiday.
bool working_day(const core::Date& d);
// The date itself when it is a working day, else the working day before it.
core::Date working_day_on_or_before(core::Date d);

// ULTIMO_DIA: the due date of a monthly tax of month m of year y, the last working day of
// the following month (for m = 12, January of the next year).
core::Date ULTIMO_DIA(int month, int year);
// MES_ANTER: the period of assessment of month m of the base year, its last working day
// (December gives 30/12/2015).
core::Date MES_ANTER(int month, int year = 2015);
// PROX_DIA: the first working day after d.
core::Date PROX_DIA(const core::Date& d);
// The payment date a slip proposes: the last working day of today's month.
core::Date default_payment_date(const core::Date& today);

}  // namespace vormel::bookkeeping
