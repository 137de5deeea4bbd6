/*
 * Decides which days banks take payments on: not on weekends, not on the fixed holidays in kFixed,
 * and not on feasts counted in days from Easter Sunday. From working_day, the due-date functions
 * derive their result by stepping one day at a time: backwards for due dates and periods, forwards
 * for PROX_DIA.
 */
#include "bookkeeping/due_dates.h"

namespace vormel::bookkeeping {

using core::Date;

namespace {

constexpr int kSunday = 1, kSaturday = 7;

// Dereferences the result, so callers must pass a real date.
Date ymd(int year, int month, int day) { return *Date::from_ymd(year, month, day); }

// Easter Sunday of the Gregorian calendar (the anonymous Gregorian algorithm).
Date easter(int year) {
  const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
  return ymd(year, month, day);
}

Date last_day_of(int month, int year) {
  // Day 1 of the next month minus one day. December is handled on its own so the month never
  // becomes 13.
  return month == 12 ? ymd(year, 12, 31) : ymd(year, month + 1, 1) - 1;
}

}  // namespace

bool bank_holiday(const Date& d) {
  if (d.is_empty()) return false;
  static constexpr int kFixed[][2] = {{1, 1},  {21, 4},  {1, 5},   {7, 9},   {12, 10},
                                      {2, 11}, {15, 11}, {25, 12}, {31, 12}};
  for (const auto& f : kFixed)
    if (d.day() == f[0] && d.month() == f[1]) return true;
  const int from_easter = d - easter(d.year());
  // Carnival Monday and Tuesday, Good Friday, Corpus Christi.
  return from_easter == -48 || from_easter == -47 || from_easter == -2 || from_easter == 60;
}

bool working_day(const Date& d) {
  return d.weekday() != kSunday && d.weekday() != kSaturday && !bank_holiday(d);
}

Date working_day_on_or_before(Date d) {
  while (!working_day(d)) d = d - 1;
  return d;
}

Date ULTIMO_DIA(int month, int year) {
  // December's tax falls due in January of the next year.
  return month == 12 ? working_day_on_or_before(last_day_of(1, year + 1))
                     : working_day_on_or_before(last_day_of(month + 1, year));
}

Date MES_ANTER(int month, int year) { return working_day_on_or_before(last_day_of(month, year)); }

Date PROX_DIA(const Date& d) {
  Date next = d + 1;
  while (!working_day(next)) next = next + 1;
  return next;
}

Date default_payment_date(const Date& today) {
  return working_day_on_or_before(last_day_of(today.month(), today.year()));
}

}  // namespace vormel::bookkeeping
