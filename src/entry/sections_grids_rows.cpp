// Sections 17, 18 and 24: the rows of the income copy (IMP02, work area 22) behind the
// monthly grid of screen 2, for the person on it: income from individuals ("F"), from
// abroad ("E"), livro-caixa expenses ("L"), social security paid through the booklet
// ("P") and carnê-leão paid ("I"). Section 17 keeps twelve months per row (mode 1),
// section 18 one dated entry per row (mode 3), section 24 the booklets' payments.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/monthly_detail.h"
#include "entry/sections_grids.h"
#include "entry/validation.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Value;
using namespace core::literals;

namespace {

constexpr int kIncome = 22;  // the working copy of IMP02
constexpr const char* kValue = "@Ez 9999,999.99";
constexpr const char* kCpf = "@R 999.999.999-99";
constexpr const char* kTotal = "@EZ 999,999.99";

// CPFCGC for its notice only: the number is kept as typed.
bool document_notice(CellEdit& e) {
  const std::string typed = core::trim(std::get<std::string>(e.value));
  if (typed.empty()) return true;
  const DocumentVerdict v = CPFCGC(typed, false);
  if (!v.ok && !v.notice.empty()) screen::AVISOSN(e.ui, v.notice, 0);
  return true;
}

// The kind of an income from individuals: work, rent, other, or none.
bool kind_check(CellEdit& e) {
  const std::string kind = core::trim(std::get<std::string>(e.value));
  if (kind.empty() || kind == "T" || kind == "O" || kind == "A") return true;
  screen::AVISOSN(e.ui,
                  std::vector<std::string>{"Preencha com a letra T para Trabalho autonomo",
                                           "Preencha com a letra A se o rendimento for Aluguel",
                                           "Preencha com a letra O se Outros rendimentos"},
                  0);
  return false;
}

// Enter or Alt+U on the value: its twelve months (I1_401 .. I1_412 into I1_4).
bool value_months(SectionKey& e) {
  if (e.blank_line) return false;
  monthly_detail(e.ui, e.db, e.section.area, MonthlyFields::income("I1_4"), e.context);
  return true;
}

// The value of a row kept month by month is their sum: the carnê-leão and the year's
// lines take the months, so the total is never typed by itself.
Column months_column(std::string heading, const char* picture) {
  Column c = Column::of(std::move(heading), "I1_4", picture);
  c.on_enter = value_months;
  c.through_enter = {std::string("Esse valor é a soma dos meses e não se digita aqui."_cp),
                     std::string("Digite o valor de cada mês na janela a seguir."_cp)};
  return c;
}

// A dated entry's value, typed as it stands: its date says the month.
Column dated_value_column(std::string heading) { return Column::of(std::move(heading), "I1_4", kValue); }

Column document_column(std::string heading, std::string picture) {
  Column c = Column::of(std::move(heading), "I1_3", std::move(picture));
  c.check = document_notice;
  return c;
}

// A date of 1900 (the day and month of an entry without its year) is offered in 2015.
core::Value in_2015(const core::Value& v) {
  if (!core::is_date(v)) return v;
  const core::Date d = std::get<core::Date>(v);
  if (d.is_empty() || d.year() != 1900) return v;
  if (auto moved = core::Date::from_ymd(2015, d.month(), d.day())) return Value(*moved);
  return v;
}

}  // namespace

std::optional<Section> entry_rows_section(int number, int grid_column, const EditContext& context) {
  if (number != 17 && number != 18 && number != 24) return std::nullopt;
  const core::Record none;
  const core::Record& vars = context.vars ? *context.vars : none;
  // Whose rows: the holder's ("S") or a dependant's ("N", with his CPF).
  const std::string holder = vars.text("I1_11") == "N" ? "N" : "S";
  const std::string dependant = holder == "N" ? vars.text("CPFDEPEN") : std::string();

  std::string kind;
  if (number == 24) {
    if (grid_column == 5) kind = "P";
    else if (grid_column == 6) kind = "I";
  } else if (grid_column == 2) {
    kind = "F";
  } else if (grid_column == 3 && number == 17) {
    kind = "E";
  } else if (grid_column == 4) {
    kind = "L";
  }
  if (kind.empty()) return std::nullopt;

  Section s;
  s.number = number;
  s.area = kIncome;
  s.declaration_rows = true;
  s.keys = keys_for(number);
  s.filter = [kind, holder, dependant](storage::WorkArea& a) {
    if (a.text("I1_1") != kind || a.text("I1_11") != holder) return false;
    return holder == "S" || core::trim(a.text("I1_8")) == core::trim(dependant);
  };
  const std::string dated = number == 18 ? (kind == "F" ? "C" : "D") : std::string();
  s.defaults = [kind, holder, dependant, dated](storage::WorkArea& a, EditContext&) {
    a.set("I1_1", Value(kind));
    a.set("I1_11", Value(holder));
    if (holder == "N") a.set("I1_8", Value(dependant));
    if (!dated.empty()) a.set("TIPOCR", Value(dated));
  };
  s.frame = 1;
  Column beneficiary = Column::of("Beneficiario", "I1_40", kCpf);
  beneficiary.check = document_notice;
  Column type = Column::of("Tipo", "I1_41", "@!");
  type.check = kind_check;

  if (number == 17) {
    s.first_column = 1;
    if (kind == "F") {
      s.window = {8, 1, 21, 78};
      s.wrap = 5;
      Column name = Column::of("Nome da fonte pagadora", "I1_2", "@s40", 28);
      s.columns = {name, months_column(" Valor   ", kValue), document_column("CPF Pagador", kCpf), beneficiary, type};
    } else {
      s.window = {8, 2, 21, 55};
      const std::string heading = kind == "E" ? "Nome fonte exterior" : std::string("Descrição da despesa"_cp);
      s.columns = {Column::of(heading, "I1_2", "@s40"), months_column(kind == "E" ? "Total R$  " : "Total R$ ", kValue)};
    }
    // Alt+U on the value: its months.
    s.owns_key = [](const core::Key& k) { return k == core::Key::alt('U'); };
    s.on_key = [](SectionKey& e) {
      if (e.key != core::Key::alt('U')) return false;
      if (e.section.columns[size_t(e.column)].field == "I1_4") value_months(e);
      return true;
    };
  } else if (number == 18) {
    s.window = {8, 1, 21, 78};
    Column date = Column::of("Data", "DT_LC", "@D", 5);
    date.offered = in_2015;
    date.order = "DTOS(DT_LC)";
    if (kind == "F") {
      s.wrap = 6;
      Column name = Column::of("Nome da fonte pagadora", "I1_2", "@s40", 22);
      name.order = "upper(I1_2)";
      s.columns = {date, name, dated_value_column(" Valor   "), document_column("CPF Pagador", kCpf), beneficiary, type};
    } else {
      s.wrap = 3;
      s.columns = {date, Column::of(std::string("Descrição "_cp) + std::string("das despesas"), "I1_2", "@S44", 39),
                   dated_value_column("Valor "), document_column("CPF ou CNPJ", "@S18")};
    }
  } else {
    s.window = {8, 40, 14, 55};
    s.wrap = 1;
    s.message = kind == "P" ? "Digite só o valor do INSS. Os valores da pensão e dependentes vem da tela 4"_cp.data()
                            : std::string(" ");
    s.columns = {months_column(kind == "P" ? "Total INSS" : "Total Leao", "@Ez 999,999,999.99")};
    s.owns_key = [](const core::Key& k) { return k == core::Key::alt('U'); };
    s.on_key = [](SectionKey& e) {
      if (e.key != core::Key::alt('U')) return false;
      value_months(e);
      return true;
    };
  }
  return s;
}

void draw_carne_leao_totals(screen::Ui& ui, const core::Record& vars, bool dependant) {
  screen::Grid& g = ui.con.grid();
  const screen::Attr attr = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
  // Row 21 of the frame of screen 2, whose origin is row 1.
  constexpr int kRow = 22;
  auto put = [&](int col, const char* name) { g.write(kRow, col, core::TRANSFORM(Value(vars.number(name)), kTotal), attr); };
  if (dependant) {
    put(13, "CARNEDEPEN");
    return;
  }
  put(13, "CARNEINSS");
  put(32, "PENSAOM");
  put(56, "NTOTDEP");
}

}  // namespace vormel::entry
