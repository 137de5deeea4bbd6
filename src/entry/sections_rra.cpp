// Section 20: income received cumulatively (RRA) on screen 1, rows "A" of the holder
// (item 12) or of the dependants (item 14). The tax of a row taxed exclusively at source
// is worked out from its amounts, month of receipt and number of months (CALC_RAA) and
// is never typed.
#include <cctype>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/sections_income.h"

namespace vormel::entry {

using core::Value;
using namespace core::literals;

namespace {

constexpr const char* kMoney = "@Ez 99,999,999.99";

std::string cp(std::string_view s) { return std::string(s); }
std::string text_of(const Value& v) { return core::is_text(v) ? core::trim(std::get<std::string>(v)) : std::string(); }

// The row in hand as a record (a fresh one on the blank line).
core::Record row_in_hand(CellEdit& e) { return e.new_row ? core::Record() : record_of(e.area); }

// The tax of the row with the value typed in its column; `mode` 1 requires the months.
// A refusal keeps the cell in edit only when `refusing`.
Check with_tax(int mode, bool refusing) {
  return [mode, refusing](CellEdit& e) {
    core::Record row = row_in_hand(e);
    row.set(e.section.columns[size_t(e.column)].field, e.value);
    for (const auto& [name, v] : e.also) row.set(name, v);
    const core::Money before = row.money("I1_20");
    if (!rra_tax(e.ui, row, mode) && refusing) return false;
    if (row.money("I1_20") != before) e.also.emplace_back("I1_20", Value(row.money("I1_20").to_decimal()));
    return true;
  };
}

// "01" to "12" (a single digit gets its zero); nullopt for anything else.
std::optional<std::string> month_of(const std::string& typed) {
  std::string m = typed;
  if (m.size() == 1) m = "0" + m;
  if (m.size() != 2 || !std::isdigit(static_cast<unsigned char>(m[0])) || !std::isdigit(static_cast<unsigned char>(m[1])))
    return std::nullopt;
  const int n = std::stoi(m);
  if (n < 1 || n > 12) return std::nullopt;
  return m;
}

const std::string kMonthRange = "O mes deve ser de 01 ate 12";

bool month_on_entering(CellEdit& e) {
  const std::string m = text_of(e.value);
  if (m.empty()) {
    screen::AVISOSN(e.ui, cp("Deve ser informado o mês do recebimento!"_cp), 0);
    e.value = Value(std::string("01"));
  } else if (!month_of(m)) {
    screen::AVISOSN(e.ui, kMonthRange, 0);
    e.value = Value(std::string("01"));
  }
  return true;
}

// A month typed that is not one stays in edit (it would otherwise be kept).
bool month_on_leaving(CellEdit& e) {
  const std::string m = text_of(e.value);
  if (m.empty()) {
    screen::AVISOSN(e.ui, cp("Deve ser informado o mês do recebimento!"_cp), 0);
    return false;
  }
  const std::optional<std::string> month = month_of(m);
  if (!month) {
    screen::AVISOSN(e.ui, kMonthRange, 0);
    return false;
  }
  e.value = Value(*month);
  return true;
}

// The option: the month of the row is put right first.
bool option_on_entering(CellEdit& e) {
  if (e.new_row || month_of(core::trim(e.area.text("I1_36")))) return true;
  screen::AVISOSN(e.ui, kMonthRange, 0);
  e.also.emplace_back("I1_36", Value(std::string("01")));
  return true;
}

bool option_on_leaving(CellEdit& e) {
  const std::string option = text_of(e.value);
  if (option != "S" && option != "N") {
    screen::AVISOSN(e.ui,
                    std::vector<std::string>{"Informe com S (sim) se deseja lançar os rendimentos no Ajuste Anual"_cp.data(),
                                             "ou N (Não) se deseja lançar os rendimentos no Tributado na Fonte  "_cp.data()},
                    0);
    return false;
  }
  e.value = Value(option);
  return with_tax(0, false)(e);
}

bool tax_not_typed(CellEdit& e) {
  screen::AVISOSN(e.ui, cp("O imposto calculado não pode ser modificado!"_cp), 0);
  return false;
}

}  // namespace

Section rra_section(const EditContext& context, bool holder) {
  const std::string whose = holder ? "S" : "N";
  auto last = std::make_shared<std::string>();        // M_CPFDEPEN
  auto alimentando = std::make_shared<std::string>();  // the same for the alimentandos' CPFs

  Section s;
  s.number = 20;
  s.area = kIncomeArea;
  s.filter = [whose](storage::WorkArea& a) { return a.text("I1_1") == "A" && a.text("I1_11") == whose; };
  s.window = {2, 1, 14, 77};
  s.message = income_message_line();
  s.declaration_rows = true;
  s.defaults = [whose, last](storage::WorkArea& a, EditContext&) {
    a.set("I1_1", Value(std::string("A")));
    a.set("I1_11", Value(whose));
    if (whose == "N") a.set("I1_8", Value(*last));
  };
  s.totals = income_totals;
  s.keys = keys_for(20);

  Column income = Column::of("Rendimentos", "I1_4", kMoney);
  income.check = with_tax(0, false);
  Column pension_fund = Column::of(holder ? cp("Previdência"_cp) : cp("Previdência =>"_cp), "I1_6", kMoney);
  pension_fund.check = with_tax(0, false);
  Column withheld = Column::of(holder ? "Imposto Fonte =>" : "Imposto Fonte", "I1_5", kMoney);
  Column document = Column::of("CNPJ/CPF Fonte", "I1_3", "@S18");
  document.check = document_check;
  Column alimony = Column::of("Pensao Jud.", "I1_12", kMoney);
  alimony.before = with_tax(0, false);
  alimony.check = [](CellEdit& e) {
    // No alimony, no alimentando: the cursor passes the CPF column.
    core::Record probe;
    probe.set("V", e.value);
    if (probe.money("V").is_zero()) e.skip = 1;
    return with_tax(0, false)(e);
  };
  Column alimentando_cpf = Column::of("CPF Aliment.", "I1_22", "@R 999.999.999-99");
  alimentando_cpf.check = person_cpf_check(true, alimentando);
  Column month = Column::of("Mes ", "I1_36", "99");
  month.before = month_on_entering;
  month.check = month_on_leaving;
  Column option = Column::of("AA/EF", "TIPOCR", "@!");
  option.before = option_on_entering;
  option.check = option_on_leaving;
  Column months = Column::of("Qtd. meses", "I1_21", "@z999.9");
  months.check = with_tax(1, true);
  Column tax = Column::of("IR Devido", "I1_20", kMoney);
  tax.before = tax_not_typed;

  s.columns = {Column::of("Fonte pagadora", "I1_2", "@S40", 32),
               income,
               pension_fund,
               withheld,
               document,
               alimony,
               alimentando_cpf,
               month,
               option,
               months,
               tax};
  if (!holder) {
    Column person = Column::of("CPF Dependente", "I1_8", "@R 999.999.999-99");
    person.check = person_cpf_check(false, last);
    s.columns.insert(s.columns.begin(), person);
  }
  // Enter after the number of months goes to the next row: the tax after it is not typed.
  s.wrap = int(s.columns.size()) - 1;
  income_keys(s, context);
  return s;
}

}  // namespace vormel::entry
