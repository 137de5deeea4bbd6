// Screen 2: income from individuals (items 21, 22). The person's monthly table (his row
// of the IMP12 copy) is edited as the grid of section 16; in the filling modes 1 and 3 a
// month opens the entry rows behind a column (sections 17, 18, 24).
#include <optional>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "declaration/screen_run.h"
#include "entry/form.h"
#include "entry/screen_frames.h"
#include "entry/sections_grids.h"
#include "screen/colour.h"
#include "screen/lookups.h"
#include "storage/error.h"
#include "tax/computation.h"

namespace vormel::declaration {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kDependants = 23;  // the working copy of IMP03
constexpr int kMonthly = 32;     // the working copy of IMP12
constexpr int kRates = 51;       // UFIRM, the monthly SELIC rates

struct Person {
  std::string cpf;  // the dependant's; blank for the holder
  std::string name;
};

// Item 22: the dependant, from the list of the dependants (codes below 98) that have a
// CPF, which is what tells their monthly tables apart; nothing when none is chosen.
std::optional<Person> choose_dependant(ScreenRun& run) {
  screen::LookupRequest request("M->CPFDEPEN");
  request.area = kDependants;
  request.rows = [](storage::WorkArea& a) {
    return a.number("CODIDEPEN") < core::Decimal(98) && !core::trim(a.text("CPFDEPEN")).empty();
  };
  screen::Lookups own(run.ui, run.db);
  screen::Lookups& lookups = run.lists.lookups ? *run.lists.lookups : own;
  const screen::LookupResult r = lookups.GERAL(request);
  if (!r.chosen || r.recno == 0) return std::nullopt;
  storage::WorkArea& a = run.db.area(kDependants);
  a.go_to(r.recno);
  return Person{core::trim(a.text("CPFDEPEN")), core::trim(a.text("NOMEDEPEN"))};
}

// The person's row of the IMP12 copy, found or appended; 0 when it could not be added.
uint32_t monthly_row(ScreenRun& run, const Person& person) {
  storage::WorkArea& a = run.db.area(kMonthly);
  for (a.go_top(); !a.eof(); a.skip())
    if (core::trim(a.text("CPFDEPEN")) == person.cpf) return a.recno();
  run.db.select(kMonthly);
  if (!run.db.ADD_REC(5, {{"CPF", Value(run.workspace.owner.cpf)}, {"CPFDEPEN", Value(person.cpf)}})) return 0;
  const uint32_t recno = a.recno();
  a.unlock();
  return recno;
}

// The grid's values into the person's row (under its lock) and into the variables.
void keep_grid(ScreenRun& run, uint32_t recno, const entry::Matrix& grid) {
  core::Record values;
  entry::put_REC_MENSAL(grid, values);
  take_fields(run.vars(), values);
  storage::WorkArea& a = run.db.area(kMonthly);
  a.go_to(recno);
  run.db.select(kMonthly);
  if (!run.db.REC_LOCK()) return;  // told; the row keeps what it had
  write_fields(a, values);
  a.unlock();
}

// What is shown around the grid: the totals of the carnê-leão, the kinds of income, the
// date of payment of the corrected column and the last SELIC rate.
void draw_summary(ScreenRun& run, bool dependant) {
  const core::Record& v = run.vars();
  screen::Grid& g = run.ui.con.grid();
  const screen::Attr attr = screen::attr_of(screen::ACHACOR(run.ui.colours.COR_TEL1));
  entry::draw_carne_leao_totals(run.ui, v, dependant);
  const char* kinds[] = {"TOTTRABT", "TOTALUGT", "TOTOUTRT"};
  const char* kinds_dependant[] = {"TOTTRABD", "TOTALUGD", "TOTOUTRD"};
  const int cols[] = {13, 32, 56};
  for (int i = 0; i < 3; ++i)
    g.write(23, cols[i], core::TRANSFORM(Value(v.number(dependant ? kinds_dependant[i] : kinds[i])), "@EZ 999,999.99"), attr);
  core::Date payment = v.date("DF_PAGTO");
  if (payment.is_empty()) {
    // The last day of the current month.
    const core::Date today = run.ui.con.clock().today();
    const bool december = today.month() == 12;
    payment = *core::Date::from_ymd(today.year() + (december ? 1 : 0), december ? 1 : today.month() + 1, 1) - 1;
  }
  g.write(23, 67, core::DTOC(payment), attr);
  // The month of the last SELIC rate registered.
  storage::WorkArea& rates = run.db.area(kRates);
  bool opened = false;
  if (!rates.used()) {
    storage::QuietOpens quiet(run.db);
    opened = run.db.ABERTURA(kRates);
  }
  if (rates.used()) {
    const uint32_t was = rates.eof() ? 0 : rates.recno();
    rates.go_bottom();
    const std::string month = rates.eof() ? std::string() : core::trim(rates.text("ANOMES"));
    if (month.size() == 6) g.write(4, 21, "Base Selic " + month.substr(4, 2) + "/" + month.substr(0, 4), attr);
    if (opened) run.db.close_area(kRates);
    else if (was != 0) rates.go_to(was);
  }
}

// TIPO_PF: the kind of the holder's income from individuals when a row does not say it.
bool kind_of_income(core::Value& value, screen::Ui& ui) {
  const std::string kind = core::trim(std::get<std::string>(value));
  if (kind.empty() || kind == "O" || kind == "A") return true;
  screen::AVISOSN(ui, std::vector<std::string>{"Preencha com a letra A se o rendimento for Aluguel",
                                               "Preencha com a letra O se Outros rendimentos"},
                  0);
  return false;
}

Key ask_one(ScreenRun& run, entry::FormField field) {
  entry::Form form(run.ui, run.vars(), run.frame.top(), run.frame.left());
  form.ending_keys = run.forms.ending_keys;
  form.converter = run.forms.converter;
  form.accepted = run.forms.accepted;
  form.add(std::move(field));
  return form.read();
}

// The entry rows behind a column of the grid (2 to 6), then the person's table rebuilt
// from them (FDE_LEAO, the monthly bookkeeping's).
void open_entries(ScreenRun& run, entry::Matrix& grid, int column, bool dependant) {
  core::Record& v = run.vars();
  const int mode = v.integer("CAL_AUTO");
  const int section = column >= 5 ? 24 : (mode == 3 ? 18 : 17);
  if (section == 18 && column == 3) {
    screen::AVISOSN(run.ui, std::vector<std::string>{"Rendimentos do exterior deve ser preenchido",
                                                     "no modo individual. Mude com ALT A.       "},
                    0);
    return;
  }
  const std::string message = run.ui.con.status_message();
  // The dated entries have a header of their own behind the list.
  const entry::Frame header = entry::dated_entries_frame();
  if (section == 18) entry::draw_frame(run.ui, header);
  entry::EDITA(run.ui, run.db, section, run.lists, column);
  if (section == 18) screen::FECHAJAN(run.ui, header.window());
  if (run.lists.carne_leao.FDE_LEAO) run.lists.carne_leao.FDE_LEAO(run.ui, run.db, grid, v, 1);
  entry::draw_carne_leao_totals(run.ui, v, dependant);
  run.ui.con.status_text(message);
}

// CALC(1, 1): the income and monthly aggregation of the computation.
void recompute(ScreenRun& run) {
  tax::DeclarationData d = run.workspace.data();
  d.today = run.ui.con.clock().today();
  tax::Computation(d).CALC(1);
  run.workspace.take_results(d);
}

}  // namespace

Key individuals_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  const bool dependant = run.walk.OPCIR_1 == 22;
  Person person;
  if (dependant) {
    std::optional<Person> chosen = choose_dependant(run);
    if (!chosen) return Key(Key::Esc);
    person = *chosen;
    run.ui.con.grid().write(run.frame.top() + 1, 16,
                            core::TRANSFORM(Value(person.cpf), "@R 999.999.999-99") + " " + person.name,
                            screen::attr_of(screen::ACHACOR(run.ui.colours.COR_TEL1)));
  }
  // Whose rows the entry lists show and new rows receive, for as long as the screen runs.
  struct Whose {
    core::Record& v;
    std::string holder = v.text("I1_11"), cpf = v.text("CPFDEPEN");
    ~Whose() {
      v.set_text("I1_11", holder);
      v.set_text("CPFDEPEN", cpf);
    }
  } whose{v};
  v.set_text("I1_11", dependant ? "N" : "S");
  v.set_text("CPFDEPEN", person.cpf);
  const uint32_t recno = monthly_row(run, person);
  if (recno == 0) return Key(Key::Esc);
  storage::WorkArea& rows = run.db.area(kMonthly);
  rows.go_to(recno);
  const core::Record monthly = record_of(rows);
  take_fields(v, monthly);
  entry::Matrix grid = entry::REC_MENSAL(monthly);
  draw_summary(run, dependant);
  entry::MatrixSection section = entry::individual_income_section(
      v, dependant, run.lists.carne_leao, [&run, &grid, dependant, recno](int column) {
        open_entries(run, grid, column, dependant);
        keep_grid(run, recno, grid);
      });
  // The person's row follows the grid as its amounts are accepted and computed: a save
  // meanwhile (Alt+W) keeps what the grid shows.
  section.stored = [&run, recno, computed = section.stored](entry::MatrixEdit& e) {
    if (computed) computed(e);
    keep_grid(run, recno, e.grid);
  };
  entry::MatrixSection shown = section;
  shown.display_only = true;
  entry::MBROWSE(run.ui, grid, shown, run.lists);

  if (!dependant) {
    if (core::trim(v.text("TIPO_PF")).empty()) v.set_text("TIPO_PF", "O");
    screen::Ui& ui = run.ui;
    const Key k = ask_one(run, entry::FormField(3, 18, "TIPO_PF", "@!", 1, 0,
                                                [&ui](core::Value& value) { return kind_of_income(value, ui); }));
    if (k == Key(Key::Esc) || (run.forms.ending_keys && run.forms.ending_keys(k)) || run.forms.leaving()) return k;
  }

  const Key ended = entry::MBROWSE(run.ui, grid, section, run.lists);
  keep_grid(run, recno, grid);

  // In the modes where the grid is typed, the social security paid through the booklet.
  const int mode = v.integer("CAL_AUTO");
  if ((mode == 2 || mode == 4) && !run.forms.leaving())
    ask_one(run, entry::FormField(21, 13, dependant ? "CARNEDEPEN" : "CARNEINSS", "@EZ 999,999.99", 10, 2));
  recompute(run);
  return ended;
}

}  // namespace vormel::declaration
