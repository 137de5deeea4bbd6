// Section 3: the persons of the declaration (the IMP03 copy in work area 23) in three
// lists: dependants (item 41, codes below 98), alimentandos (item 42, codes 98 and 99)
// and heirs (item 45, code 100). The number column is the program's: it is frozen, so it
// is never typed over, and a deleted person's payments go with him while the others'
// follow their persons to their new numbers.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/persons.h"
#include "entry/sections_checks.h"
#include "entry/sections_persons.h"
#include "entry/validation.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

std::string cp(std::string_view s) { return std::string(s); }

// Shows the verdict's notice when it refuses; gives whether it accepted.
bool told(screen::Ui& ui, const Verdict& v) {
  if (!v.ok && !v.notice.empty()) screen::AVISOSN(ui, v.notice, 0);
  return v.ok;
}

std::string text_of(const Value& v) { return core::is_text(v) ? std::get<std::string>(v) : std::string(); }
int code_of_row(CellEdit& e) { return e.new_row ? 0 : int(e.area.number("CODIDEPEN").to_int()); }

// The alimentando's code: 98 abroad, 99 in Brazil; anything else is taken as 99.
bool alimentando_code(CellEdit& e) {
  screen::AVISOSN(e.ui, std::vector<std::string>{"Informe com 99 se alimentando no Brasil ", "ou com 98 se alimentando  no Exterior"}, 0);
  if (!core::is_number(e.value) || std::get<Decimal>(e.value) <= Decimal(97)) e.value = Value(Decimal(99));
  return true;
}

// The birth date against the code (TES_MES, VEJA_ANO): notices only, the date is kept.
bool age_against_code(CellEdit& e) {
  if (!std::holds_alternative<core::Date>(e.value) || std::get<core::Date>(e.value).is_empty()) return true;
  const int year = std::get<core::Date>(e.value).year();
  const int code = code_of_row(e);
  const bool student = code == 22 || code == 25;
  const bool young = code == 21 || code == 24 || code == 41;
  if (!student && !young) return true;
  if (student && 2015 - year < 21) {
    screen::AVISOSN(e.ui,
                    std::vector<std::string>{cp("ATENÇÃO! O código para essa idade mesmo sendo"_cp),
                                             cp("universitário ou escola técnica deve ser  21"_cp)},
                    0);
    return true;
  }
  const int limit = student ? 1990 : 1993;
  if (year >= limit) return true;
  if (code == 21 || code == 24)
    screen::AVISOSN(e.ui,
                    std::vector<std::string>{cp("ATENÇÃO! Ou o código está  errado ou essa pessoa "_cp),
                                             cp("não pode mais ser dependente. Se for estudante  "_cp),
                                             cp("universitário ou escola técnica mude para código"_cp),
                                             cp("22 ou 25. Se for incapaz troque código para 23 "_cp)},
                    0);
  else if (student)
    screen::AVISOSN(e.ui, cp("ATENÇÃO! Utrapassou a idade de ser dependente."_cp), 0);
  return true;
}

// The person's CPF: an invalid one keeps the cell in edit. A dependant's CPF corrected
// takes his rows elsewhere in the declaration along.
bool person_cpf(CellEdit& e) {
  const std::string typed = core::trim(text_of(e.value));
  if (!told(e.ui, VAL_CPF(typed, false, 0))) return false;
  if (!e.new_row && kind_of_code(code_of_row(e)) == PersonKind::Dependant) {
    const std::string before = core::trim(e.area.text("CPFDEPEN"));
    const uint32_t row = e.area.recno();
    carry_person_data(e.db, before, typed);
    e.area.go_to(row);
  }
  return true;
}

bool person_nit(CellEdit& e) { return told(e.ui, VAL_NIT(core::trim(text_of(e.value)), 2)); }

// An heir's CPF or CNPJ, with its separators.
bool heir_document(CellEdit& e) {
  const std::string typed = core::POEPONTO(text_of(e.value), 0, 0);
  const DocumentVerdict v = CPFCGC(typed, false);
  if (!told(e.ui, v)) return false;
  e.value = Value(v.text.empty() ? typed : v.text);
  return true;
}

// Del deletes the person with what belongs to him.
bool person_key(SectionKey& k) {
  if (k.key != Key(Key::Del) || k.blank_line) return false;
  delete_person(k.ui, k.db, k.area.recno(), k.context.vars);
  return true;
}

}  // namespace

Section persons_section(const EditContext& context, int item) {
  Section s;
  s.number = 3;
  s.area = kPersonsArea;
  s.frame = 0;  // inside the box of screen 4
  s.message = "Tab=Pagamentos efetuados";
  s.declaration_rows = true;
  s.keys = keys_for(3);
  // The persons are counted (and new ones numbered) whenever the rows change.
  s.totals = [](screen::Ui&, storage::Database& db, EditContext& ctx) { NRODP(db, ctx.vars); };
  s.on_key = person_key;

  Column number = Column::of("N.", "NRODEPEN", "@ez 99");
  Column cpf = Column::of("CPF", "CPFDEPEN", "@R 999.999.999-99");
  cpf.check = person_cpf;
  Column born = Column::of("Nascim.", "DATADEPEN", "@d");
  born.check = age_against_code;

  if (item == 45) {
    s.filter = [](storage::WorkArea& a) { return a.number("CODIDEPEN") > Decimal(99); };
    s.window = {5, 10, 20, 69};
    s.wrap = 2;
    s.defaults = [](storage::WorkArea& a, EditContext&) { a.set("CODIDEPEN", Value(Decimal(100))); };
    Column document = Column::of("CPF/CNPJ", "CPFHERDE", "@s18");
    document.check = heir_document;
    s.columns = {Column::of("Nome Completo do Herdeiro", "NOMEDEPEN", "@S41"), document};
    return s;
  }
  s.window = {5, 1, 17, 78};
  s.frozen = 1;
  Column code = Column::of(cp("Cód"_cp), "CODIDEPEN", "@EZ 99");
  if (item == 42) {
    s.filter = [](storage::WorkArea& a) {
      const Decimal c = a.number("CODIDEPEN");
      return c > Decimal(97) && c < Decimal(100);
    };
    s.wrap = 5;
    s.defaults = [](storage::WorkArea& a, EditContext&) { a.set("CODIDEPEN", Value(Decimal(99))); };
    number.heading = "Nro";
    code.check = alimentando_code;
    s.columns = {number, Column::of("Nome Completo do Alimentando", "NOMEDEPEN", "@S41"), code, born, cpf};
    return s;
  }
  s.filter = [](storage::WorkArea& a) { return a.number("CODIDEPEN") < Decimal(98); };
  code.check = code_check(47, "DESCRICAO", "CODIDEPEN");
  Column nit = Column::of("NIT/PIS", "NITDEPEN", "@R 999.99999.99-9");
  nit.check = person_nit;
  s.columns = {number, Column::of("Nome Completo do Dependente", "NOMEDEPEN", "@S43", 30), code, born, cpf, nit};
  const bool departure = context.vars && context.vars->text("DECSAIDA") == "S";
  if (departure) s.columns.push_back(Column::of("Sai", "SAIUJUNT", "@!"));
  s.wrap = departure ? 7 : 6;
  return s;
}

}  // namespace vormel::entry
