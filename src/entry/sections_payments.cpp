// Section 4: the payments and donations of the declaration (the IMP06 copy in work area
// 26) in code order, and section 30: the auxiliary list of payees (AUXPAG). A payment
// names its person by number (0 the holder): the number is checked against the persons
// and, for a pension, against the alimentandos in Brazil or abroad.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/persons.h"
#include "entry/sections_checks.h"
#include "entry/sections_persons.h"
#include "entry/validation.h"
#include "screen/colour.h"
#include "tax/row_limits.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kPayments = 26;  // the working copy of IMP06
constexpr int kPayees = 53;    // AUXPAG
constexpr int kTotalsRow = 23;  // the frame's last row: the refunds of doctors and hospitals
constexpr int kTotalsCol = 67;
// The one picture for the paid and not-deductible columns and for the refunds total on the frame.
constexpr const char* kAmount = "@Ez 9999,999.99";

std::string cp(std::string_view s) { return std::string(s); }

// A refusal with an empty notice fails silently. The result is returned so checks can hand it
// straight back.
bool told(screen::Ui& ui, const Verdict& v) {
  if (!v.ok && !v.notice.empty()) screen::AVISOSN(ui, v.notice, 0);
  return v.ok;
}

// Values of the wrong type read as empty text or 0, so a blank cell never throws.
std::string text_of(const Value& v) { return core::is_text(v) ? std::get<std::string>(v) : std::string(); }
int int_of(const Value& v) { return core::is_number(v) ? int(std::get<Decimal>(v).to_int()) : 0; }
// A new row has no code yet and reads as 0: no pension, not abroad and not above 38.
int code_of_row(CellEdit& e) { return e.new_row ? 0 : int(e.area.number("I6_3").to_int()); }
// Codes 30 to 34 need an alimentando; 31 and 34 are the ones abroad.
bool pension(int code) { return code >= 30 && code <= 34; }
// Expenses abroad: no CPF or CNPJ of the payee.
bool abroad(int code) { return code == 2 || (code >= 15 && code <= 20) || code == 22; }

// Every change of the payments leaves the computation to be done again.
void mark_stale(EditContext& ctx) {
  // Without declaration variables nothing is marked.
  if (ctx.vars) ctx.vars->set("JA_CALC", false);
}

// The questions and notices of the row limits, shown as boxes.
tax::Dialogue dialogue_of(screen::Ui& ui) {
  tax::Dialogue d;
  d.tell = [&ui](const std::vector<std::string>& lines) { screen::AVISOSN(ui, lines, 0); };
  // Questions use AVISOSN's mode 1 and give its yes; notices use mode 0.
  d.ask = [&ui](const std::vector<std::string>& lines) { return screen::AVISOSN(ui, lines, 1).yes; };
  return d;
}

// The row being edited as the computation's record (a new row: blank).
tax::Record row_record(CellEdit& e) {
  tax::Record r;
  if (e.new_row) return r;
  // Every field of the table is copied by name, so the tax functions see the whole stored row.
  for (const storage::Field& f : e.area.table().fields()) r.set(f.name, e.area.get(f));
  return r;
}

// A field of the row being edited written beside the cell, under the row's lock.
void write_beside(CellEdit& e, const std::string& field, const Value& value) {
  // A new row has no record yet, so nothing is written.
  if (e.new_row) return;
  // The selected area is brought back afterwards. A failed lock leaves the field unwritten with no
  // notice.
  const int was = e.db.selected();
  e.db.select(e.section.area);
  if (e.db.REC_LOCK()) {
    e.area.set(field, value);
    e.area.unlock();
  }
  e.db.select(was);
}

// --- the payment code ---

void no_alimentando(screen::Ui& ui) {
  screen::AVISOSN(ui, "Para lançar a pensão precisa antes cadastrar o alimentando"_cp, 0);
}

bool code_before(CellEdit& e) {
  // Only a warning: the code is still accepted here and judged again in the check. A DESPALIM of 0
  // is read as no alimentando, which is what the notice says.
  if (pension(int_of(e.value)) && NRODP(e.db, e.context.vars).DESPALIM == 0) no_alimentando(e.ui);
  return true;
}

bool payment_code(CellEdit& e) {
  // Built once on first call and shared by every later check.
  static const Check sought = code_check(49, "DESCDOA", "I6_3");
  // A pension code with no alimentando is replaced by 0 and accepted, so the row keeps no code and
  // the computation is not marked stale.
  if (pension(int_of(e.value)) && NRODP(e.db, e.context.vars).DESPALIM == 0) {
    no_alimentando(e.ui);
    e.value = Value(Decimal(0));
    return true;
  }
  mark_stale(e.context);
  const bool ok = sought(e);
  // Above 35 the payment is no person's: the cursor passes the person's number by.
  if (ok && int_of(e.value) > 35) e.skip = 1;
  return ok;
}

// --- the person of the payment (CONF_DEP) ---

// Whether the number names a person this payment may be for; for a pension the
// alimentando's name and CPF go into the row.
bool person_of_payment(CellEdit& e, int number, int code) {
  // Number 0 is the holder and fits any code.
  if (number == 0) return true;
  const std::optional<Person> person = person_numbered(e.db, number);
  if (pension(code)) {
    // Codes 31 and 34 need a person coded 98, and 30, 32 and 33 need one coded 99. For example,
    // code 31 with number 2 passes only if person 2 has code 98.
    const bool outside = code == 31 || code == 34;
    if (person && person->code == (outside ? 98 : 99)) {
      write_beside(e, "I6_1", Value(person->name));
      // The CPF is stored with its separators from CONTAPONTO. An empty CPF stays empty.
      write_beside(e, "I6_2", Value(person->cpf.empty() ? std::string() : core::CONTAPONTO(person->cpf)));
      return true;
    }
    screen::AVISOSN(e.ui,
                    std::vector<std::string>{cp("Não existe alimentando "_cp) + (outside ? "no exterior" : "no Brasil") +
                                                 cp(" com esse número."_cp),
                                             cp("ou o código "_cp) + core::pad_left(std::to_string(code), 2) +
                                                 cp(" não está correto!"_cp)},
                    0);
    return false;
  }
  // Outside pensions, any person but an heir may be named.
  if (person && kind_of_code(person->code) != PersonKind::Heir) return true;
  screen::AVISOSN(e.ui, cp("Não existe dependente ou alimentando com esse número."_cp), 0);
  return false;
}

bool person_before(CellEdit& e) {
  const PersonsCount persons = NRODP(e.db, e.context.vars);
  const int code = code_of_row(e);
  // With no dependant or alimentando counted, or a code above 38, the cell is refused before it is
  // entered.
  if (persons.N_DEPEN + persons.DESPALIM == 0 || code > 38) return false;
  const int number = int_of(e.value);
  // A number already in the cell is checked at once; a 0 brings up the list of numbers to choose
  // from.
  if (number != 0) return person_of_payment(e, number, code);
  std::vector<std::string> lines;
  // Codes 30 and 33 list the alimentandos in Brazil, and 31 and 34 those abroad. Any other code,
  // 32 included, lists the holder and the dependants.
  if (code == 30 || code == 33) {
    lines = {cp("Informe o número do Alimentando conforme a relação."_cp)};
    lines.insert(lines.end(), persons.LISALIB.begin(), persons.LISALIB.end());
  } else if (code == 31 || code == 34) {
    lines = {cp("Informe o número do Alimentando conforme a relação."_cp)};
    lines.insert(lines.end(), persons.LISALIE.begin(), persons.LISALIE.end());
  } else {
    lines = {cp("Informe o número do Dependente ou Alimentando conforme a relação."_cp), " 0 - Titular "};
    lines.insert(lines.end(), persons.LISDEP.begin(), persons.LISDEP.end());
  }
  screen::AVISOSN(e.ui, lines, 0);
  return true;
}

bool person_check(CellEdit& e) {
  // NRODP is run for what it does to the persons and variables; its count is dropped here.
  NRODP(e.db, e.context.vars);
  return person_of_payment(e, int_of(e.value), code_of_row(e));
}

// --- the payee's document ---

bool document_before(CellEdit& e) {
  // Only a warning: payee_document blanks the cell for these codes anyway.
  if (abroad(code_of_row(e))) screen::AVISOSN(e.ui, "Nao colocar CPF ou CNPJ em despesa no exterior", 0);
  return true;
}

bool payee_document(CellEdit& e) {
  const int code = code_of_row(e);
  if (abroad(code)) {
    // Whatever was typed, the cell of an expense abroad is written as 18 spaces.
    e.value = Value(std::string(18, ' '));
    return true;
  }
  const std::string typed = core::POEPONTO(text_of(e.value), 1, code);
  // Code 50 takes a NIT, checked by VAL_NIT in mode 1, instead of a CPF or CNPJ.
  if (code == 50) {
    if (!told(e.ui, VAL_NIT(typed, 1))) return false;
    e.value = Value(typed);
    return true;
  }
  const DocumentVerdict v = CPFCGC(typed, false);
  if (!told(e.ui, v)) return false;
  // CPFCGC's formatted text is kept when it gives one, otherwise the text typed.
  e.value = Value(v.text.empty() ? typed : v.text);
  return true;
}

// --- amounts ---

bool amount_paid(CellEdit& e) {
  tax::Record payment = row_record(e);
  const core::Money before = payment.money("I6_5");
  // The typed amount replaces I6_4 in a copy of the row. FDOAPAG gives the amount to keep and may
  // change I6_5 in that copy.
  payment.set("I6_4", e.value);
  static const core::Record none;
  // Without declaration variables, FDOAPAG gets an empty record.
  const core::Money amount = tax::FDOAPAG(payment, e.context.vars ? *e.context.vars : none, dialogue_of(e.ui));
  e.value = Value(amount.to_decimal());
  // I6_5 is written into the row only when FDOAPAG changed it.
  if (!(payment.money("I6_5") == before)) write_beside(e, "I6_5", Value(payment.money("I6_5").to_decimal()));
  mark_stale(e.context);
  return true;
}

bool part_not_deductible(CellEdit& e) {
  const tax::Record payment = row_record(e);
  // A typed value that is not a number counts as zero.
  const core::Money typed = core::Money::from(core::is_number(e.value) ? std::get<Decimal>(e.value) : Decimal(0));
  e.value = Value(tax::FCONFNDEDU(payment, typed, dialogue_of(e.ui)).to_decimal());
  mark_stale(e.context);
  return true;
}

bool employee_cpf(CellEdit& e) { return told(e.ui, VAL_CPF(core::trim(text_of(e.value)), false, 0)); }

// --- totals and keys ---

// I13_14D: what doctors and hospitals gave back (the part not deductible of the medical
// payments), shown on the frame's last row.
void refunds(screen::Ui& ui, storage::Database& db, EditContext& ctx) {
  storage::WorkArea& a = db.area(kPayments);
  Decimal total(0);
  // The whole payments area is read from the top, so its record pointer is moved.
  for (a.go_top(); !a.eof(); a.skip()) {
    const Decimal code = a.number("I6_3");
    // Only codes 8 to 26 with a positive amount paid count. For example, code 10 paid 500 with 100
    // not deductible, plus code 8 paid 0 with 50, gives 100.
    if (code >= Decimal(8) && code <= Decimal(26) && a.number("I6_4") > Decimal(0)) total += a.number("I6_5");
  }
  if (ctx.vars) ctx.vars->set_number("I13_14D", total);
  // The total is drawn only when a declaration is in hand.
  if (ctx.declaration)
    ui.con.grid().write(kTotalsRow, kTotalsCol, core::TRANSFORM(Value(total), kAmount),
                        screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1)));
}

// The payees' list: Ctrl+Enter there takes the entry into a new payment row.
void open_payees(SectionKey& k) {
  storage::Database& db = k.db;
  // AUXPAG is opened only when it was closed, and closed again only then.
  const bool opened = !db.area(kPayees).used();
  if (opened && !db.ABERTURA(kPayees)) return;
  const Key end = EDITA(k.ui, db, payees_section(), k.context);
  // Only an edit ended by Ctrl+Enter on a record (not at end of file) makes a payment row.
  if (end == Key(Key::Enter | Key::Ctrl) && !db.area(kPayees).eof()) {
    if (const uint32_t r = payment_from_payee(db, db.area(kPayees), k.context.cpf)) {
      // The editor's cursor moves to the new payment row.
      k.go_to = r;
      mark_stale(k.context);
    }
  }
  if (opened) db.close_area(kPayees);
  // The payees' list leaves AUXPAG selected and its own message showing, so both are put back.
  db.select(kPayments);
  k.ui.con.status_text(k.section.message);
}

bool payment_key(SectionKey& k) {
  if (k.key == Key(Key::F4 | Key::Alt)) {
    open_payees(k);
    return true;
  }
  if (k.key == Key(Key::Enter | Key::Ctrl)) {
    // On the blank line Ctrl+Enter keeps nothing. reload is cleared either way, so the list is not
    // read again.
    if (!k.blank_line) keep_payee(k.db, k.area);
    k.reload = false;
    return true;
  }
  if (k.key == Key::alt('U')) {
    // The monthly detail of the amount paid.
    if (!k.blank_line && k.section.columns[size_t(k.column)].field == "I6_4" && k.context.monthly_detail)
      k.context.monthly_detail(k, "I6_4");
    return true;
  }
  return false;
}

// The same three keys payment_key answers, so none reaches the editor's own handling.
bool payment_owns(const Key& k) {
  return k == Key(Key::F4 | Key::Alt) || k == Key(Key::Enter | Key::Ctrl) || k == Key::alt('U');
}

}  // namespace

uint32_t payment_from_payee(storage::Database& db, storage::WorkArea& payee, const std::string& cpf) {
  // The new row belongs to the declaration's CPF and takes the payee's name, document and code.
  const storage::WorkArea::FieldValues values{{"CPF", Value(cpf)},
                                              {"I6_1", payee.get("NOME")},
                                              {"I6_2", payee.get("CGCCPF")},
                                              {"I6_3", payee.get("CODIGO")}};
  db.select(kPayments);
  // On failure 0 is given, which callers read as no row. On success the area is left selected and
  // the row unlocked.
  if (!db.ADD_REC(5, values)) return 0;
  storage::WorkArea& a = db.area(kPayments);
  a.unlock();
  return a.recno();
}

bool keep_payee(storage::Database& db, storage::WorkArea& payment) {
  const Value name = payment.get("I6_1");
  // A payment without a name is not kept.
  if (core::trim(text_of(name)).empty()) return false;
  const storage::WorkArea::FieldValues values{{"NOME", name}, {"CGCCPF", payment.get("I6_2")}, {"CODIGO", payment.get("I6_3")}};
  const int was = db.selected();
  const bool opened = !db.area(kPayees).used();
  bool added = false;
  if (!opened || db.ABERTURA(kPayees)) {
    storage::WorkArea& payees = db.area(kPayees);
    // The payee is sought by name in AUXPAG's current order; a name already found is not added
    // again.
    if (!payees.seek(name, storage::Seek::Exact)) {
      db.select(kPayees);
      added = db.ADD_REC(5, values);
      if (added) payees.unlock();
    }
    if (opened) db.close_area(kPayees);
  }
  // The result says whether a row was added; the caller's area comes back in every case.
  db.select(was);
  return added;
}

Section payments_section(const EditContext&) {
  Section s;
  s.number = 4;
  s.area = kPayments;
  // Rows are shown in code order.
  s.order = "I6_3";
  s.window = {3, 1, 21, 78};  // inside the box of screen 4, above its totals row
  s.message = "Alt F4=Tela Aux. Crtl Enter= Envia p/ Tela Aux. Alt U Valores mensais";
  s.wrap = 0;
  s.declaration_rows = true;
  s.keys = keys_for(4);
  // The refunds are summed again and drawn after each change of the rows.
  s.totals = refunds;
  s.owns_key = payment_owns;
  s.on_key = payment_key;

  Column code = Column::of("Cod", "I6_3", "@ 99");
  code.before = code_before;
  code.check = payment_code;
  Column person = Column::of("Nro", "I6_6", "@99");
  person.before = person_before;
  person.check = person_check;
  Column document = Column::of(" CPF/CNPJ/NIT", "I6_2", "@S18");
  document.before = document_before;
  document.check = payee_document;
  Column paid = Column::of("Total Pago", "I6_4", kAmount);
  paid.check = amount_paid;
  Column part = Column::of(cp("N.Dedutível"_cp), "I6_5", kAmount);
  part.check = part_not_deductible;
  Column employee = Column::of("CPF Empregado", "I6_7", "@R 999.999.999-99");
  employee.check = employee_cpf;
  // The name column shows 26 of its 50 characters.
  s.columns = {Column::of(cp("Nome do beneficiário"_cp), "I6_1", "@S50", 26), code, person, document, paid, part, employee};
  return s;
}

Section payees_section() {
  Section s;
  s.number = 30;
  s.area = kPayees;
  s.window = {3, 2, 14, 77};
  s.frame = 1;
  s.message = "Anote dados repetitivos - Crtl Enter - Transfere os dados";
  s.wrap = 3;
  s.keys = keys_for(30);
  Column document = Column::of("CPF/CNPJ", "CGCCPF", "@S18");
  document.check = [](CellEdit& e) {
    // POEPONTO here takes mode 2 with no payment code, so no code-dependent handling applies.
    const std::string typed = core::POEPONTO(text_of(e.value), 2, 0);
    const DocumentVerdict v = CPFCGC(typed, false);
    if (!told(e.ui, v)) return false;
    e.value = Value(v.text.empty() ? typed : v.text);
    return true;
  };
  Column code = Column::of("Cod.", "CODIGO", "@Z 99");
  // The same table-49 code check as the payments, with the extra argument set to false.
  code.check = code_check(49, "DESCDOA", "CODIGO", false);
  s.columns = {Column::of(cp("Descrição"_cp), "NOME", "@S50"), document, code};
  s.owns_key = [](const Key& k) { return k == Key(Key::Enter | Key::Ctrl); };
  s.on_key = [](SectionKey& k) {
    if (k.key != Key(Key::Enter | Key::Ctrl)) return false;
    // Ctrl+Enter on a stored row ends the list with that key, which open_payees reads. On the
    // blank line it only stops a reload.
    if (!k.blank_line) k.end_with = k.key;
    else k.reload = false;
    return true;
  };
  return s;
}

}  // namespace vormel::entry
