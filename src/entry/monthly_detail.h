// Alt+U on a value of an income or payment row: the value month by month in the
// converter grid (section 7), in reais and in dollars at each month's rate.
//
// The row's value is the sum of its twelve monthly fields. The sections call it from
// their Alt+U key (and sections 17 and 24 from Enter on the value column) on the row the
// cursor is on:
//
//   // income from legal entities, "Rendimentos" (I1_401..I1_412 into I1_4):
//   MonthlyDetail d = monthly_detail(ui, db, 22, MonthlyFields::income("I1_4"), context);
//   // the same for "Imposto Fonte" (I1_5) and "Previdência" (I1_6);
//   // a payment, "Total Pago" (I6_401..I6_412 into I6_4, with its deductible part):
//   MonthlyDetail d = monthly_detail(ui, db, 26, MonthlyFields::payment_row(), context);
//   if (d.changed) ...the section's totals again (FI1_T, or the payments' CALC)
//
// The work area (22 the income copy, 26 the payments') must be on the row, not past the
// last one (the blank line): then nothing opens. In a final espólio the months
// after the month of the partition (judicial) or of the deed (extrajudicial) are not
// typed, after the notice "Em declaração Final o limite de recebimento" / "ou pagamentos
// é o mês " + month. A payment of code 50 (domestic employee) shows the GPS paid and the
// employer's part of it ("   GPS  ", " Patronal"); its total is the employer's part.
// Only when a month was changed is the row written (under its record lock): the twelve
// months, the total and, for a payment, its deductible part (FI7_13, FDOAPAG); the
// calculation is then stale (JA_CALC false). Left untouched, the row keeps its value,
// even a total typed without months.
//
// For values that are not kept by month (the asset and debt value columns, the upkeep
// expenses of section 15) monthly_converter() opens the grid empty and gives its total,
// which the caller writes into the cell when there is one:
//
//   // Alt+U on an asset's value: the grid on the month ULT_MES, Alt+B takes the value
//   if (auto total = monthly_converter(ui, context, value, context.vars->integer("ULT_MES")))
//     ...the cell := *total
//
// Both return after the key that closed the grid (Esc, Tab, Shift+Tab or a function
// key); the caller's list goes on (MonthlyDetail::ended says which key it was).
#pragma once
#include <optional>
#include <string>

#include "core/decimal.h"
#include "core/keys.h"
#include "core/record.h"
#include "entry/item_editor.h"
#include "storage/database.h"

namespace vormel::entry {

struct MonthlyFields {
  std::string prefix;    // the monthly fields are prefix + "01" .. "12"
  std::string total;     // the field of the year's value
  bool payment = false;  // an IMP06 row: code 50's columns, the deductible part

  static MonthlyFields income(std::string field) { return {field, field, false}; }
  static MonthlyFields payment_row() { return {"I6_4", "I6_4", true}; }
};

struct MonthlyDetail {
  bool changed = false;  // a month was changed and the row written
  core::Decimal total;   // the row's value now
  core::Key ended;       // the key that closed the grid (Esc, Tab, a function key)
};

// MESLIM: the last month of receipts and payments of the declaration (12 but in a final
// espólio with the date of its partition or deed).
int MESLIM(const core::Record& vars);

MonthlyDetail monthly_detail(screen::Ui& ui, storage::Database& db, int work_area, const MonthlyFields& fields,
                             EditContext& context);

// The grid empty, the cursor on `month`; Alt+B puts `start` into a month. Gives the total
// in reais when it is positive.
std::optional<core::Decimal> monthly_converter(screen::Ui& ui, EditContext& context, const core::Decimal& start,
                                               int month);

}  // namespace vormel::entry
