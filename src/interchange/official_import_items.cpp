// The income items (IMP02) of records 21 and 29..99: income from legal entities, exempt
// and exclusively taxed amounts, accumulated income, suspended income. Each item passes
// the limits a typed row passes (the exempt portion from 65, serious illness, FIFA, the
// tax of accumulated income).
#include "core/cp850_literal.h"
#include "core/check_digits.h"
#include "core/text.h"
#include "interchange/import_target.h"
#include "tax/computation.h"
#include "tax/row_limits.h"

namespace vormel::interchange::importing {

using namespace core::literals;

namespace {

// The records last year's file gives (structure only: names and numbers, no amounts).
bool last_years_record(int type) { return type == 21 || type == 31 || type == 32 || type == 33 || type == 88 || type == 89; }

core::Record item_of(const IncomeRecord& r) {
  core::Record row;
  const bool accumulated = r.type == 45 || r.type == 47;
  row.set_text("I1_1", accumulated ? "A" : r.titular ? "J" : "D");
  row.set_text("I1_11", r.titular ? "S" : "N");
  row.set_text("I1_3", r.I1_3);
  row.set_text("I1_2", r.I1_2);
  if (!r.titular) row.set_text("I1_8", r.I1_8);
  if (accumulated) {
    row.set_text("I1_36", r.I1_36);
    row.set_text("TIPOCR", r.TIPOCR);
  }
  if (r.type == 97) row.set_text("I1_35", r.I1_35);
  return row;
}

tax::Dialogue dialogue_of(ImportQuestions& q) {
  return {[&q](const std::vector<std::string>& lines) { q.notice(lines); },
          [&q](const std::vector<std::string>& lines) { return q.yes_no(lines); }};
}

// The limits of the amounts a typed row would have met, on row `i` of `d.income`.
void apply_limits(tax::DeclarationData& d, size_t i, const tax::Dialogue& dialogue) {
  core::Record& row = d.income[i];
  if (row.money("I1_17") > core::Money()) {
    const core::Money kept = tax::LIMIT3(row.money("I1_17"), d, i, dialogue);
    d.income[i].set_money("I1_17", kept);
  }
  if (d.income[i].money("I1_18") > core::Money())
    d.income[i].set_money("I1_18", tax::LIMIT2(d.income[i].money("I1_18"), d.income[i], d.vars, dialogue));
  if (d.income[i].money("I1_25") > core::Money()) {
    const core::Money kept = tax::LIMITFIFA(d.income[i].money("I1_25"), d, i, dialogue);
    d.income[i].set_money("I1_25", kept);
  }
  // Accumulated income taxed on its own: its tax as the program works it out.
  if (d.income[i].text("I1_1") == "A" && d.income[i].text("TIPOCR") == "N") {
    tax::DeclarationData none;
    tax::Computation computation(none);
    core::Record probe = d.income[i];
    if (computation.CALC_RAA(probe, 2)) d.income[i] = probe;
  }
}

}  // namespace

void write_income_items(Conversion& c) {
  c.target.remove_rows(2);
  const bool last_year = c.last_year();
  tax::DeclarationData d;
  d.vars = c.target.vars();
  d.dependants = c.target.rows(3);
  for (const EntityIncome& e : c.file.entity_income) {
    core::Record row;
    row.set_text("I1_1", "J");
    row.set_text("I1_11", "S");
    row.set_text("I1_3", e.I1_3);
    row.set_text("I1_2", e.I1_2);
    row.set("DT_LC", file_date(e.DT_LC));
    if (last_year) {
      // Last year's paying source, kept for this year's figures.
      row.set_number("I1_4", *core::Decimal::parse("0.01"));
    } else {
      row.set_number("I1_4", e.I1_4);
      row.set_number("I1_6", e.I1_6);
      row.set_number("I1_7", e.I1_7);
      row.set_number("I1_5", e.I1_5);
      row.set_number("I1_39", e.I1_39);
    }
    d.income.push_back(row);
  }
  const tax::Dialogue dialogue = dialogue_of(c.questions);
  for (const IncomeRecord& r : c.file.income_records) {
    if (last_year && !last_years_record(r.type)) continue;
    core::Record row = item_of(r);
    if (!last_year)
      for (const auto& [field, value] : r.amounts) row.set_number(field, value);
    d.income.push_back(row);
    apply_limits(d, d.income.size() - 1, dialogue);
  }
  for (const core::Record& row : d.income) c.target.add_row(2, row);
}

}  // namespace vormel::interchange::importing
