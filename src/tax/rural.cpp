// The rural activity: monthly totals, debts, herd and the result of each activity.
#include "tax/rural.h"

#include <algorithm>

#include "core/text.h"

namespace vormel::tax {

namespace {

// Clamps a negative amount to Money(); used for every line the result must keep from going below
// zero, such as I4R_05, I4R_07, I6_10 and the debt split.
Money max0(Money m) { return m > Money() ? m : Money(); }
// Two-digit month for column names: 3 gives "03", so the March receipts column is I3_03OR.
std::string mm(int m) { return core::pad_left(std::to_string(m), 2, '0'); }
Money round_cents(const Decimal& d) { return Money::from(d, core::Rounding::HalfUp); }
// Works on whole units, so 123457 units gives 24691 (24691.4 truncated).
Money fifth_of(Money m) { return Money::from_units(m.units() / 5); }  // 20%, truncated

// The share of a property in its entries: I2R_04 %, and the whole for an entry of no
// property (number 0 or beyond the list) or of a property without a share typed.
Decimal share_of(const std::vector<Record>& properties, int number) {
  // The range check comes before indexing, so a NROIMO of 0, a negative one or one past the list
  // never reads a property.
  if (number < 1 || size_t(number) > properties.size()) return Decimal(1);
  const Decimal pct = properties[size_t(number - 1)].number("I2R_04");
  if (pct <= Decimal(0)) return Decimal(1);
  // The percent becomes a fraction to 4 decimals (37.5 gives 0.3750); a failed division also falls
  // back to the whole value.
  return Decimal::divide(pct, Decimal(100), 4).value_or(Decimal(1));
}

}  // namespace

Money entry_value(const Record& entry, const std::vector<Record>& properties) {
  // Rounded half-up once per entry: VALOR 333.33 at a 0.3333 share is 111.098889, counted as
  // 111.10.
  return round_cents(entry.money("VALOR") * share_of(properties, entry.integer("NROIMO")));
}

RuralMonths SOMA_RUR(const std::vector<Record>& entries, const std::vector<Record>& properties) {
  RuralMonths r;
  // The ITR list is kept parallel to the properties so that write_rural can pair them by index.
  r.itr.assign(properties.size(), Money());
  for (const Record& e : entries) {
    const core::Date day = e.date("DT_LC");
    // An undated entry has no month to go to and is left out of every total, ITR included.
    if (day.is_empty()) continue;
    const int number = e.integer("NROIMO");
    const Money value = entry_value(e, properties);
    // Month 1..12 maps to index 0..11.
    const size_t m = size_t(day.month() - 1);
    // An entry whose TIPOCR is neither "C" nor "D" adds to nothing.
    if (e.text("TIPOCR") == "C") {
      r.receipts[m] += value;
    } else if (e.text("TIPOCR") == "D") {
      r.expenses[m] += value;
      // An expense counts in its month even without a valid property, but it adds to a property's
      // ITR only when marked TEMITR "S" and its NROIMO names a listed property.
      if (e.text("TEMITR") == "S" && number >= 1 && size_t(number) <= properties.size())
        r.itr[size_t(number - 1)] += value;
    }
  }
  return r;
}

// Only the twelve months are filled; itr stays empty, and CALCRUR sizes it.
RuralMonths typed_months(const Record& summary) {
  RuralMonths r;
  for (int m = 1; m <= 12; ++m) {
    r.receipts[size_t(m - 1)] = summary.money("I3_" + mm(m) + "OR");
    r.expenses[size_t(m - 1)] = summary.money("I3_" + mm(m) + "OD");
  }
  return r;
}

std::array<bool, 12> expense_marks(const RuralMonths& months) {
  std::array<bool, 12> marks{};
  // The loop stops before index 11, so December is never marked.
  for (size_t m = 0; m < 11; ++m) marks[m] = months.expenses[m] > months.receipts[m];
  return marks;
}

RuralDebts SOMA_DIV(const std::vector<Record>& debts) {
  RuralDebts d;
  for (const Record& r : debts) {
    d.start += r.money("I9R_2");
    d.end += r.money("I9R_3");
    d.paid += r.money("I9R_4");
  }
  return d;
}

AbroadProperty abroad_property(const Record& p, const Decimal& dollar) {
  AbroadProperty a{Decimal(0), Decimal(0), Decimal(0)};
  const Decimal rate = p.number("VALUSE");
  if (rate <= Decimal(0)) return a;  // no rate, no result (never a division by zero)
  const Decimal receipts = p.number("RECEXT"), expenses = p.number("DESEXT");
  // Example: receipts 10,000, expenses 4,000, rate 2.5 give RESUS 2,400.00.
  a.RESUS = Decimal::divide(receipts - expenses, rate, 2, core::Rounding::HalfUp).value_or(Decimal(0));
  // Same example: 10,000 × 0.2 / 2.5 gives OPC20US 800.00.
  a.OPC20US = Decimal::divide(receipts * *Decimal::parse("0.2"), rate, 2, core::Rounding::HalfUp).value_or(Decimal(0));
  // At an office dollar of 3.9 that is OPC20RS 3,120.00.
  a.OPC20RS = (a.OPC20US * dollar).rescaled(2, core::Rounding::HalfUp);
  return a;
}

Herd herd_totals(const Record& summary) {
  Herd h;
  for (size_t k = 0; k < kHerdKinds.size(); ++k) {
    auto n = [&](int column) { return int64_t(summary.integer("I7_" + std::to_string(column) + kHerdKinds[k])); };
    // Example for kind "B": I7_1B 100 + I7_2B 20 + I7_3B 10 − I7_4B 5 − I7_5B 30 gives 95; a
    // result below 0 sets the kind's negative flag.
    h.final_stock[k] = n(1) + n(2) + n(3) - n(4) - n(5);
    h.negative[k] = h.final_stock[k] < 0;
  }
  return h;
}

RuralResult CALCRUR(const Record& summary, const std::vector<Record>& properties, const std::vector<Record>& debts,
                    const std::vector<Record>& entries, bool brazil, const Decimal& dollar) {
  RuralResult r;
  r.brazil = brazil;
  // Both conditions are needed: totals mode, or no entries at all, takes the typed months.
  r.from_cash_book = !summary.logical("SO_TOTAL") && !entries.empty();
  r.months = r.from_cash_book ? SOMA_RUR(entries, properties) : typed_months(summary);
  // Typed months carry no ITR, so the list is filled with one Money() per property.
  if (!r.from_cash_book) r.months.itr.assign(properties.size(), Money());
  // I4R_02 keeps this monthly expense sum in both activities, but abroad I4R_01 is replaced below
  // by the dollar result.
  for (size_t m = 0; m < 12; ++m) {
    r.I4R_01 += r.months.receipts[m];
    r.I4R_02 += r.months.expenses[m];
  }
  if (brazil) {
    // The result may be negative; the loss rules below depend on that sign.
    r.I4R_03 = r.I4R_01 - r.I4R_02;
    r.I4R_06 = fifth_of(r.I4R_01);
  } else {
    Decimal dollars(0);
    Money option;
    for (const Record& p : properties) {
      AbroadProperty a = abroad_property(p, dollar);
      // Without an office rate the property's stored OPC20RS stands, while RESUS and OPC20US are
      // still computed from its own VALUSE.
      if (dollar <= Decimal(0)) a.OPC20RS = p.number("OPC20RS");
      r.abroad.push_back(a);
      dollars += a.RESUS;
      // Each property's reais option is rounded before summing, so I4R_06 is a sum of rounded
      // amounts.
      option += round_cents(a.OPC20RS);
    }
    r.I4R_01 = round_cents(dollars);
    r.I4R_03 = dollar > Decimal(0) ? round_cents(dollars * dollar) : summary.money("I4R_03");
    r.I4R_06 = option;
  }
  r.I4R_04 = max0(summary.money("I4R_04"));
  r.I5_09 = summary.money("I5_09");
  r.I5_10 = summary.money("I5_10");
  r.option20 = summary.text(brazil ? "OPT_20" : "OPT_20E") == "S";
  // FI4R_05: the earlier losses the result can absorb, and the balance left.
  if (r.I4R_03 < r.I4R_04) {
    r.I5_08 = r.I4R_04 - r.I4R_03;
    r.I4R_05 = max0(r.I4R_04 - r.I5_08);
  } else {
    r.I4R_05 = r.I4R_04;
  }
  // FI4R_07: with the option the taxable result is 20% of the receipts, and the loss
  // balance is given up.
  if (r.option20) {
    r.I4R_07 = r.I4R_06;
    r.I4R_05 = r.I5_08 = Money();
    // With the option a result of −800 still records a loss of the year of 800.
    r.loss_of_year = max0(-r.I4R_03);
  } else {
    r.I4R_07 = max0(r.I4R_03 - r.I4R_05);
    // I5_08 − I4R_04 is the year's own loss: for result −500 and losses 3,000 it is 3,500 − 3,000
    // = 500; for a positive result it is 0.
    r.loss_of_year = max0(r.I5_08 - r.I4R_04);
  }
  // Example: result 1,000 with no I5_09, I5_10 or taxable part gives I6_10 1,000.
  r.I6_10 = max0(r.I4R_03 + r.I5_09 - r.I5_10 - r.I4R_07);
  r.debts = SOMA_DIV(debts);
  r.herd = herd_totals(summary);
  return r;
}

void write_rural(const RuralResult& r, Record& summary, std::vector<Record*>& properties) {
  // Typed months are never overwritten; only months summed from the cash book are stored.
  if (r.from_cash_book)
    for (int m = 1; m <= 12; ++m) {
      summary.set_money("I3_" + mm(m) + "OR", r.months.receipts[size_t(m - 1)]);
      summary.set_money("I3_" + mm(m) + "OD", r.months.expenses[size_t(m - 1)]);
    }
  const std::pair<const char*, Money> lines[] = {{"I4R_01", r.I4R_01}, {"I4R_02", r.I4R_02}, {"I4R_03", r.I4R_03},
                                                 {"I4R_05", r.I4R_05}, {"I4R_06", r.I4R_06}, {"I4R_07", r.I4R_07},
                                                 {"I5_08", r.I5_08},   {"I6_10", r.I6_10}};
  // I4R_04, I5_09 and I5_10 are inputs and are not written back.
  for (const auto& [name, value] : lines) summary.set_money(name, value);
  for (size_t i = 0; i < properties.size(); ++i) {
    // Properties are taken to be in the same order as the list given to CALCRUR; each index is
    // checked against the computed lists.
    if (r.from_cash_book && i < r.months.itr.size()) properties[i]->set_money("VALITR", r.months.itr[i]);
    if (!r.brazil && i < r.abroad.size()) {
      properties[i]->set_number("RESUS", r.abroad[i].RESUS);
      properties[i]->set_number("OPC20US", r.abroad[i].OPC20US);
      properties[i]->set_number("OPC20RS", r.abroad[i].OPC20RS);
    }
  }
}

RuralActivityTotals activity_totals(const RuralResult& r) {
  // Order follows RuralActivityTotals: TRIB from I4R_07, NTRIB from I6_10, PREJU from the year's
  // loss.
  return {r.I4R_07, r.I6_10, r.loss_of_year, r.debts.start, r.debts.end, r.debts.paid};
}

RuralTotals CALC_PREJU(const RuralActivityTotals& brazil, const RuralActivityTotals& abroad) {
  RuralTotals t;
  t.I13_07 = brazil.TRIB + abroad.TRIB;
  t.I3_11 = brazil.NTRIB + abroad.NTRIB;
  t.PREJRUR = brazil.PREJU + abroad.PREJU;
  // Example: debts of 50,000 at the start and 30,000 at the end give AMORUR 20,000; the reverse
  // gives EMPRUR 20,000. The amounts paid take no part.
  const Money d = (brazil.debts_start + abroad.debts_start) - (brazil.debts_end + abroad.debts_end);
  t.AMORUR = max0(d);
  t.EMPRUR = max0(-d);
  return t;
}

}  // namespace vormel::tax
