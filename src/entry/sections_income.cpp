// Sections 1 and 2: the income from legal entities of the holder (rows "J") and of the
// dependants (rows "D") on screen 1, one column per line of the official form, with
// their checks, the income totals after every change, and the income lists' own keys.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/income_row_form.h"
#include "entry/sections_income.h"

namespace vormel::entry {

using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr const char* kMoney = "@Ez 99,999,999.99";

// Copies the view into a std::string, so the cp850 literals can be used as headings and notice
// lines.
std::string cp(std::string_view s) { return std::string(s); }

// Pads the number to two digits with zeros: footing(5) gives "Coluna 05" and footing(12) gives
// "Coluna 12".
std::string footing(int n) { return "Coluna " + core::pad_left(std::to_string(n), 2, '0'); }

// Serious-illness notice A: taxable income typed on a row that holds a serious-illness
// pension; B the reverse. The edit goes on after either.
Check illness_notice(const char* other_field, bool taxable) {
  // Every path returns true, so the notice never refuses the value typed; it only warns.
  return [other_field, taxable](CellEdit& e) {
    // A new row, or a row whose other column is zero, has no clash between taxable and
    // serious-illness income, so no notice is shown.
    if (e.new_row || e.area.number(other_field).is_zero()) return true;
    std::vector<std::string> lines;
    if (taxable) {
      lines = {cp("ATENÇÃO! Já existe nessa linha valor na aposentadoria por moléstia grave"_cp),
               cp("Lance o rendimento tributado em uma nova linha separada da moléstia grave."_cp)};
    } else {
      lines = {cp("ATENÇÃO! Já existe um lançamento nessa linha no rendimento tributavével."_cp),
               cp("Lance o valor da moléstia grave em uma nova linha separada desse rendimento."_cp)};
    }
    // Both notices end with the same two lines giving the reason, whichever column was typed.
    lines.push_back(cp("Isso é necessario porque o 13ro recebido por moléstia grave será somado no"_cp));
    lines.push_back(cp(" rendimento isento, o que não é feito no rendimento tributado"_cp));
    // Mode 0 only tells; screen_dialogue uses mode 1 when it needs a yes or no answer.
    screen::AVISOSN(e.ui, lines, 0);
    return true;
  };
}

// Alt+= and Alt++ are the same key for the income lists: both open the row form.
bool is_alt_plus(const Key& k) { return k == Key::alt('=') || k == Key::alt('+'); }

// The field of the column the cursor stands on, found through the key's column index into the
// section's columns.
const std::string& field_at(const SectionKey& k) { return k.section.columns[size_t(k.column)].field; }

}  // namespace

// Any number other than 2 builds the holder's list with rows "J"; only 2 gives the dependants'
// list with rows "D".
Section income_section(const EditContext& context, int number) {
  const bool dependants = number == 2;
  const std::string kind = dependants ? "D" : "J";
  // One shared string is seen by the defaults, the dependant-CPF check and both row-limit checks,
  // so a CPF accepted in one cell carries to the next new row.
  auto last = std::make_shared<std::string>();  // M_CPFDEPEN: blank when the section starts

  Section s;
  s.number = number;
  s.area = kIncomeArea;
  // Holder and dependant rows live in the same work area, and only rows whose I1_1 equals this
  // section's kind are shown.
  s.filter = [kind](storage::WorkArea& a) { return a.text("I1_1") == kind; };
  s.window = {2, 1, 14, 77};  // rows 1 to 13 of screen 1's frame, inside its box
  s.message = income_message_line();
  s.declaration_rows = true;
  // A new dependant row starts with the CPF last accepted, so several rows of the same dependant
  // need the CPF typed only once.
  s.defaults = [kind, last](storage::WorkArea& a, EditContext&) {
    a.set("I1_1", Value(kind));
    if (kind == "D") a.set("I1_8", Value(*last));
  };
  s.insert = InsertRule::Before;
  s.insert_question = "Insere uma linha ANTES desse Item?";
  s.insert_keeps = {"I1_1", "I1_11"};
  s.totals = income_totals;
  s.keys = keys_for(number);

  auto money = [](const char* heading, const char* field) { return Column::of(cp(heading), field, kMoney); };
  // The payer column is 21 wide in the dependants' list and 34 wide in the holder's list, because
  // the dependants' list starts with an extra CPF column.
  Column payer = Column::of("Fonte pagadora", "I1_2", "@S40", dependants ? 21 : 34);
  Column income = money("Rendimentos", "I1_4");
  Column illness = money("I07-Apos. Moléstia"_cp.data(), "I1_18");
  // The serious-illness notices are set only on the holder's list.
  if (!dependants) {
    income.before = illness_notice("I1_18", true);
    illness.before = illness_notice("I1_4", false);
  }
  Column document = Column::of("CNPJ/CPF Fonte", "I1_3", "@S18");
  document.check = document_check;
  Column age65 = money("I06-Apos.> 65", "I1_17");
  // This row-limit check gets `last`, so a new dependant row is tried as that dependant's row.
  age65.check = row_limit_check(RowLimit::Age65, last);
  Column fifa = money("I16-FIFA", "I1_25");
  fifa.check = row_limit_check(RowLimit::Fifa, last);

  std::vector<Column> columns = {payer,
                                 income,
                                 money("Previdência"_cp.data(), "I1_6"),
                                 money("Imposto Fonte", "I1_5"),
                                 money("13ro salário=>"_cp.data(), "I1_7"),
                                 money("IR 13ro Sal.", "I1_39"),
                                 document,
                                 money("I01-Bolsa Estudo", "I1_29"),
                                 money("I03-Indenizações"_cp.data(), "I1_30"),
                                 money("I05-Lucro Distr.", "I1_15"),
                                 age65,
                                 illness,
                                 money("I08-Poupanca", "I1_37"),
                                 money("E04-Aplicacao", "I1_38"),
                                 money("I09-Sócio ME/EPP"_cp.data(), "I1_16"),
                                 money("I10-Doação/Heran"_cp.data(), "I1_23"),
                                 money("I12-IR Compensado", "I1_31"),
                                 money("I13-75% Exter ", "I1_13"),
                                 money("I14-Bonificação"_cp.data(), "I1_14"),
                                 money("I15-Bolsa Médico"_cp.data(), "I1_24"),
                                 fifa,
                                 money("I17-Divorcio", "I1_26"),
                                 money("I18-Ação <20mil"_cp.data(), "I1_27"),
                                 money("I19-Ouro <20mil", "I1_28"),
                                 Column::of(cp("Descrição do outros"_cp), "I1_35", "@S18", 18),
                                 money("I24-Outros Isento", "I1_9"),
                                 money("E10-Outros Tributado", "I1_34"),
                                 money("E08-Juros Capital", "I1_32"),
                                 money("E09-Part. Lucros", "I1_33"),
                                 money("Exig. Suspensa", "I1_19"),
                                 money("Depo.Judicial", "I1_20")};
  // The date of leaving the country only in a declaration of saída definitiva.
  if (!dependants && context.vars && context.vars->text("DECSAIDA") == "S")
    columns.push_back(Column::of("Data Saida", "DT_LC", "@D"));
  // The CPF column goes in front, so the dependants' columns shift by one and their footings start
  // at "Coluna 00".
  if (dependants) {
    Column person = Column::of("CPF Dependente", "I1_8", "@R 999.999.999-99");
    person.check = person_cpf_check(false, last);
    columns.insert(columns.begin(), person);
  }
  // The footings are the columns of the official form: "Coluna 00" is the dependant's CPF.
  for (size_t i = 0; i < columns.size(); ++i) columns[i].footing = footing(int(i) + (dependants ? 0 : 1));
  s.columns = std::move(columns);
  // The holder's list has 31 columns, or 32 with the date of leaving; the dependants' list has 32.
  s.wrap = int(s.columns.size());
  // This runs after number and columns are set, because the key rules read s.number.
  income_keys(s, context);
  return s;
}

// Section 20 shares these keys, but it takes only Alt+= and Alt++, which open the RRA row form
// instead of the income row form.
void income_keys(Section& s, const EditContext& context) {
  const bool rra = s.number == 20;
  // Alt+U is claimed only when the context supplies a monthly-detail handler.
  const bool monthly = bool(context.monthly_detail);
  // owns_key says which keys the list hands to on_key instead of handling them itself.
  s.owns_key = [rra, monthly](const Key& k) {
    if (is_alt_plus(k)) return true;
    if (rra) return false;
    return k == Key(Key::F1 | Key::Alt) || k == Key(Key::Enter | Key::Ctrl) || k == Key::alt('B') ||
           (monthly && k == Key::alt('U'));
  };
  s.on_key = [rra](SectionKey& k) {
    if (is_alt_plus(k.key)) return rra ? rra_row_form(k) : income_row_form(k);
    if (rra) return false;
    // On the CNPJ/CPF column Alt+F1 lists the banks; on every other column it lists the paying
    // sources.
    if (k.key == Key(Key::F1 | Key::Alt)) return field_at(k) == "I1_3" ? bank_list(k) : open_payers(k);
    if (k.key == Key(Key::Enter | Key::Ctrl)) return keep_payer(k);
    if (k.key == Key::alt('B')) return bank_by_name(k);
    if (k.key == Key::alt('U')) {
      // The amounts that are the sum of their twelve months (I1_4mm, I1_6mm, I1_5mm).
      const std::string& field = field_at(k);
      // A false result means the key is not taken: on a blank line, without a handler, or on a
      // column other than the three amounts.
      if (!k.context.monthly_detail || k.blank_line || (field != "I1_4" && field != "I1_6" && field != "I1_5"))
        return false;
      k.context.monthly_detail(k, field);
      return true;
    }
    return false;
  };
}

}  // namespace vormel::entry
