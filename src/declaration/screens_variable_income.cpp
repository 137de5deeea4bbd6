// Screen 9: variable income (the stock market's monthly results). The holder's or a
// dependant's sheet of common operations, day trade or investment funds (DAY_TRADE "1",
// "2", "3") is loaded from the rows of the IMP07 copy (TIPO_BEM 4), edited as a grid of
// its lines by the twelve months, and stored back, until the operator leaves it.
//
// The sheet's computed cells are worked out by the variable income's computation after
// each cell and when the sheet is loaded (SOMA_RENVAR), and the year's results when the
// screen is left (CALC_GRV).
#include <functional>
#include <optional>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/screen_run.h"
#include "declaration/value_screens.h"
#include "entry/matrix_editor.h"
#include "entry/sections_income.h"
#include "entry/sections_grids.h"
#include "screen/colour.h"
#include "screen/lookups.h"
#include "tax/computation.h"
#include "tax/variable_income.h"

namespace vormel::declaration {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kDependants = 23;  // the working copy of IMP03
constexpr int kGains = 27;       // the working copy of IMP07
constexpr int kMonths = 12;

std::string month_field(int month) { return "REC_MES" + core::pad_left(std::to_string(month), 2, '0'); }

// The person's three sheets as the computation takes them: the stored rows of the other
// sheets and the sheet on screen as it stands.
tax::PersonSheets person_sheets(ScreenRun& run, const entry::Matrix& sheet, const std::string& kind,
                                const std::string& cpf) {
  std::vector<core::Record> rows;
  storage::WorkArea& a = run.db.area(kGains);
  if (a.used()) {
    const uint32_t back = a.eof() ? 0 : a.recno();
    for (a.go_top(); !a.eof(); a.skip())
      if (a.number("TIPO_BEM") == Decimal(4) && a.number("BEM_NRO") == Decimal(0) &&
          core::trim(a.text("CPF_DEPE")) == cpf && variable_income_sheet(a.text("DAY_TRADE")) != kind)
        rows.push_back(entry::record_of(a));
    if (back) a.go_to(back);
  }
  for (int row = 0; row < int(sheet.size()); ++row) {
    core::Record r;
    r.set_number("TIPO_BEM", 4);
    r.set_number("RVAR_NRO", row + 1);
    r.set_text("DAY_TRADE", kind);
    r.set_text("CPF_DEPE", cpf);
    for (int m = 1; m <= kMonths; ++m) r.set_number(month_field(m), entry::cell_amount(sheet, row, m));
    rows.push_back(std::move(r));
  }
  std::vector<tax::PersonSheets> people = tax::sheets_of(rows);
  // Only this person's rows were given: the holder is the first, a dependant the last.
  return cpf.empty() ? people.front() : people.back();
}

// SOMA_RENVAR (SOMA_FUNDOS for the funds): every cell of the sheet that is not typed,
// worked out from the typed ones (the other operation sheet of the person shares the
// month's tax).
void sheet_recomputed(ScreenRun& run, entry::Matrix& sheet, const std::string& kind, const std::string& cpf) {
  tax::PersonSheets p = person_sheets(run, sheet, kind, cpf);
  const int which = std::stoi(kind);
  tax::Sheet* computed = &p.funds;
  if (which == tax::kSheetFunds) {
    tax::SOMA_FUNDOS(p.funds);
  } else {
    tax::SOMA_RENVAR(p.common, p.day_trade);
    computed = which == tax::kSheetDayTrade ? &p.day_trade : &p.common;
  }
  for (int row = 0; row < int(sheet.size()); ++row)
    for (int m = 1; m <= kMonths; ++m)
      if (!tax::typed_cell(which, row + 1, m))
        entry::put_amount(sheet, row, m, computed->at(row + 1, m).to_decimal(), entry::kGridMoney);
}

// CALC_GRV: the year's results (I4_03, I3_20, I13_47, LUCRRVA, PREJRVA) from every stored
// sheet, and the exempt and exclusive totals they reach.
void year_results_recomputed(ScreenRun& run) {
  tax::DeclarationData d = run.workspace.data();
  tax::Computation c(d);
  c.CALC_GRV();
  c.CALC(3);
  run.workspace.take_results(d);
}

struct Person {
  std::string cpf;  // the dependant's; blank for the holder
  std::string name;
};

// Items 94 to 96: the dependant (codes below 98) whose sheet is wanted; none when there
// are no dependants or none is chosen.
std::optional<Person> choose_dependant(ScreenRun& run) {
  storage::WorkArea& persons = run.db.area(kDependants);
  bool any = false;
  if (persons.used())
    for (persons.go_top(); !persons.eof(); persons.skip())
      if (persons.number("CODIDEPEN") < Decimal(98)) any = true;
  if (!any) return std::nullopt;
  const screen::Attr attr = screen::attr_of(screen::ACHACOR(run.ui.colours.COR_TEL1));
  run.ui.con.grid().write(1, 1, "CPF Dependente", attr);
  screen::LookupRequest request("M->CPFDEPEN");
  request.area = kDependants;
  request.rows = [](storage::WorkArea& a) { return a.number("CODIDEPEN") < Decimal(98); };
  screen::Lookups own(run.ui, run.db);
  screen::Lookups& lookups = run.lists.lookups ? *run.lists.lookups : own;
  const screen::LookupResult r = lookups.GERAL(request);
  if (!r.chosen || r.recno == 0) return std::nullopt;
  persons.go_to(r.recno);
  return Person{core::trim(persons.text("CPFDEPEN")), core::trim(persons.text("NOMEDEPEN"))};
}

bool is_sheet_row(storage::WorkArea& a, const std::string& kind, const std::string& cpf) {
  return a.number("TIPO_BEM") == Decimal(4) && a.number("BEM_NRO") == Decimal(0) && core::trim(a.text("DAY_TRADE")) == kind &&
         core::trim(a.text("CPF_DEPE")) == cpf;
}

// ZER_RENVAR and PRENCHE_MAT: the sheet with its line texts, and the person's stored
// lines of it.
entry::Matrix PRENCHE_MAT(ScreenRun& run, const std::string& kind, const std::string& cpf) {
  const std::vector<std::string>& lines = sheet_lines(kind);
  entry::Matrix sheet = entry::blank_matrix(int(lines.size()), kMonths + 1, 0);
  for (size_t i = 0; i < lines.size(); ++i) sheet[i][0] = lines[i];
  storage::WorkArea& a = run.db.area(kGains);
  if (!a.used()) return sheet;
  for (a.go_top(); !a.eof(); a.skip()) {
    if (!is_sheet_row(a, kind, cpf)) continue;
    const int line = sheet_line_loaded(kind, int(a.number("RVAR_NRO").to_int()));
    if (line == 0 || line > int(lines.size())) continue;
    for (int m = 1; m <= kMonths; ++m)
      entry::put_amount(sheet, line - 1, m, a.number(month_field(m)) + entry::cell_amount(sheet, line - 1, m),
                        entry::kGridMoney);
  }
  return sheet;
}

bool line_has_amounts(const entry::Matrix& sheet, int row) {
  for (int m = 1; m <= kMonths; ++m)
    if (entry::cell_amount(sheet, row, m) != Decimal(0)) return true;
  return false;
}

// GRAVA_RV: the person's rows of the sheet replaced by its lines that hold an amount (a
// day-trade sheet keeps no tax to pay nor tax paid of its own).
void GRAVA_RV(ScreenRun& run, const entry::Matrix& sheet, const std::string& kind, const std::string& cpf) {
  storage::WorkArea& a = run.db.area(kGains);
  if (!a.used()) return;
  run.db.select(kGains);
  std::vector<uint32_t> old;
  for (a.go_top(); !a.eof(); a.skip())
    if (is_sheet_row(a, kind, cpf)) old.push_back(a.recno());
  for (uint32_t r : old) {
    a.go_to(r);
    if (!run.db.REC_LOCK()) continue;  // told; the row stays as it was
    a.erase();
    a.unlock();
  }
  for (int row = 0; row < int(sheet.size()); ++row) {
    const int line = row + 1;
    if (kind == "2" && (line == 27 || line == 28)) continue;
    if (!line_has_amounts(sheet, row)) continue;
    storage::WorkArea::FieldValues values{{"CPF", Value(run.workspace.owner.cpf)},
                                          {"TIPO_BEM", Value(Decimal(4))},
                                          {"BEM_NRO", Value(Decimal(0))},
                                          {"RVAR_NRO", Value(Decimal(line))},
                                          {"DAY_TRADE", Value(kind)},
                                          {"CPF_DEPE", Value(cpf)}};
    for (int m = 1; m <= kMonths; ++m) values.push_back({month_field(m), Value(entry::cell_amount(sheet, row, m))});
    if (run.db.ADD_REC(5, values)) a.unlock();
  }
}

const char* const kMonthNames[] = {"Janeiro  ", "Fevereiro", "Março    ", "Abril    ", "Maio     ", "Junho    ",
                                   "Julho    ", "Agosto   ", "Setembro ", "Outubro  ", "Novembro ", "Dezembro "};

// Section 14: the sheet's lines down the left, the months across.
entry::MatrixSection sheet_section(const std::string& kind, int top,
                                   std::function<void(entry::Matrix&)> recompute) {
  entry::MatrixSection s;
  s.number = 14;
  s.columns.push_back(entry::MatrixColumn::text("", 0, ""));
  for (int m = 1; m <= kMonths; ++m)
    s.columns.push_back(entry::MatrixColumn::amount(core::cp850::from_utf8(kMonthNames[m - 1]), m, entry::kGridMoney,
                                                    "REC_MES"));
  s.window = {top, 1, 23, 79};
  s.frozen = 1;
  s.first_column = 1;
  s.rows_editable = int(sheet_lines(kind).size());
  s.keys = entry::keys_for(14);
  s.converter = false;
  s.message = std::string("ENTER no mês calcula o custo | ESC - Sai"_cp);
  s.editable = [kind](int row, int column) { return sheet_cell_typed(kind, row + 1, column).ok; };
  // A cell that is not typed says why when Enter or a character is pressed on it.
  s.on_enter = [kind](entry::MatrixKey& e) {
    const entry::Verdict v = sheet_cell_typed(kind, e.row + 1, e.column);
    if (v.ok) return false;
    screen::AVISOSN(e.ui, v.notice, 0);
    return true;
  };
  s.stored = [recompute](entry::MatrixEdit& e) { recompute(e.grid); };
  return s;
}

}  // namespace

Key variable_income_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  v.set_number("QUAL_MES", 1);
  const std::string kind = variable_income_sheet(v.text("DAY_TRADE"));
  v.set_text("DAY_TRADE", kind);
  v.set_number("TIPO_BEM", 4);
  Person person;
  int top = 1;
  if (run.walk.OPCIR_1 >= 94 && run.walk.OPCIR_1 <= 96) {
    std::optional<Person> chosen = choose_dependant(run);
    if (!chosen) return Key(Key::Esc);
    person = *chosen;
    const screen::Attr attr = screen::attr_of(screen::ACHACOR(run.ui.colours.COR_TEL1));
    run.ui.con.grid().write(1, 1,
                            "CPF Dependente " + core::TRANSFORM(Value(person.cpf), "@R 999.999.999-99") + " " +
                                person.name,
                            attr);
    top = 2;
  }
  Key k;
  for (;;) {
    run.ui.con.status_text(std::string("ENTER no mês calcula o custo | ESC - Sai"_cp));
    entry::Matrix sheet = PRENCHE_MAT(run, kind, person.cpf);
    // The computed lines as the typed ones give them, whatever was stored.
    sheet_recomputed(run, sheet, kind, person.cpf);
    entry::MatrixSection section = sheet_section(
        kind, top, [&run, kind, cpf = person.cpf](entry::Matrix& g) { sheet_recomputed(run, g, kind, cpf); });
    k = entry::MBROWSE(run.ui, sheet, section, run.lists);
    run.ui.con.status_text("Gravando..");
    GRAVA_RV(run, sheet, kind, person.cpf);
    if (k == Key(Key::Esc) || run.forms.leaving() || (run.forms.ending_keys && run.forms.ending_keys(k))) break;
    if (k == Key(Key::PgUp) || k == Key(Key::PgDn)) break;
  }
  year_results_recomputed(run);
  return k;
}

}  // namespace vormel::declaration
