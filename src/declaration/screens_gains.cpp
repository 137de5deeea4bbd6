// Screen 8: capital gains (GANHO3). The operations of one kind (TIPO_BEM 1 real estate,
// 2 other goods, 3 holdings) of the holder or, from the dependants' items, of the
// dependants, listed from the IMP07 copy; Enter opens an operation's form (MOSTR_BEM),
// Ins adds one, Del deletes one (DEL_GP). Every accepted field of the form goes into the
// operation's row at once and the declaration's capital-gain computation works the
// operation out again, so the form shows the figures the annual computation uses.
#include <algorithm>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/screen_run.h"
#include "entry/form.h"
#include "entry/form_checks.h"
#include "entry/matrix_editor.h"
#include "entry/sections_assets.h"
#include "entry/sections_grids.h"
#include "entry/sections_income.h"
#include "screen/colour.h"
#include "tax/capital_gains.h"
#include "tax/computation.h"

namespace vormel::declaration {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

// Database area numbers of the working copies this screen reads and writes.
constexpr int kGains = 27;   // the IMP07 copy
constexpr int kCosts = 28;   // the IMP08 copy
constexpr int kAssets = 24;  // the IMP04 copy
constexpr const char* kMoney = "@Ez 999,999,999.99";
// First screen row below the title box, where both the list and the operation's form begin.
constexpr int kFirstRow = 6;  // under the title box
constexpr std::string_view kMessage = "[ESC] Volta p/ Declaração [INS] Inclui um Ganho [DEL] Elimina o Ganho"_cp;

// Turns a code-page literal's string_view into a std::string so it can be passed where a string is
// needed.
std::string cp(std::string_view s) { return std::string(s); }

// Selects which rows the list shows; gains_screen clamps TIPO_BEM into 1..3 and sets the holder
// from the workspace owner.
struct Kind {
  int TIPO_BEM = 1;
  bool dependants = false;
  std::string holder;  // the holder's CPF, trimmed
};

bool yes(const core::Record& r, const char* field) { return core::trim(r.text(field)) == "S"; }

// A row belongs to the holder when its CPFALIEN is blank or equal to the holder's CPF; the
// dependants' list shows every other row of the same kind. For example, with holder "123", a row
// with "" counts as the holder's and one with "456" as a dependant's.
bool of_kind(storage::WorkArea& a, const Kind& k) {
  if (a.number("TIPO_BEM") != Decimal(k.TIPO_BEM)) return false;
  const std::string seller = core::trim(a.text("CPFALIEN"));
  const bool holders = seller.empty() || seller == k.holder;
  return k.dependants ? !holders : holders;
}

std::string money(const core::Record& r, const char* field) { return core::TRANSFORM(Value(r.number(field)), kMoney); }

// --- the operation's row ---

void put_row(storage::WorkArea& a, const core::Record& op) {
  // Every field the record holds, except CPF, is copied into the row, and only when it differs, so
  // unchanged fields are never rewritten.
  for (const auto& f : a.table().fields())
    if (f.name != "CPF")
      if (const Value* v = op.find(f.name); v && a.get(f) != *v) a.set(f.name, *v);
}

// The lowest operation number not in use, from 1.
int free_number(storage::WorkArea& a) {
  // Scans the whole area without the list's filter, skipping only TIPO_BEM 4, so numbers are
  // unique across the holder, the dependants and kinds 1 to 3. With 1, 2 and 4 in use, the result
  // is 3. The area is left at eof.
  std::vector<int> used;
  for (a.go_top(); !a.eof(); a.skip())
    if (a.number("TIPO_BEM") != Decimal(4)) used.push_back(int(a.number("BEM_NRO").to_int()));
  int n = 1;
  while (std::find(used.begin(), used.end(), n) != used.end()) ++n;
  return n;
}

// Removes the operation's cost rows; nothing happens when the IMP08 copy is not open.
void delete_parts(storage::Database& db, const Decimal& number) {
  storage::WorkArea& parts = db.area(kCosts);
  if (!parts.used()) return;
  // Record numbers are collected first and erased afterwards, so erasing never disturbs the scan.
  // Rows are matched by BEM_NRO alone.
  std::vector<uint32_t> rows;
  for (parts.go_top(); !parts.eof(); parts.skip())
    if (parts.number("BEM_NRO") == number) rows.push_back(parts.recno());
  for (uint32_t r : rows) {
    parts.go_to(r);
    parts.erase();
  }
}

// The year's gain totals and the exempt and exclusive lines they reach.
void year_totals(ScreenRun& run) {
  // Runs SOMA_NTRIB, CALC 5 and CALC 3 on a copy of the declaration and puts the results back, so
  // the exempt and exclusive lines follow any change to the operations.
  tax::DeclarationData d = run.workspace.data();
  tax::Computation c(d);
  c.SOMA_NTRIB();
  c.CALC(5);
  c.CALC(3);
  run.workspace.take_results(d);
}

// DEL_GP: the operation the area is on, with its cost parts, after the question.
bool DEL_GP(ScreenRun& run, storage::WorkArea& a) {
  const Decimal number = a.number("BEM_NRO");
  // Formats the number three wide with no decimals and then trims it: 7 becomes "7".
  const std::string n = core::trim(core::STR(number, 3, 0));
  if (!screen::AVISOSN(run.ui, "Deseja mesmo eliminar esse Ganho de Capital " + n + "?", 1).yes) return false;
  core::Record& v = run.vars();
  const core::Value date = a.get("DATA_ALI");
  const core::Date sold = core::is_date(date) ? std::get<core::Date>(date) : core::Date{};
  // ULTRESI and ULTIMOV hold sale dates that the five-year checks of the form compare against; a
  // date equal to this operation's sale date is cleared together with the operation.
  for (const char* field : {"ULTRESI", "ULTIMOV"})
    if (!sold.is_empty() && v.date(field) == sold) v.set(field, Value(core::Date{}));
  // The cost parts go first, then the row, and then the year's totals are worked out without it.
  delete_parts(run.db, number);
  a.erase();
  year_totals(run);
  return true;
}

// --- the form of one operation (MOSTR_BEM) ---

class OperationForm {
 public:
  OperationForm(ScreenRun& run, const Kind& kind, uint32_t recno) : run_(run), kind_(kind), recno_(recno) {}
  // False when the operation was given up (and deleted).
  bool run();

 private:
  storage::WorkArea& area() { return run_.db.area(kGains); }
  // The form edits op_, a record built from the row; the row changes only when recompute writes
  // op_ back.
  void load() {
    area().go_to(recno_);
    op_ = entry::record_of(area());
  }
  // The row takes what the form holds and the computation works everything out again.
  void recompute() {
    // BEM_NRO is set in the variables before entry::recompute_gains runs. Reloading from the row
    // afterwards lets the form show what the computation wrote.
    area().go_to(recno_);
    put_row(area(), op_);
    run_.vars().set_number("BEM_NRO", op_.number("BEM_NRO"));
    entry::recompute_gains(run_.db, run_.vars());
    load();
  }
  void label(int row, int col, const std::string& text) {
    run_.ui.con.grid().write(row, col, text, screen::attr_of(screen::ACHACOR(run_.ui.colours.COR_TEL1)));
  }
  void value(int row, int col, const std::string& text) {
    run_.ui.con.grid().write(row, col, text, screen::attr_of(screen::colour_part(run_.ui.con.colour, 0)));
  }
  void draw_labels();
  void show_results();
  void build(entry::Form& form);
  bool sale_value_checked(Value& x);
  bool sale_date_checked(Value& x);
  bool reinvestment_checked(Value& x);
  void sole_property_question();
  // Holdings whose TIPOPART is 1 use the stock-sale limit; every other operation uses the
  // small-value limit.
  Decimal limit() const {
    return kind_.TIPO_BEM == 3 && op_.integer("TIPOPART") == 1 ? tax::kStockSaleLimit.to_decimal()
                                                               : tax::kSmallValueLimit.to_decimal();
  }
  bool single_property_declared();
  void cost_parts();
  void receipts();
  void give_up();

  ScreenRun& run_;
  Kind kind_;
  uint32_t recno_;
  core::Record op_;
  // Set by the dependant-CPF field when the user chooses to abandon; run() then deletes the
  // operation.
  bool abandoned_ = false;
  // A field asked for a list (the cost parts, the monthly receipts): the form stops
  // and opens it, then goes on after that field.
  bool cost_parts_wanted_ = false, receipts_wanted_ = false;
};

// The form is drawn at absolute screen positions, and it is redrawn after each list because the
// list's window covers it.
void OperationForm::draw_labels() {
  // What a list left under the title box goes; the message line is the screen's again.
  for (int r = kFirstRow; r < screen::Grid::kRows; ++r)
    run_.ui.con.grid().write(r, 0, std::string(80, ' '), screen::attr_of(screen::ACHACOR(run_.ui.colours.COR_TEL1)));
  run_.ui.con.status_text(std::string(kMessage));
  const bool holdings = kind_.TIPO_BEM == 3;
  label(6, 1, cp("Natureza da operação:"_cp));
  if (kind_.dependants) label(6, 54, "CPF dependente:");
  label(7, 1, cp("Descrição do bem....:"_cp));
  label(8, 1, "CPF/CNPJ adquirente.:");
  label(8, 43, "Nome:");
  label(9, 1, cp("Data de aquisição...:"_cp));
  label(9, 35, cp("Data da alienação:"_cp));
  label(10, 1, cp("Valor da alienação..:"_cp));
  label(10, 43, "Corretagem:");
  label(11, 1, cp("Custo de aquisição..:"_cp));
  label(11, 43, holdings ? cp("Movimentos da ação (S/N):"_cp) : cp("Aquisição parcelada (S/N):"_cp));
  label(12, 1, "Venda a prazo (S/N).:");
  label(12, 43, cp("% tributável (venda anterior):"_cp));
  // Row 13 is shared: holdings and real estate draw different labels there, and only one kind
  // applies to a form.
  if (holdings) label(13, 1, cp("1 Ações 2 Quotas 3 Fundo:"_cp));
  if (holdings) label(13, 43, "Imposto retido Lei 11.033:");
  if (kind_.TIPO_BEM == 1) label(13, 1, cp("Aplicado em outro imóvel (Art.39 Lei 11.196) (S/N):"_cp));
  if (kind_.TIPO_BEM == 1) label(14, 1, "Valor aplicado......:");
  label(14, 43, "Imposto pago:");
  label(16, 1, "Custo considerado...:");
  label(16, 43, "Ganho (Resultado 1):");
  label(17, 1, cp("Redução Lei 7.713...:"_cp));
  label(17, 43, cp("Redução FR1.........:"_cp));
  label(18, 1, cp("Redução FR2.........:"_cp));
  label(18, 43, "Parte isenta........:");
  label(19, 1, cp("Ganho tributável....:"_cp));
  label(19, 43, "Imposto devido......:");
  label(20, 1, "Recebido no ano.....:");
  label(20, 43, cp("Imposto das parcelas:"_cp));
}

void OperationForm::show_results() {
  value(16, 22, money(op_, "CUS_ATUAL"));
  // Result 1 is the taxable gain plus the exempt part, so it shows the gain before the exemption.
  const Decimal result1 = op_.number("GAN_TRIV") + op_.number("VAL_NAOTRI");
  value(16, 64, core::TRANSFORM(Value(result1), kMoney));
  value(17, 22, money(op_, "REDUCAO"));
  value(17, 64, money(op_, "FATOR1"));
  value(18, 22, money(op_, "FATOR2"));
  value(18, 64, money(op_, "VAL_NAOTRI"));
  value(19, 22, money(op_, "GAN_TRIV"));
  value(19, 64, money(op_, "VAL_IMPOSV"));
  value(20, 22, money(op_, "VAL_RECOL"));
  value(20, 64, money(op_, "VAL_IMPOSP"));
  std::string exemption;
  // Small value takes precedence; the sole-property text appears only for real estate whose
  // USU_440 is "N". Padding to 40 erases an earlier, longer text.
  if (yes(op_, "PEQ_VALOR")) exemption = "Isento: bens de pequeno valor";
  else if (kind_.TIPO_BEM == 1 && op_.text("USU_440") == "N") exemption = cp("Isento: único imóvel"_cp);
  value(21, 1, core::pad_right(exemption, 40));
}

bool OperationForm::single_property_declared() {
  storage::WorkArea& assets = run_.db.area(kAssets);
  if (!assets.used()) return false;
  int properties = 0;
  const uint32_t back = assets.eof() ? 0 : assets.recno();
  for (assets.go_top(); !assets.eof(); assets.skip()) {
    const Decimal code = assets.number("I7_5");
    if (code >= Decimal(1) && code <= Decimal(19) && assets.number("I7_3") > Decimal(0) && assets.number("I7_4") > Decimal(0))
      ++properties;
  }
  if (back) assets.go_to(back);
  return properties == 1;
}

// AVISO_440: the sole-property exemption of a property sold for more than the small-value
// limit and at most 440,000.00.
void OperationForm::sole_property_question() {
  // USU_440 goes back to "S" (no exemption) first, so a sale moved out of the range loses an
  // exemption granted earlier.
  const Decimal sale = op_.number("VAL_ALI");
  op_.set_text("USU_440", "S");
  // Worked case: only real estate sold above the small-value limit and at most the sole-property
  // limit is asked; a sale exactly at the small-value limit is not.
  if (kind_.TIPO_BEM != 1 || sale <= tax::kSmallValueLimit.to_decimal() || sale > tax::kSolePropertyLimit.to_decimal())
    return;
  std::vector<std::string> question = {cp("Nos últimos 5 anos foi efetuada outra alienação"_cp),
                                       cp("de imóvel a qualquer título, tributada ou não?"_cp)};
  // For a dependant the question names the dependant's CPF, and neither the assets nor ULTIMOV are
  // checked.
  if (kind_.dependants) {
    question.push_back("no CPF desse dependente? ");
  } else {
    // The holder is asked only when exactly one property is declared among the assets.
    if (!single_property_declared()) return;
    const core::Date last = run_.vars().date("ULTIMOV");
    const core::Date sold = op_.date("DATA_ALI");
    // For example, with ULTIMOV in 2012 and a sale in 2015, 2015 < 2017, so the notice is shown
    // and USU_440 stays "S".
    if (!last.is_empty() && last != sold && !sold.is_empty() && sold.year() < last.year() + 5) {
      run_.forms.notice({cp("ATENÇÃO! Embora sendo o único imóvel existe    "_cp),
                         cp("o registro de outra alienação a menos de 5 anos"_cp),
                         cp("logo ele não poderá usar o recurso do único imóvel."_cp),
                         cp("Confira essa informação na Tela F11"_cp)});
      return;
    }
  }
  // Answering no (no other sale in five years) sets "N", which is the sole-property exemption.
  if (!screen::AVISOSN(run_.ui, question, 1).yes) op_.set_text("USU_440", "N");
}

// CHECK_VAL: within the small-value limit the same-nature question decides the
// exemption; then the sole-property one.
bool OperationForm::sale_value_checked(Value& x) {
  const Decimal sale = std::get<Decimal>(x);
  // The sale value goes into op_ before the questions, because sole_property_question reads
  // VAL_ALI from op_.
  op_.set("VAL_ALI", x);
  op_.set_text("PEQ_VALOR", "N");
  // PEQ_VALOR starts at "N"; for a sale above zero and within the limit, answering no to "above
  // the limit?" grants the small-value exemption.
  if (sale > Decimal(0) && sale <= limit()) {
    const core::Date sold = op_.date("DATA_ALI");
    // The month is zero-padded: a June 2015 sale reads "06/2015", and four blanks stand in when
    // there is no sale date yet.
    const std::string when = sold.is_empty() ? std::string("    ") : core::pad_left(std::to_string(sold.month()), 2, '0') + "/" +
                                                                     std::to_string(sold.year());
    const std::vector<std::string> question = {
        "O valor do conjunto dos bens ou direitos da mesma natureza,",
        "alienados em " + when + cp(", é superior a "_cp) + " R$ " + core::TRANSFORM(Value(limit()), "@E 999,999.99") + "?"};
    if (!screen::AVISOSN(run_.ui, question, 1).yes) op_.set_text("PEQ_VALOR", "S");
  }
  // A sale of an earlier year (VENDAANT "S") skips the sole-property question.
  if (!yes(op_, "VENDAANT")) sole_property_question();
  return true;
}

bool OperationForm::sale_date_checked(Value& x) {
  const core::Date sold = std::get<core::Date>(x);
  if (sold.is_empty()) return true;
  // Sale dates after 2015 are refused, and so is a sale dated before the purchase.
  if (sold.year() > 2015) {
    run_.forms.notice({cp("Atenção! O cálculo para o ganho de capital"_cp), cp(" só é válido para o ano base de 2015.    "_cp)});
    return false;
  }
  const core::Date bought = op_.date("DATA_ADQ");
  if (!bought.is_empty() && sold < bought) {
    run_.forms.notice({cp("Confira! A data de aquisição está posterior a da alienação!"_cp)});
    return false;
  }
  // An earlier-year sale is accepted only as installments being received this year. That forces
  // VENDAANT and VEN_PRAZO to "S", PARCOMPRA to "N", no sole-property exemption, and zero
  // brokerage; answering no refuses the date.
  if (sold.year() < 2015) {
    const std::vector<std::string> question = {
        "A data informada para esse ganho de capital    ", cp("indica que esse bem foi vendido em outro exercício e "_cp),
        cp("parcelas estão sendo pagas este ano?                 "_cp), "Nesse caso deve apenas informar abaixo apenas valor  ",
        "do diferimento calculado no ano da venda multiplicado", cp("pelo percentual não usado, se optou por usar parte do"_cp),
        cp("ganho para aquisição de outro imóvel."_cp)};
    if (!screen::AVISOSN(run_.ui, question, 1).yes) return false;
    op_.set_text("VENDAANT", "S");
    op_.set_text("VEN_PRAZO", "S");
    op_.set_text("PARCOMPRA", "N");
    op_.set_text("USU_440", "S");
    op_.set_number("VAL_CORR", 0);
    return true;
  }
  // A current-year sale clears VENDAANT. A purchase in the same year makes real estate an
  // installment purchase (PARCOMPRA "S"); other goods only get the notice.
  op_.set_text("VENDAANT", "N");
  if (!bought.is_empty() && bought.year() == 2015) {
    if (kind_.TIPO_BEM == 1) {
      run_.forms.notice({cp("Atenção! Para compra e venda no mesmo exercício"_cp), cp("é necessário informar como aquisição parcelada "_cp),
                         cp("mesmo que aquisição tenha apenas uma parcela."_cp)});
      op_.set_text("PARCOMPRA", "S");
    } else if (kind_.TIPO_BEM == 2) {
      run_.forms.notice({cp("Atenção! Para compra e venda no mesmo exercício"_cp), "Basta informar o valor no custo de aquisição"});
    }
  }
  return true;
}

// AVISO_ART31: the reinvestment in another home, once in five years.
bool OperationForm::reinvestment_checked(Value& x) {
  const std::string answer = core::trim(entry::text_of(x));
  if (answer != "S" && answer != "N") {
    run_.forms.notice({cp("Informe com 'S'(Sim) ou 'N'(Não) "_cp)});
    return false;
  }
  if (answer == "S") {
    const core::Date last = run_.vars().date("ULTRESI");
    const core::Date sold = op_.date("DATA_ALI");
    // The answer becomes "N" when an earlier reinvestment date lies within five calendar years
    // before this sale and the two dates differ by more than 180; the notice gives ULTRESI + 180
    // as the last usable date.
    if (!last.is_empty() && !sold.is_empty() && last != sold && sold.year() < last.year() + 5 &&
        sold - last > 180) {
      const core::Date until = last + 180;
      run_.forms.notice({cp("A lei 11.119 não pode ser usada nesse imóvel."_cp), cp("Esse recurso ou parte dele, só pode ser usado"_cp),
                         "a cada 5 anos. Outros poderiam serem vendidos",
                         cp("até "_cp) + core::DTOC(until) + " pois consta venda em " + core::DTOC(last),
                         cp("Só poderá ser usado novamente no ano de "_cp) + std::to_string(last.year() + 5),
                         cp("Confira essa informação na tela F11"_cp)});
      x = Value(std::string("N"));
    }
  }
  // Without the reinvestment, the invested amount is zeroed.
  if (entry::text_of(x) == "N") op_.set_number("VAL_PARTE", 0);
  return true;
}

// Section 10: the cost parts (the movements of a holding), computed after every cell.
void OperationForm::cost_parts() {
  core::Record& v = run_.vars();
  // BEM_NRO, TIPO_BEM and TIPOPART go into the variables before the section is edited, and the
  // caller's selected area is restored afterwards.
  v.set_number("BEM_NRO", op_.number("BEM_NRO"));
  v.set_number("TIPO_BEM", kind_.TIPO_BEM);
  v.set_number("TIPOPART", op_.number("TIPOPART"));
  const int caller = run_.db.selected();
  entry::EDITA(run_.ui, run_.db, entry::gain_costs_section(run_.lists), run_.lists);
  run_.db.select(caller);
  run_.ui.con.status_text(std::string(kMessage));
  recompute();
  draw_labels();
}

// Section 12: the amounts received month by month; the operation is then computed again.
void OperationForm::receipts() {
  // The monthly receipts are browsed as a matrix built from op_, written back to op_, and then
  // recomputed from the row.
  entry::Matrix grid = entry::REC_GANHO(op_);
  entry::MatrixSection section = entry::capital_gain_receipts_section(op_);
  entry::MBROWSE(run_.ui, grid, section, run_.lists);
  run_.ui.con.status_text(std::string(kMessage));
  entry::put_REC_GANHO(grid, op_);
  recompute();
  // The net value is the sale minus brokerage: with a sale of 100,000.00 and brokerage of 5,000.00
  // the net is 95,000.00, so 96,000.00 received gives the warning. Earlier-year sales are never
  // warned.
  const Decimal net = op_.number("VAL_ALI") - op_.number("VAL_CORR");
  if (!yes(op_, "VENDAANT") && op_.number("VAL_RECOL") > net)
    run_.forms.notice({cp("Atenção! O valor recebido nas parcelas está maior que o valor líquido"_cp),
                       cp("declarado inicialmente. Se esses valores estão com juros e ou multa "_cp),
                       cp("eles não devem ser lançados aqui,mas nos rendimentos de PF ou PJ"_cp),
                       cp("Sem a correção no valor causará problemas na transferência p/ Receita."_cp)});
  draw_labels();
}

// Deletes the operation's cost parts and then its row; op_ still holds BEM_NRO for matching the
// parts.
void OperationForm::give_up() {
  area().go_to(recno_);
  delete_parts(run_.db, op_.number("BEM_NRO"));
  area().erase();
}

// Fields are added in reading order, and each "when" lambda reads op_, so editability follows
// answers given earlier in the same form.
void OperationForm::build(entry::Form& form) {
  const bool holdings = kind_.TIPO_BEM == 3;
  auto yes_no = [this](Value& x) {
    const std::string a = core::trim(entry::text_of(x));
    if (a == "S" || a == "N") return true;
    run_.forms.notice({cp("Informe com 'S'(Sim) ou 'N'(Não) "_cp)});
    return false;
  };
  form.add({6, 23, "NATUOPER", "@S30", 30});
  if (kind_.dependants)
    form.add({6, 70, "CPFALIEN", "@S9", 11, 0, [this](Value& x) {
                if (!core::trim(entry::text_of(x)).empty()) return true;
                if (screen::AVISOSN(run_.ui, {cp("E obrigatório o preenchimento do CPF do dependente!"_cp), "Deseja abandonar esse ganho?"}, 1)
                        .yes)
                  abandoned_ = true;
                return abandoned_;
              }});
  form.add({7, 23, "ESPC_BEM", "@S56", 152});
  form.add({8, 23, "CPFADQ", "@S18", 18});
  form.add({8, 49, "NOME_ADQ", "@S30", 53});
  form.add({9, 23, "DATA_ADQ", "@D"});
  form.add({9, 54, "DATA_ALI", "@D", 0, 0, [this](Value& x) { return sale_date_checked(x); }});
  form.add({10, 22, "VAL_ALI", kMoney, 0, 0, [this](Value& x) { return sale_value_checked(x); }});
  // Brokerage is editable only for a current-year sale.
  form.add({10, 64, "VAL_CORR", kMoney, 0, 0, {}, [this] { return !yes(op_, "VENDAANT"); }});
  // The acquisition cost is typed only for a current-year sale of non-holdings bought in one
  // payment; otherwise it comes from the cost parts.
  form.add({11, 22, "CUS_ATUAL", kMoney, 0, 0, {}, [this, holdings] {
              return !yes(op_, "VENDAANT") && !yes(op_, "PARCOMPRA") && !holdings;
            }});
  if (holdings)
    form.add({13, 27, "TIPOPART", "@Z 9", 0, 0, [this](Value& x) {
                const Decimal n = std::get<Decimal>(x);
                if (n >= Decimal(1) && n <= Decimal(3)) return true;
                run_.forms.notice({"  Informe com o número      ", cp(" 1 se Ações                 "_cp), " 2 se Quotas ou Outros      ",
                                   " 3 se Fundo de Investimento "});
                return false;
              }});
  // The answer is written into op_ at once so later "when" conditions see it. An "S" raises the
  // flag that makes run() open the cost parts.
  form.add({11, 70, "PARCOMPRA", "@!", 1, 0, [this, yes_no](Value& x) {
              if (!yes_no(x)) return false;
              op_.set("PARCOMPRA", x);
              if (entry::text_of(x) == "S") cost_parts_wanted_ = true;
              return true;
            },
            [this] { return !yes(op_, "VENDAANT"); }});
  // An "S" for an installment sale raises the flag that makes run() open the monthly receipts.
  form.add({12, 23, "VEN_PRAZO", "@!", 1, 0, [this, yes_no](Value& x) {
              if (!yes_no(x)) return false;
              op_.set("VEN_PRAZO", x);
              if (entry::text_of(x) == "S") receipts_wanted_ = true;
              return true;
            },
            [this] { return !yes(op_, "VENDAANT"); }});
  // The taxable percentage of an earlier sale is typed only when VENDAANT is "S".
  form.add({12, 74, "PER_TRI", "@E 999.99", 0, 0, {}, [this] { return yes(op_, "VENDAANT"); }});
  if (holdings) form.add({13, 70, "VAL_PARTE", "@Ez 9,999,999.99"});
  if (kind_.TIPO_BEM == 1) {
    // Reinvestment is offered only for a current-year sale with neither exemption and with a
    // positive result 1.
    form.add({13, 54, "USA_ART31", "@!", 1, 0, [this](Value& x) { return reinvestment_checked(x); }, [this] {
                return !yes(op_, "VENDAANT") && !yes(op_, "PEQ_VALOR") && op_.text("USU_440") != "N" &&
                       op_.number("GAN_TRIV") + op_.number("VAL_NAOTRI") > Decimal(0);
              }});
    form.add({14, 22, "VAL_PARTE", kMoney, 0, 0,
              [this](Value& x) {
                // The amount invested may not exceed the sale minus brokerage.
                const Decimal net = op_.number("VAL_ALI") - op_.number("VAL_CORR");
                if (std::get<Decimal>(x) <= net) return true;
                run_.forms.notice({cp("O valor não pode ser maior do que o da alienação"_cp) +
                                   (op_.number("VAL_CORR") > Decimal(0) ? " menos a corretagem!" : "!")});
                return false;
              },
              [this] { return yes(op_, "USA_ART31"); }});
  }
  // The tax paid is typed only when the sale is not in installments; installment taxes come from
  // the receipts.
  form.add({14, 57, "IMPPAGO", kMoney, 0, 0, {}, [this] { return !yes(op_, "VEN_PRAZO"); }});
}

bool OperationForm::run() {
  // Recomputing before the first draw makes the result lines current even for an operation that
  // was just added.
  load();
  recompute();
  draw_labels();
  for (;;) {
    // Each pass builds a new Form over op_, so the fields and their "when" conditions start fresh.
    entry::Form form(run_.ui, op_, 0, 0);
    form.ending_keys = run_.forms.ending_keys;
    build(form);
    // After each accepted field the operation is recomputed and redrawn. When a list was asked
    // for, the form stops so that list can be opened.
    form.accepted = [&](const std::string&) {
      recompute();
      show_results();
      form.show();
      if (cost_parts_wanted_ || receipts_wanted_) form.stop();
    };
    // Index of the field where reading resumes; after a list it is the field after the one that
    // asked for it.
    size_t start = 0;
    for (;;) {
      show_results();
      form.show();
      form.read(start);
      // Abandonment is checked before the lists, so an abandoned operation is deleted without
      // opening anything.
      if (abandoned_) {
        give_up();
        return false;
      }
      if (cost_parts_wanted_) {
        cost_parts_wanted_ = false;
        cost_parts();
        start = form.field_in_hand() + 1;
        continue;
      }
      if (receipts_wanted_) {
        receipts_wanted_ = false;
        receipts();
        start = form.field_in_hand() + 1;
        continue;
      }
      break;
    }
    // Leaving the program keeps the operation as it is, without the completeness checks.
    if (run_.forms.leaving()) return true;
    // A dependant's operation names the dependant (without the CPF it would be taken for
    // the holder's), or it is given up.
    if (kind_.dependants && core::trim(op_.text("CPFALIEN")).empty()) {
      if (screen::AVISOSN(run_.ui, {cp("E obrigatório o preenchimento do CPF do dependente!"_cp), "Deseja abandonar esse ganho?"}, 1)
              .yes) {
        give_up();
        return false;
      }
      // Refusing to abandon rebuilds the form and reads again from its first field.
      continue;
    }
    // An operation without its buyer is finished or given up.
    if (core::trim(op_.text("CPFADQ")).empty() && core::trim(op_.text("CPFNOME")).empty()) {
      // The operation counts as buyer-less only when both CPFADQ and CPFNOME are blank in op_.
      if (screen::AVISOSN(run_.ui, "Falta o CPF adquirente! Termina esse ganho incompleto?", 1).yes) {
        give_up();
        return false;
      }
      continue;
    }
    return true;
  }
}

}  // namespace

Key gains_screen(ScreenRun& run) {
  core::Record& v = run.vars();
  Kind kind;
  // Out-of-range kinds are forced into 1..3: 0 becomes 1 and 5 becomes 3.
  kind.TIPO_BEM = std::clamp(v.integer("TIPO_BEM"), 1, 3);
  kind.dependants = run.walk.OPCIR_1 > 83;
  kind.holder = core::trim(run.workspace.owner.cpf);
  storage::WorkArea& gains = run.db.area(kGains);
  // Without the IMP07 copy open there is no list; the screen only waits for a key.
  if (!gains.used()) return run.ui.con.read_key();
  run.db.select(kGains);

  // The year's totals are redone after every form, whether the operation was kept or given up.
  auto open_form = [&run, kind](uint32_t recno) {
    OperationForm form(run, kind, recno);
    form.run();
    year_totals(run);
  };
  entry::Section s;
  s.number = 9;
  s.area = kGains;
  s.filter = [kind](storage::WorkArea& a) { return of_kind(a, kind); };
  // A "before" hook that returns false keeps every cell read-only, so editing happens only in the
  // operation's form.
  auto shown = [](entry::Column c) {
    c.before = [](entry::CellEdit&) { return false; };
    return c;
  };
  s.columns = {shown(entry::Column::of("Nro", "BEM_NRO", "@Z 99")),
               shown(entry::Column::of(cp("Descrição"_cp), "ESPC_BEM", "@S20")),
               shown(entry::Column::of(cp("Alienação"_cp), "DATA_ALI", "@D")),
               shown(entry::Column::of("Valor Venda", "VAL_ALI", "@Ez 99,999,999.99")),
               shown(entry::Column::of(cp("Tributável"_cp), "GAN_TRIV", "@Ez 99,999,999.99")),
               shown(entry::Column::of("Imposto", "VAL_IMPOSV", "@Ez 9,999,999.99"))};
  for (entry::Column& c : s.columns)
    c.on_enter = [open_form](entry::SectionKey& k) {
      if (k.blank_line) return false;
      open_form(k.area.recno());
      return true;
    };
  s.window = {kFirstRow, 1, 20, 78};  // the client line stays under it
  s.message = std::string(kMessage);
  s.keys = entry::keys_for(10);
  s.owns_key = [](const Key& k) { return k == Key(Key::Ins) || k == Key(Key::Del); };
  s.on_key = [&run, kind, open_form](entry::SectionKey& k) {
    if (k.key == Key(Key::Del)) {
      // Del on a blank line is consumed but does nothing.
      if (k.blank_line) return true;
      DEL_GP(run, k.area);
      return true;
    }
    if (k.key != Key(Key::Ins)) return false;
    // A new operation of this kind, with the lowest free number.
    const int number = free_number(k.area);
    storage::WorkArea::FieldValues values{{"CPF", Value(run.workspace.owner.cpf)},
                                          {"TIPO_BEM", Value(Decimal(kind.TIPO_BEM))},
                                          {"BEM_NRO", Value(Decimal(number))},
                                          {"CPFALIEN", Value(kind.dependants ? std::string() : run.workspace.owner.cpf)}};
    if (kind.TIPO_BEM == 3) values.push_back({"TIPOPART", Value(Decimal(1))});
    // No exemption until the questions give one ("N" in USU_440 is the sole property's).
    for (const char* f : {"VEN_PRAZO", "PARCOMPRA", "VENDAANT", "PEQ_VALOR", "USA_ART31"})
      values.push_back({f, Value(std::string("N"))});
    values.push_back({"USU_440", Value(std::string("S"))});
    // If the row cannot be added, the key is consumed and no form opens.
    if (!run.db.ADD_REC(5, values)) return true;
    // The new row's number is taken before unlocking, and the list moves to it afterwards if the
    // area is still open.
    const uint32_t recno = k.area.recno();
    k.area.unlock();
    open_form(recno);
    if (k.area.used()) k.go_to = recno;
    return true;
  };
  run.ui.con.status_text(s.message);
  const Key key = entry::EDITA(run.ui, run.db, s, run.lists);
  // The totals are redone once more on leaving, covering deletions made from the list.
  year_totals(run);
  return key;
}

}  // namespace vormel::declaration
