// Small hand-made season figures for the dashboard's tests.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/fixed.h"
#include "dashboard/season_figures.h"

namespace dashboard_test {

using vormel::core::Date;
using vormel::core::Money;
using namespace vormel::dashboard;

// The argument counts cents, as the page tests read it: reais(32050) is shown as 320,50 and
// reais(150000) as 1.500,00.
inline Money reais(long long cents) { return Money::from_units(cents); }

// Day first, then month, with 2016 as the default year; the optional from from_ymd is
// dereferenced, so only real dates may be passed.
inline Date day(int d, int m, int y = 2016) { return *Date::from_ymd(y, m, d); }

// The client comes out computed, with model "S" and no findings, fee or time; tests change fields
// afterwards, such as computed = false for a declaration that could not be read.
inline ClientFigures client(std::string folder, std::string cpf, std::string name, long long balance_cents,
                            int status = 1, std::string status_name = "EM ANDAMENTO") {
  ClientFigures c;
  c.folder = std::move(folder);
  c.cpf = std::move(cpf);
  c.name = std::move(name);
  c.status = status;
  c.status_name = std::move(status_name);
  c.computed = true;
  c.balance = reais(balance_cents);
  c.model = "S";
  return c;
}

// Every finding made here has code 1; only severity and text vary.
inline Finding finding(std::string severity, std::string text = "Falta o recibo") {
  return Finding{.code = 1, .severity = std::move(severity), .text = std::move(text)};
}

// The name is left empty.
inline UsageEntry usage(std::string folder, std::string op, std::string cpf, Date when, long seconds) {
  return UsageEntry{.folder = std::move(folder), .operator_name = std::move(op), .cpf = std::move(cpf),
                    .name = "", .day = when, .seconds = seconds};
}

}  // namespace dashboard_test
