// Variable income: the monthly sheets and the year's figures.
#include "tax/variable_income.h"

#include <algorithm>

#include "core/text.h"

namespace vormel::tax {

using core::Decimal;

namespace {

Money max0(Money m) { return m > Money() ? m : Money(); }
Money min0(Money m) { return m < Money() ? m : Money(); }
// A loss of earlier years is a negative carry, however it was typed.
Money as_loss(Money m) { return m > Money() ? -m : m; }
std::string mm(int m) { return core::pad_left(std::to_string(m), 2, '0'); }
// A rate of a base, to cents as the sheet shows it (rounded).
Money rate_of(Money base, int percent) {
  // Example: 1,234.57 at 15% is 185.1855, shown as 185.19.
  return Money::from(Decimal::divide(base * Decimal(percent), Decimal(100), 4).value_or(Decimal(0)),
                     core::Rounding::HalfUp);
}

// Lines 14 to 17 of one operation sheet in one month; the loss carried into the next.
void month_result(Sheet& s, int m) {
  Money net;
  for (int l = 1; l <= 13; ++l) net += s.at(l, m);
  s.at(14, m) = net;
  const Money r = net + s.at(15, m);
  s.at(16, m) = max0(r);
  s.at(17, m) = min0(r);
  if (m < 12) s.at(15, m + 1) = min0(r);
}

// The part of the earlier years' loss (a negative January carry) that the year's gains
// absorbed: they offset the oldest loss first.
Money absorbed_earlier_loss(const Sheet& s, int result_line, int carry_line) {
  // Example: a January carry of −1,000 with gains of 300 in February and 900 in April absorbs 300
  // + 700 = 1,000.
  Money left = -min0(s.at(carry_line, 1)), absorbed;
  for (int m = 1; m <= 12 && left > Money(); ++m) {
    const Money gain = s.at(result_line, m);
    if (gain <= Money()) continue;
    const Money used = std::min(left, gain);
    absorbed += used;
    left -= used;
  }
  return absorbed;
}

}  // namespace

bool typed_cell(int sheet, int line, int month) {
  if (sheet == kSheetFunds) return line == 1 || line == 6 || (line == 2 && month == 1);
  if (line >= 1 && line <= 13) return true;
  if (line == 15) return month == 1;
  if (sheet == kSheetCommon) return line == 24 || line == 28;
  return line == 21 || (line == 22 && month == 1);
}

std::vector<PersonSheets> sheets_of(const std::vector<Record>& rows) {
  std::vector<PersonSheets> people;
  auto person = [&](const std::string& cpf) -> PersonSheets& {
    for (auto& p : people)
      if (p.CPF_DEPE == cpf) return p;
    PersonSheets p;
    p.CPF_DEPE = cpf;
    // The holder goes first.
    if (cpf.empty()) return *people.insert(people.begin(), std::move(p));
    people.push_back(std::move(p));
    return people.back();
  };
  person("");
  for (const Record& row : rows) {
    // Only rows with TIPO_BEM 4 belong to these sheets.
    if (row.integer("TIPO_BEM") != 4) continue;
    const int sheet = row.integer("DAY_TRADE") == 0 ? kSheetCommon : row.integer("DAY_TRADE");
    if (sheet < kSheetCommon || sheet > kSheetFunds) continue;
    int line = row.integer("RVAR_NRO");
    // Funds rows of an older layout: the loss lines as line 2, the paid ones as line 6.
    if (sheet == kSheetFunds && line > 6) line = line <= 20 ? 2 : 6;
    if (line < 1 || line > 28) continue;
    PersonSheets& p = person(core::trim(row.text("CPF_DEPE")));
    Sheet& s = sheet == kSheetCommon ? p.common : sheet == kSheetDayTrade ? p.day_trade : p.funds;
    for (int m = 1; m <= 12; ++m)
      if (typed_cell(sheet, line, m)) s.at(line, m) += row.money("REC_MES" + mm(m));
  }
  for (auto& p : people) {
    // The January carry is made negative, whatever sign it was typed with.
    for (Sheet* s : {&p.common, &p.day_trade}) s->at(15, 1) = as_loss(s->at(15, 1));
    p.funds.at(2, 1) = as_loss(p.funds.at(2, 1));
  }
  return people;
}

void SOMA_RENVAR(Sheet& common, Sheet& day_trade) {
  common.at(15, 1) = as_loss(common.at(15, 1));
  day_trade.at(15, 1) = as_loss(day_trade.at(15, 1));
  for (int m = 1; m <= 12; ++m) {
    month_result(common, m);
    month_result(day_trade, m);
    // One tax of the month for both kinds of operation (15% and 20%), less the
    // day-trade tax withheld (this month's and what is left of earlier months) and the
    // Lei 11.033 tax withheld on the common operations.
    const Money tax_common = rate_of(common.at(16, m), 15);
    const Money tax_day_trade = rate_of(day_trade.at(16, m), 20);
    const Money tax = tax_common + tax_day_trade;
    const Money withheld_day_trade = day_trade.at(21, m);
    const Money carried_day_trade = m == 1 ? day_trade.at(22, 1) : common.at(22, m);
    // Example: a tax of 300 with 50 withheld on day trade gives d = 250; with w = 100 the amount
    // to pay is 150, and with w = 400 a credit of 150 is left. When d is below 0, −d is carried
    // and all of w is kept.
    const Money d = tax - withheld_day_trade - carried_day_trade;
    const Money left_day_trade = d < Money() ? -d : Money();
    const Money withheld_11033 = common.at(24, m);
    const Money carried_11033 = m == 1 ? Money() : common.at(25, m);
    const Money w = withheld_11033 + carried_11033;
    Money left_11033, to_pay;
    if (d < Money()) {
      left_11033 = w;
    } else if (d - w > Money()) {
      to_pay = d - w;
    } else {
      left_11033 = w - d;
    }
    for (Sheet* s : {&common, &day_trade}) {
      s->at(18, m) = tax_common;
      s->at(19, m) = tax_day_trade;
      s->at(20, m) = tax;
      s->at(21, m) = withheld_day_trade;
      s->at(22, m) = carried_day_trade;
      s->at(23, m) = left_day_trade;
      s->at(24, m) = withheld_11033;
      s->at(25, m) = carried_11033;
      s->at(26, m) = left_11033;
      s->at(27, m) = to_pay;
      s->at(28, m) = common.at(28, m);
      if (m < 12) {
        s->at(22, m + 1) = left_day_trade;
        s->at(25, m + 1) = left_11033;
      }
    }
  }
}

void SOMA_FUNDOS(Sheet& funds) {
  funds.at(2, 1) = as_loss(funds.at(2, 1));
  for (int m = 1; m <= 12; ++m) {
    const Money r = funds.at(1, m) + funds.at(2, m);
    funds.at(3, m) = max0(r);
    funds.at(4, m) = min0(r);
    if (m < 12) funds.at(2, m + 1) = min0(r);
    funds.at(5, m) = rate_of(funds.at(3, m), 20);
  }
}

std::vector<Record> GRAVA_RV(const Sheet& sheet, int which, const std::string& cpf, const std::string& CPF_DEPE) {
  std::vector<Record> rows;
  // The last stored line is 6 for funds, 26 for day trade and 28 for common; a line that is
  // Money() in all twelve months gets no row.
  const int last = which == kSheetFunds ? 6 : which == kSheetDayTrade ? 26 : 28;
  for (int l = 1; l <= last; ++l) {
    bool any = false;
    for (int m = 1; m <= 12; ++m) any = any || !sheet.at(l, m).is_zero();
    if (!any) continue;
    Record r;
    r.set_text("CPF", cpf);
    r.set_number("TIPO_BEM", 4);
    r.set_number("BEM_NRO", 0);
    r.set_number("RVAR_NRO", l);
    // The sheet number is written as text; sheets_of reads it back with integer().
    r.set_text("DAY_TRADE", std::to_string(which));
    r.set_text("CPF_DEPE", CPF_DEPE);
    for (int m = 1; m <= 12; ++m) r.set_money("REC_MES" + mm(m), sheet.at(l, m));
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<VariableIncomeDarf> operations_darfs(const PersonSheets& p) {
  std::vector<VariableIncomeDarf> out;
  for (int m = 1; m <= 12; ++m) {
    VariableIncomeDarf d{m, p.common.at(16, m) + p.day_trade.at(16, m), p.common.at(20, m), p.common.at(27, m),
                         p.common.at(28, m)};
    // Months with nothing to pay and nothing paid are left out.
    if (!d.to_pay.is_zero() || !d.paid.is_zero()) out.push_back(d);
  }
  return out;
}

std::vector<VariableIncomeDarf> funds_darfs(const PersonSheets& p) {
  std::vector<VariableIncomeDarf> out;
  for (int m = 1; m <= 12; ++m) {
    VariableIncomeDarf d{m, p.funds.at(3, m), p.funds.at(5, m), p.funds.at(5, m), p.funds.at(6, m)};
    if (!d.to_pay.is_zero() || !d.paid.is_zero()) out.push_back(d);
  }
  return out;
}

VariableIncomeYear CALC_GRV(std::vector<PersonSheets>& people) {
  VariableIncomeYear y;
  Money bases;
  for (PersonSheets& p : people) {
    // The people's sheets are computed in place before they are read, so the caller's sheets end
    // up holding every computed line.
    SOMA_RENVAR(p.common, p.day_trade);
    SOMA_FUNDOS(p.funds);
    for (const Sheet* s : {&p.common, &p.day_trade}) {
      y.I3_20 += absorbed_earlier_loss(*s, 14, 15);
      for (int m = 1; m <= 12; ++m) {
        (s->at(14, m) > Money() ? y.LUCRRVA : y.PREJRVA) += s->at(14, m);
        bases += s->at(16, m);
      }
    }
    y.I3_20 += absorbed_earlier_loss(p.funds, 1, 2);
    for (int m = 1; m <= 12; ++m) {
      (p.funds.at(1, m) > Money() ? y.LUCRRVA : y.PREJRVA) += p.funds.at(1, m);
      bases += p.funds.at(3, m);
      // The shared lines of the operations are counted once, from the common sheet.
      y.I13_47 += p.common.at(21, m) + p.common.at(28, m) + p.funds.at(6, m);
      y.I13_48 += p.common.at(24, m);
    }
  }
  y.PREJRVA = -y.PREJRVA;
  // Example: bases of 2,000 less 300 and 100 withheld give I4_03 1,600; never below 0.
  y.I4_03 = max0(bases - y.I13_47 - y.I13_48);
  return y;
}

VariableIncomeYear CALC_GRV(const std::vector<Record>& rows) {
  // The sheets are built from the rows and then computed; the computed sheets are not returned.
  std::vector<PersonSheets> people = sheets_of(rows);
  return CALC_GRV(people);
}

}  // namespace vormel::tax
