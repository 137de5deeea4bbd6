// The capital gains, variable income and rural activity of a declaration into the lines
// of the annual computation.
#include "tax/capital_gains.h"
#include "tax/computation.h"
#include "tax/rural.h"
#include "tax/variable_income.h"

namespace vormel::tax {

void Computation::SOMA_NTRIB() {
  // ULTRESI and ULTIMOV are read as inputs here and replaced below by the dates the totals return,
  // so they carry from one run to the next.
  const GainTotals t = tax::SOMA_NTRIB(d_.gains, d_.gain_parts, v_.date("ULTRESI"), v_.date("ULTIMOV"));
  // The tax withheld under Lei 11.033 on the common operations of the stock market.
  Money withheld_stock;
  // Only rows with TIPO_BEM 4, DAY_TRADE at most 1 and RVAR_NRO 24 add; their REC_MES01 to
  // REC_MES12 fields are summed, with the month padded to two digits.
  for (const Record& row : d_.gains)
    if (row.integer("TIPO_BEM") == 4 && row.integer("DAY_TRADE") <= 1 && row.integer("RVAR_NRO") == 24)
      for (int m = 1; m <= 12; ++m) withheld_stock += row.money("REC_MES" + std::string(m < 10 ? "0" : "") + std::to_string(m));
  const std::pair<const char*, Money> lines[] = {
      {"I3_04GCPVC", t.I3_04GCPVC}, {"I3_04UNICC", t.I3_04UNICC}, {"I3_04REDUC", t.I3_04REDUC},
      {"I4_02", t.I4_02},           {"I13_46", t.I13_46},         {"I13_48", t.I13_48 + withheld_stock},
      {"ENTRADGP", t.ENTRADGP},     {"ISENTNAO", t.ISENTNAO},     {"VALFUTUR", t.VALFUTUR},
      {"CUSTOANO", t.CUSTOANO},     {"CUSTOANT", t.CUSTOANT}};
  for (const auto& [name, value] : lines) v_.set_money(name, value);
  v_.set("ULTRESI", t.ULTRESI);
  v_.set("ULTIMOV", t.ULTIMOV);
}

void Computation::CALC_GRV() {
  // The variable-income year is copied into its five variables as it comes.
  const VariableIncomeYear y = tax::CALC_GRV(d_.gains);
  v_.set_money("I4_03", y.I4_03);
  v_.set_money("I3_20", y.I3_20);
  v_.set_money("I13_47", y.I13_47);
  v_.set_money("LUCRRVA", y.LUCRRVA);
  v_.set_money("PREJRVA", y.PREJRVA);
}

void Computation::CALC_PREJU() {
  // The activity in hand has its summary in the variables; the other one in its own
  // summary row when the data hold it, else only in the totals kept from its last
  // computation.
  const std::string current = v_.text("ATV_BRASIL") == "N" ? "N" : "S";
  const Decimal dollar = v_.number("NVALDOLAR");
  RuralActivityTotals totals[2];
  // Index 0 is the activity in Brazil (rows marked S or blank, variables ending _BR); index 1 is
  // abroad (rows marked N, variables ending _EX).
  for (int i = 0; i < 2; ++i) {
    const std::string activity = i == 0 ? "S" : "N";
    const std::string suffix = i == 0 ? "_BR" : "_EX";
    auto of_activity = [&](const Record& row) {
      const std::string a = row.text("ATV_BRASIL");
      return a == activity || (a.empty() && activity == "S");
    };
    // The current activity always uses the variables; the other takes the first matching summary
    // row.
    Record* summary = activity == current ? &v_ : nullptr;
    for (Record& row : d_.rural)
      if (!summary && of_activity(row)) summary = &row;
    if (!summary) {
      // Without a summary the totals kept from the last run stand, and the starting debts fall
      // back to DIVAD when DIVAN was never set.
      totals[i] = {v_.money("TRIB" + suffix),  v_.money("NTRIB" + suffix),
                   v_.money("PREJU" + suffix), v_.has("DIVAN" + suffix) ? v_.money("DIVAN" + suffix) : v_.money("DIVAD" + suffix),
                   v_.money("DIVAD" + suffix), v_.money("DIVPG" + suffix)};
      continue;
    }
    std::vector<Record> properties, debts, entries;
    std::vector<Record*> property_rows;
    for (Record& row : d_.rural_properties)
      if (of_activity(row)) {
        // CALCRUR gets copies, while property_rows keeps pointers to the originals, so write_rural
        // can write the computed fields back into d_.rural_properties.
        properties.push_back(row);
        property_rows.push_back(&row);
      }
    for (const Record& row : d_.rural_debts)
      if (of_activity(row)) debts.push_back(row);
    for (const Record& row : d_.rural_entries)
      if (of_activity(row)) entries.push_back(row);
    const RuralResult r = CALCRUR(*summary, properties, debts, entries, activity == "S", dollar);
    write_rural(r, *summary, property_rows);
    totals[i] = activity_totals(r);
    // The totals are saved so that a later run without this activity's summary can fall back on
    // them.
    v_.set_money("TRIB" + suffix, totals[i].TRIB);
    v_.set_money("NTRIB" + suffix, totals[i].NTRIB);
    v_.set_money("PREJU" + suffix, totals[i].PREJU);
    v_.set_money("DIVAN" + suffix, totals[i].debts_start);
    v_.set_money("DIVAD" + suffix, totals[i].debts_end);
    v_.set_money("DIVPG" + suffix, totals[i].debts_paid);
  }
  // Both activities combine into the lines the annual computation reads.
  const RuralTotals t = tax::CALC_PREJU(totals[0], totals[1]);
  v_.set_money("I13_07", t.I13_07);
  v_.set_money("I3_11", t.I3_11);
  v_.set_money("PREJRUR", t.PREJRUR);
  v_.set_money("AMORUR", t.AMORUR);
  v_.set_money("EMPRUR", t.EMPRUR);
}

}  // namespace vormel::tax
