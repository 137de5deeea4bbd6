// What the income lists share: the declaration's data for the computation, the income
// totals and their summary on screen 1, the paying source's CPF/CNPJ, the persons'
// CPFs and the row limits of the exempt columns.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/sections_income.h"
#include "entry/validation.h"
#include "screen/colour.h"
#include "screen/lookups.h"
#include "tax/computation.h"

namespace vormel::entry {

using core::Decimal;
using core::Money;
using core::Value;
using namespace core::literals;

namespace {

// The payments copy is read only to build the declaration data.
constexpr int kPaymentsArea = 26;  // the working copy of IMP06

// A value that is not text gives an empty string.
std::string text_of(const Value& v) { return core::is_text(v) ? std::get<std::string>(v) : std::string(); }

// The rows of an open area, in its order (none when it is not open).
std::vector<core::Record> rows_of(storage::Database& db, int area) {
  std::vector<core::Record> rows;
  storage::WorkArea& a = db.area(area);
  if (!a.used()) return rows;
  // The walk leaves the area's record pointer at its end.
  for (a.go_top(); !a.eof(); a.skip()) rows.push_back(record_of(a));
  return rows;
}

// Codes 98 and 99 are alimentandos and any lower code is a dependant: 97 counts as a dependant, 98
// as an alimentando, and 100 as neither.
bool is_person_of(storage::WorkArea& a, bool alimentandos) {
  const Decimal code = a.number("CODIDEPEN");
  return alimentandos ? (code >= Decimal(98) && code <= Decimal(99)) : code < Decimal(98);
}

// The context's lookups are used when it has them, otherwise a local Lookups on the same ui and
// db; the request is keyed on I1_8.
std::optional<Value> choose_person(screen::Ui& ui, storage::Database& db, const EditContext& context, bool alimentandos) {
  screen::LookupRequest request("I1_8");
  request.area = kPersonsArea;
  request.rows = [alimentandos](storage::WorkArea& a) { return is_person_of(a, alimentandos); };
  // The list starts at the first person; a closed area is left alone.
  if (db.area(kPersonsArea).used()) db.area(kPersonsArea).go_top();  // the list from its first person
  if (context.lookups) return context.lookups->GERAL2(request);
  screen::Lookups own(ui, db);
  return own.GERAL2(request);
}

// The summary's places: income of the holder and of the dependants, taxes of each.
constexpr int kSummaryRow = 17;
// The screen columns of the summary; put pads the taxes (columns 55 and 67) to 11 and the income
// to 12.
constexpr int kIncomeHolder = 18, kIncomeDependants = 31, kTaxHolder = 55, kTaxDependants = 67;
constexpr const char* kIncomePicture = "@Ez 9,999,999.99";  // 12 columns
constexpr const char* kTaxPicture = "@Ez 9999,999.99";      // 11 columns

}  // namespace

// Builds the current row of the area as a record, field by field, sized for the table's field
// count.
core::Record record_of(storage::WorkArea& area) {
  core::Record r(area.table().fields().size());
  for (const auto& f : area.table().fields()) r.set(f.name, area.get(f));
  return r;
}

// Both callbacks hold ui by reference, so the dialogue must not outlive it.
tax::Dialogue screen_dialogue(screen::Ui& ui) {
  tax::Dialogue d;
  d.tell = [&ui](const std::vector<std::string>& lines) { screen::AVISOSN(ui, lines, 0); };
  d.ask = [&ui](const std::vector<std::string>& lines) { return screen::AVISOSN(ui, lines, 1).yes; };
  return d;
}

tax::DeclarationData declaration_data(storage::Database& db, const EditContext& context) {
  // The context's own provider takes precedence; otherwise the data is built from a copy of the
  // variables and the rows of areas 22, 23 and 26, and a closed area gives an empty list.
  if (context.declaration_data) return context.declaration_data();
  tax::DeclarationData d;
  if (context.vars) d.vars = *context.vars;
  d.income = rows_of(db, kIncomeArea);
  d.dependants = rows_of(db, kPersonsArea);
  d.payments = rows_of(db, kPaymentsArea);
  return d;
}

// The count runs in the area's order from its top, the same order rows_of uses, so the index
// points into d.income; recno 0 or a closed area gives no index, and the record pointer moves.
std::optional<size_t> income_row_index(storage::Database& db, uint32_t recno) {
  storage::WorkArea& a = db.area(kIncomeArea);
  if (!a.used() || recno == 0) return std::nullopt;
  size_t i = 0;
  for (a.go_top(); !a.eof(); a.skip(), ++i)
    if (a.recno() == recno) return i;
  return std::nullopt;
}

// The computation works on a copy, and all its variables are copied back over the context's.
void compute_income_totals(storage::Database& db, const EditContext& context) {
  if (!context.vars) return;
  tax::DeclarationData d = declaration_data(db, context);
  tax::Computation(d).FI1_T();
  *context.vars = d.vars;
}

void income_totals(screen::Ui& ui, storage::Database& db, EditContext& context) {
  compute_income_totals(db, context);
  // The totals are always recomputed, but drawn only inside a declaration.
  if (context.vars && context.declaration) draw_income_totals(ui, *context.vars);
}

void draw_income_totals(screen::Ui& ui, const core::Record& v) {
  screen::Grid& g = ui.con.grid();
  const screen::Attr attr = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
  auto put = [&](int line, int col, const char* picture, Money m) {
    // Holder income at column 18 is padded to 12 wide; holder tax at column 55 is padded to 11.
    const int width = col >= kTaxHolder ? 11 : 12;
    g.write(kSummaryRow + line, col, core::pad_left(core::TRANSFORM(Value(m.to_decimal()), picture), size_t(width)), attr);
  };
  auto income = [&](int line, Money holder, Money dependants) {
    put(line, kIncomeHolder, kIncomePicture, holder);
    put(line, kIncomeDependants, kIncomePicture, dependants);
  };
  auto taxes = [&](int line, Money holder, Money dependants) {
    put(line, kTaxHolder, kTaxPicture, holder);
    put(line, kTaxDependants, kTaxPicture, dependants);
  };
  const auto m = [&](const char* name) { return v.money(name); };
  income(0, m("I13_01"), m("I13_02"));
  taxes(0, m("I13_27"), m("I13_28"));
  income(1, m("I4_01"), m("I4_06"));
  // Each tax cell of this line is the sum of two variables.
  taxes(1, m("NPREVTIT") + m("CARNEINSS"), m("NPREVDEP") + m("CARNEDEPEN"));
  income(2, m("I13_03") + m("I13_49"), m("I13_04") + m("I13_50"));
  taxes(2, m("I13_29"), m("I13_30"));
  income(3, m("I13_05"), m("I13_06"));
  taxes(3, m("I13_34A"), m("I13_34B"));
  income(4, m("NISENTIT"), m("NISENDEP"));
  taxes(4, m("I13_25A"), m("I13_25B"));
  income(5, m("NTRIFTIT"), m("NTRIFDEP"));
  put(5, kTaxHolder, kTaxPicture, m("I13_32"));  // the tax paid abroad is the holder's
}

// A notice is shown even for an accepted value; a refused value returns false, and an accepted one
// is replaced by the checked text with its separators.
bool document_check(CellEdit& e) {
  const DocumentVerdict d = CPFCGC(text_of(e.value), false);
  if (!d.notice.empty()) screen::AVISOSN(e.ui, d.notice, 0);
  if (!d.ok) return false;
  e.value = Value(d.text);
  return true;
}

std::string person_cpf(screen::Ui& ui, storage::Database& db, const EditContext& context, std::string cpf,
                       bool alimentandos, std::string& last) {
  // Trimmed first, so a CPF of spaces counts as empty and goes straight to the list.
  cpf = core::trim(cpf);
  if (!cpf.empty()) {
    // An invalid CPF is told about, not refused: the list of the persons decides.
    const Verdict v = VAL_CPF(cpf, false, 0);
    if (!v.notice.empty()) screen::AVISOSN(ui, v.notice, 0);
    storage::WorkArea& persons = db.area(kPersonsArea);
    bool known = false;
    if (persons.used()) {
      // The current record is remembered (0 at the end of the file) and restored after the search;
      // at the end the pointer stays wherever the search left it.
      const uint32_t here = persons.eof() ? 0 : persons.recno();
      for (persons.go_top(); !persons.eof() && !known; persons.skip())
        known = is_person_of(persons, alimentandos) && core::trim(persons.text("CPFDEPEN")) == cpf;
      if (here) persons.go_to(here);
    }
    // Only a CPF found among the right kind of persons becomes `last`.
    if (known) {
      last = cpf;
      return cpf;
    }
    screen::AVISOSN(ui, std::string("CPF digitado não consta na relação dos "_cp) +
                            (alimentandos ? "alimentandos" : "dependentes"),
                    0);
  }
  // If the list gives blank or non-text, `last` stays as it was, so the cell receives the previous
  // accepted CPF, which is blank at the start of a section.
  const std::optional<Value> chosen = choose_person(ui, db, context, alimentandos);
  if (chosen && core::is_text(*chosen) && !core::trim(std::get<std::string>(*chosen)).empty())
    last = core::trim(std::get<std::string>(*chosen));
  return last;
}

Check person_cpf_check(bool alimentandos, std::shared_ptr<std::string> last) {
  // The check never refuses; the cell always receives what person_cpf gives.
  return [alimentandos, last](CellEdit& e) {
    e.value = Value(person_cpf(e.ui, e.db, e.context, text_of(e.value), alimentandos, *last));
    return true;
  };
}

Money apply_row_limit(RowLimit which, Money value, screen::Ui& ui, storage::Database& db, const EditContext& context,
                      uint32_t recno, core::Record& row) {
  // A zero amount is kept as is, without any computation.
  if (value.is_zero()) return value;
  tax::DeclarationData d = declaration_data(db, context);
  const std::optional<size_t> found = income_row_index(db, recno);
  size_t i;
  // A stored row is replaced by what the screen shows; otherwise the row is appended, for example
  // as index 5 after five rows.
  if (found && *found < d.income.size()) {
    i = *found;
    d.income[i] = row;
  } else {
    i = d.income.size();
    d.income.push_back(row);
  }
  const tax::Dialogue dialogue = screen_dialogue(ui);
  const Money kept = which == RowLimit::Age65 ? tax::LIMIT3(value, d, i, dialogue) : tax::LIMITFIFA(value, d, i, dialogue);
  // The row is copied back, so any excess moved into I1_4 reaches the caller.
  row = d.income[i];
  return kept;
}

Check row_limit_check(RowLimit which, std::shared_ptr<std::string> last) {
  return [which, last](CellEdit& e) {
    core::Record row;
    uint32_t recno = 0;
    // A new row has no record yet, so one is built with the section's kind, and for section 2 the
    // last accepted CPF.
    if (e.new_row) {
      // The row the value will be appended with.
      row.set_text("I1_1", e.section.number == 2 ? "D" : "J");
      if (e.section.number == 2 && last) row.set_text("I1_8", *last);
    } else {
      recno = e.area.recno();
      row = record_of(e.area);
    }
    // The taxable income before the limit, so a change made by the limit can be detected.
    const Money before = row.money("I1_4");
    // The cell's value is read as money through a one-field record.
    core::Record probe;
    probe.set("V", e.value);
    const Money kept = apply_row_limit(which, probe.money("V"), e.ui, e.db, e.context, recno, row);
    e.value = Value(kept.to_decimal());
    // I1_4 goes with the value only when the limit changed it.
    if (row.money("I1_4") != before) e.also.emplace_back("I1_4", Value(row.money("I1_4").to_decimal()));
    return true;
  };
}

// The RRA tax is worked out against empty declaration data, and every notice is shown whether or
// not the row is accepted.
bool rra_tax(screen::Ui& ui, core::Record& row, int mode) {
  tax::DeclarationData d;
  tax::Computation c(d);
  const bool ok = c.CALC_RAA(row, mode);
  for (const auto& lines : c.notices()) screen::AVISOSN(ui, lines, 0);
  return ok;
}

std::string income_message_line() { return "Alt F1=Tela Aux. Alt +=Todos campos "; }

}  // namespace vormel::entry
