// Screen 10: the balance of the year's receipts and expenses (MOS_BALAN), the cash alert,
// the typed balance lines, the upkeep of the assets (Ctrl+Enter on its line), the detail
// lists (Alt+F1 to Alt+F9) and the suggested fee. Every figure is the one the full
// recomputation of the workspace wrote; the screen only places them.
#include <vector>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/balance_detail_lists.h"
#include "declaration/balance_screen_parts.h"
#include "declaration/consistency_run.h"
#include "declaration/screen_run.h"
#include "entry/sections_assets.h"
#include "screen/colour.h"

namespace vormel::declaration {

using core::Decimal;
using core::Key;
using core::Money;
using core::Value;
using namespace core::literals;

namespace {

// The picture of every value in both columns and of most money fields; put in MOS_BALAN writes
// each figure through it.
constexpr const char* kMoney = "@Ez 999,999,999.99";
constexpr int kLeft = 25, kRight = 64;  // the columns of the receipts' and the expenses' values

// The workspace recomputes the balance as of the console clock's date. MOS_BALAN only reads what
// this writes, so this runs before each redraw that must show a change.
void recompute(ScreenRun& run) { run.workspace.BALANCO(run.ui.con.clock().today()); }

// One typed field of the screen: where it sits, the variable it edits, its picture and size, and
// the help put on the status line while it is in hand.
struct BalanceField {
  int row, col;
  const char* var;
  const char* picture;
  int width, decimals;
  std::string help;
  bool redraws = true;  // the balance is drawn again after it
};

// Listed in the order the form walks them, which is not their order on screen. Up steps back
// through this list; any other key that goes on steps forward. VALOREC is the only field that does
// not redraw the balance.
std::vector<BalanceField> balance_fields() {
  auto s = [](std::string_view v) { return std::string(v); };
  return {
      {4, 60, "SO_SIMPLES", "@!", 1, 0, s("Se S o BALANÇO usa como despesa só desconto padrão. Se N usa todas lançadas"_cp)},
      {14, 25, "OUTREC", kMoney, 12, 2, s("Informe receitas não previstas ou valor p/compensar despesas."_cp)},
      {15, 22, "SOMAG", "@!", 1, 0, s("Informe com S (sim) ou N (não) deseja a soma desse valor como receita."_cp)},
      {3, 64, "IMPOANTER", kMoney, 12, 2, s("Impostos pagos p/ Receita em 2015 como IRPF, G.Capital atrasado, etc"_cp)},
      {6, 64, "DESPNAO", kMoney, 12, 2, s("Tecle Ctrl Enter para editar as despesas para a manutenção dos bens."_cp)},
      {7, 64, "PREJVEN1", kMoney, 12, 2,
       s("Informe os prejuízos na vendas bens de pequeno valor que não tenha feito Ganho de Capital."_cp)},
      {13, 64, "OUTRDES", kMoney, 12, 2, s("Informe valor de gastos usuais para sua manutenção."_cp)},
      {19, 74, "INDALERTA", "@z 99", 2, 0, s("Informe o percentual para o alerta.")},
      {21, 61, "VALOREC", "@Ez 99,999,999.99", 12, 2, s("Informe o valor a ser cobrado por essa declaração."_cp), false},
      {22, 31, "CCONFERE", "@!", 1, 0, s("Digite S para conferir, N para Não ou A para conferência automática."_cp)},
  };
}

// SO_SIMPLES may be typed only under the simplified model (USAPADRAO not N). SOMAG may be typed
// only when VALFUTUR is not zero. Every other field may always be typed.
bool editable(const core::Record& v, const BalanceField& f) {
  const std::string var = f.var;
  if (var == "SO_SIMPLES") return v.text("USAPADRAO") != "N";
  if (var == "SOMAG") return !v.money("VALFUTUR").is_zero();
  return true;
}

// When the variable is absent, a field with decimals or a 9 in its picture starts at 0 (INDALERTA,
// "@z 99"). A text field starts as width blanks, such as one blank for CCONFERE.
Value value_of(const core::Record& v, const BalanceField& f) {
  if (const Value* x = v.find(f.var)) return *x;
  if (f.decimals > 0 || std::string(f.picture).find('9') != std::string::npos) return Value(Decimal(0));
  return Value(std::string(size_t(f.width), ' '));
}

// The spec refers to `value` through a pointer, so the caller's Value must outlive the spec's use.
screen::FieldSpec spec_of(const BalanceField& f, Value* value) {
  return screen::FieldSpec::at(f.row, f.col, value, f.picture, f.width, f.decimals);
}

// The keys the screen takes itself: the detail lists.
int detail_list_of(const Key& k) {
  // Only Alt alone counts. Alt+F3 gives 3, while a plain F3 or Ctrl+Alt+F3 gives 0, which callers
  // read as no list.
  if (k.mods() == Key::Alt && k.base() >= Key::F1 && k.base() <= Key::F9) return int(k.base() - Key::F1) + 1;
  return 0;
}

// A field that may not be typed now is not drawn, so under the complete model SO_SIMPLES does not
// appear.
void show_fields(ScreenRun& run) {
  for (const BalanceField& f : balance_fields()) {
    if (!editable(run.vars(), f)) continue;
    Value value = value_of(run.vars(), f);
    screen::show_field(run.ui, spec_of(f, &value));
  }
}

// MOS_BALAN: the two columns, the balance line with its alert, the averages, the time,
// the size and the suggested fee.
void MOS_BALAN(ScreenRun& run) {
  const core::Record& v = run.vars();
  screen::Grid& g = run.ui.con.grid();
  const screen::Attr normal = screen::attr_of(screen::colour_part(run.ui.con.colour, 1));
  const screen::Attr alert = screen::attr_of(run.ui.colours.CORATEN);
  auto put = [&](int row, int col, Money m, screen::Attr a) { g.write(row, col, core::TRANSFORM(Value(m.to_decimal()), kMoney), a); };
  const BalanceFigures b = balance_figures(v);
  // A receipt line without a figure is blanked with 14 spaces, so no value from an earlier draw
  // remains on it.
  for (size_t i = 0; i < b.receipts.size(); ++i) {
    if (b.receipts[i]) put(int(i) + 2, kLeft, *b.receipts[i], normal);
    else g.write(int(i) + 2, kLeft, std::string(14, ' '), normal);
  }
  for (size_t i = 0; i < b.expenses.size(); ++i) put(int(i) + 2, kRight, b.expenses[i], normal);
  // The alert colour marks both the spending index and SALDO when balance_line flags the alert.
  const BalanceLine line = balance_line(v);
  g.write(15, 40, line.words, normal);
  g.write(15, 52, core::TRANSFORM(Value(v.number("INDGAS")), "@E 999.99"), line.alert ? alert : normal);
  put(15, kRight, v.money("SALDO"), line.alert ? alert : normal);
  put(16, kRight, b.monthly_receipts, normal);
  put(17, kRight, b.monthly_balance, normal);
  // The time spent, the size of the declaration and the suggested fee.
  g.write(20, 13, time_spent(v.integer("TEM_USO")), normal);
  g.write(20, 29, core::TRANSFORM(Value(Decimal(size_in_kbytes(v))), "@Ez 999,999"), normal);
  g.write(20, 61, core::TRANSFORM(Value(suggested_fee(v, fee_rates(run.db)).to_decimal()), "@Ez 99,999,999.99"), normal);
  show_fields(run);
}

// Once the upkeep list is closed, DESPNAO is reported as accepted, as if typed, so the form
// environment's handling runs for it too.
void upkeep(ScreenRun& run) {
  entry::upkeep_list(run.ui, run.db, run.lists);
  run.forms.accepted("DESPNAO");
}

// S checks the declaration at once. A only warns that each entry will check it. N does nothing.
// Any other answer gets the two-line notice, and the answer stays in the variable.
void after_check(ScreenRun& run, const std::string& var) {
  if (var != "CCONFERE") return;
  const std::string answer = run.vars().text("CCONFERE");
  if (answer == "S") {
    check_open_declaration(run.ui, run.db, run.workspace, 2);
  } else if (answer == "A") {
    screen::AVISOSN(run.ui, std::string("A declaração passa ser conferida automaticamente ao passar nessa tela"_cp), 0);
  } else if (answer != "S" && answer != "N") {
    screen::AVISOSN(run.ui,
                    std::vector<std::string>{std::string("Informe com 'S'(Sim) ou 'N'(Não) ou 'A'(Automático)"_cp),
                                             std::string("para verificar pendências e conferir a declaração.   "_cp)},
                    0);
  }
}

}  // namespace

Key balance_screen(ScreenRun& run) {
  // The figures are recomputed and drawn before any field is edited, so the first screen shows the
  // current balance.
  recompute(run);
  MOS_BALAN(run);
  // With the automatic option every entry checks the declaration.
  if (run.vars().text("CCONFERE") == "A") check_open_declaration(run.ui, run.db, run.workspace, 3);
  const std::vector<BalanceField> fields = balance_fields();
  size_t i = 0;
  bool back = false;
  for (;;) {
    // The next field that may be typed, forwards or back; the form goes round.
    for (size_t tried = 0; tried < fields.size() && !editable(run.vars(), fields[i]); ++tried)
      i = back ? (i + fields.size() - 1) % fields.size() : (i + 1) % fields.size();
    const BalanceField& f = fields[i];
    run.ui.con.status_text(f.help);
    Value value = value_of(run.vars(), f);
    screen::FieldSpec spec = spec_of(f, &value);
    // The detail-list keys and the environment's ending keys also end the edit, so the loop below
    // can act on them.
    spec.also_leaves = [&run](Key k) { return detail_list_of(k) > 0 || (run.forms.ending_keys && run.forms.ending_keys(k)); };
    auto keep = [&run, &f](const Value& v) {
      run.vars().set(f.var, v);
      if (run.forms.accepted) run.forms.accepted(f.var);
      after_check(run, f.var);
    };
    spec.kept = keep;
    const Key k = screen::edit_field(run.ui, spec);
    // Esc or leaving returns before keep(value) below, so this path does not store the field's
    // value or redraw the balance.
    if (k == Key(Key::Esc) || run.forms.leaving()) {
      run.ui.con.status_text("");
      return k;
    }
    keep(value);
    // Ctrl+Enter on DESPNAO opens the upkeep list. On any other field, Ctrl+Enter only redraws and
    // stays on that field.
    if (k == Key(Key::Enter | Key::Ctrl) && std::string(f.var) == "DESPNAO") upkeep(run);
    // i is not moved, so after the list the same field is in hand again. The recompute before the
    // list is skipped for VALOREC, whose change does not touch the balance.
    if (const int list = detail_list_of(k)) {
      if (f.redraws) recompute(run);
      B_DETAL(run, list);
      MOS_BALAN(run);
      continue;
    }
    if (f.redraws || k == Key(Key::Enter | Key::Ctrl)) {
      recompute(run);
      MOS_BALAN(run);
    }
    // An ending key leaves only after the value has been stored and the balance redrawn.
    if (run.forms.ending_keys && run.forms.ending_keys(k)) {
      run.ui.con.status_text("");
      return k;
    }
    if (k == Key(Key::Enter | Key::Ctrl)) continue;  // the same field again
    // Up also makes the search for an editable field go backwards. From SO_SIMPLES (0), (0 + 10 −
    // 1) % 10 = 9 reaches CCONFERE. From OUTREC (1), Up lands on SO_SIMPLES, or on CCONFERE when
    // SO_SIMPLES may not be typed.
    back = k == Key(Key::Up);
    i = back ? (i + fields.size() - 1) % fields.size() : (i + 1) % fields.size();
  }
}

}  // namespace vormel::declaration
