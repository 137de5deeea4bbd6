// The full-row forms of the income lists (Alt+=): the row in hand held as a record, each
// value accepted written into the row at once and the income totals computed again; the
// list shows them when the form closes.
#include "entry/income_row_form.h"

#include <cctype>
#include <optional>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/form.h"
#include "entry/screen_frames.h"
#include "entry/sections_income.h"
#include "entry/validation.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Key;
using core::Money;
using core::Value;
using namespace core::literals;

namespace {

// Money picture shared by every amount column of both forms.
constexpr const char* kMoney = "@Ez 99,999,999.99";

Money money_of(const Value& v) {
  // Goes through a temporary Record so the Value gets Record::money's conversion, whatever type
  // the form left in it.
  core::Record probe;
  probe.set("V", v);
  return probe.money("V");
}

// A value that is not text gives an empty string, and text comes back trimmed.
std::string text_of(const Value& v) { return core::is_text(v) ? core::trim(std::get<std::string>(v)) : std::string(); }

bool payer_missing(SectionKey& k) {
  // On the blank line, or with I1_2 blank, the form is refused.
  if (!k.blank_line && !core::trim(k.area.text("I1_2")).empty()) return false;
  screen::AVISOSN(k.ui, std::string("Preencha o nome da fonte pagadora antes de usar esse recurso!"), 0);
  // reload is set to false so the list does not reload for a form that never opened. The caller
  // still returns true, so the key counts as handled.
  k.reload = false;
  return true;
}

bool document_valid(screen::Ui& ui, Value& v) {
  // The verdict's notice is shown even when the document is accepted, and an accepted document is
  // replaced by the verdict's text.
  const DocumentVerdict d = CPFCGC(core::is_text(v) ? std::get<std::string>(v) : std::string(), false);
  if (!d.notice.empty()) screen::AVISOSN(ui, d.notice, 0);
  if (!d.ok) return false;
  v = Value(d.text);
  return true;
}

// The form over the list, on the row in hand.
class RowForm {
 public:
  // recno_ is taken before anything else so that write() and the destructor can return to this row
  // after the list area moves.
  RowForm(SectionKey& k, int section)
      : k_(k), recno_(k.area.recno()), row_(record_of(k.area)), frame_(income_row_frame(section)) {
    draw_frame(k.ui, frame_);
    const screen::Rect origin = screen::text_area(k.ui.windows[frame_.window()]);
    // Built only here, after the frame is drawn, because its origin is the frame window's text
    // area. form_ is declared after row_ and so is destroyed before the record it edits.
    form_.emplace(k.ui, row_, origin.top, origin.left);
    // Each value accepted is written to the table at once. Copying is deleted because this lambda
    // holds `this`.
    form_->accepted = [this](const std::string&) { write(); };
  }
  ~RowForm() {
    screen::FECHAJAN(k_.ui, frame_.window());
    // The list is told to bring the cursor back to the row that was edited.
    k_.go_to = recno_;
  }
  RowForm(const RowForm&) = delete;
  RowForm& operator=(const RowForm&) = delete;

  core::Record& row() { return row_; }
  SectionKey& key() { return k_; }
  // What the form draws besides its fields (after every change).
  std::function<void()> decorate;

  // A field over a column of the row, as wide as the column.
  void add(int r, int c, const char* name, std::string picture, std::function<bool(Value&)> check = {},
           std::function<bool()> when = {}) {
    // A name that is not a column of the table gives width and decimals of 0.
    const storage::Field* f = k_.area.table().field(name);
    form_->add(FormField(r, c, name, std::move(picture), f ? f->width : 0, f ? f->decimals : 0, std::move(check),
                         std::move(when)));
  }
  // Text at a place of the form.
  void put(int r, int c, const std::string& text) {
    const screen::Rect origin = screen::text_area(k_.ui.windows[frame_.window()]);
    k_.ui.con.grid().write(origin.top + r, origin.left + c, text,
                           screen::attr_of(screen::colour_part(k_.ui.con.colour, 1)));
  }

  // Until Esc: the fields again from the first after the last one.
  void run() {
    // Only Esc ends the loop. Any other ending key redraws and starts again at the first field.
    for (;;) {
      show();
      if (form_->read() == Key(Key::Esc)) return;
    }
  }

 private:
  void show() {
    form_->show();
    // Drawn after the fields, so it can overwrite places beside them.
    if (decorate) decorate();
  }
  void write() {
    storage::WorkArea& a = k_.area;
    // The section's area is selected and put on the row again, because the list or the totals may
    // have left it elsewhere.
    k_.db.select(k_.section.area);
    a.go_to(recno_);
    if (!k_.db.REC_LOCK()) return;  // told; the row keeps what it had
    for (const auto& f : a.table().fields())
      if (const Value* v = row_.find(f.name); v && a.get(f) != *v) a.set(f.name, *v);
    a.unlock();
    // The totals are drawn by the list once the form is closed: they lie under it.
    compute_income_totals(k_.db, k_.context);
    // compute_income_totals gets the whole database, so the area is put back on the row
    // afterwards.
    a.go_to(recno_);
    show();
  }

  SectionKey& k_;
  uint32_t recno_;
  core::Record row_;
  Frame frame_;
  std::optional<Form> form_;
};

}  // namespace

bool income_row_form(SectionKey& k) {
  if (payer_missing(k)) return true;
  RowForm form(k, k.section.number);
  screen::Ui& ui = k.ui;
  core::Record& row = form.row();
  // Read after RowForm's constructor, so it is the row the form holds, which apply_row_limit
  // needs.
  const uint32_t recno = k.area.recno();
  const tax::Dialogue dialogue = screen_dialogue(ui);
  auto limited = [&](RowLimit which) {
    return [&, which](Value& v) {
      // Any limited check accepts. It replaces the typed amount with what apply_row_limit allows
      // for this row.
      v = Value(apply_row_limit(which, money_of(v), ui, k.db, k.context, recno, row).to_decimal());
      return true;
    };
  };
  const core::Record no_vars;
  // Without context vars an empty record goes to LIMIT2.
  const core::Record& vars = k.context.vars ? *k.context.vars : no_vars;
  form.add(0, 17, "I1_4", kMoney, [&](Value& v) {
    // The typed amount is replaced by tax::taxable_beside_illness's result for this row.
    v = Value(tax::taxable_beside_illness(money_of(v), row, dialogue).to_decimal());
    return true;
  });
  form.add(0, 48, "I1_6", kMoney);
  form.add(1, 17, "I1_5", kMoney);
  form.add(1, 46, "I1_3", "@S18", [&](Value& v) { return document_valid(ui, v); });
  form.add(2, 17, "I1_7", kMoney);
  form.add(2, 48, "I1_39", kMoney);
  form.add(4, 17, "I1_29", kMoney);
  form.add(4, 48, "I1_30", kMoney);
  form.add(5, 17, "I1_15", kMoney);
  form.add(5, 48, "I1_17", kMoney, limited(RowLimit::Age65));
  form.add(6, 17, "I1_18", kMoney, [&](Value& v) {
    v = Value(tax::LIMIT2(money_of(v), row, vars, dialogue).to_decimal());
    return true;
  });
  form.add(6, 48, "I1_16", kMoney);
  form.add(7, 17, "I1_23", kMoney);
  form.add(7, 48, "I1_31", kMoney);
  form.add(8, 17, "I1_24", kMoney);
  form.add(8, 48, "I1_13", kMoney);
  form.add(9, 17, "I1_14", kMoney);
  form.add(9, 48, "I1_25", kMoney, limited(RowLimit::Fifa));
  form.add(10, 17, "I1_26", kMoney);
  form.add(10, 48, "I1_27", kMoney);
  form.add(11, 17, "I1_28", kMoney);
  form.add(11, 48, "I1_9", kMoney);
  form.add(12, 17, "I1_35", "@S46");
  form.add(13, 17, "I1_19", kMoney);
  form.add(13, 48, "I1_20", kMoney);
  form.add(15, 17, "I1_38", kMoney);
  form.add(15, 48, "I1_32", kMoney);
  form.add(16, 17, "I1_33", kMoney);
  form.add(16, 48, "I1_34", kMoney);
  form.run();
  return true;
}

bool rra_row_form(SectionKey& k) {
  if (payer_missing(k)) return true;
  RowForm form(k, 20);
  screen::Ui& ui = k.ui;
  core::Record& row = form.row();
  // Lives for the whole form, so person_cpf sees the last alimentando across repeated entries into
  // I1_22.
  std::string last_alimentando;
  // The row's tax with the value typed; `mode` 1 requires the months.
  auto taxed = [&](const char* name, int mode) {
    return [&, name, mode](Value& v) {
      // The tax is worked out on a copy holding the typed value, so a refused value leaves the row
      // untouched.
      core::Record probe = row;
      probe.set(name, v);
      // If rra_tax fails, the value is still accepted in mode 0, with the row's tax left as it
      // was, and refused in mode 1.
      if (!rra_tax(ui, probe, mode)) return mode == 0;
      if (const Value* tax = probe.find("I1_20")) row.set("I1_20", *tax);
      return true;
    };
  };
  form.decorate = [&] {
    const std::string option = row.text("TIPOCR");
    const bool exclusive = option == "N";
    // The option at 3,61 is drawn as the opposite letter: "S" shows "N", "N" shows "S", and
    // anything else shows a blank.
    form.put(3, 61, option == "S" ? "N" : option == "N" ? "S" : " ");
    // The tax shows only for option "N". Otherwise 18 blanks erase a tax drawn before.
    form.put(4, 48, exclusive ? core::TRANSFORM(Value(row.money("I1_20").to_decimal()), "@Ez 999,999,999.99")
                              : std::string(18, ' '));
  };
  form.add(0, 17, "I1_4", kMoney, taxed("I1_4", 0));
  form.add(0, 48, "I1_6", kMoney, taxed("I1_6", 0));
  form.add(1, 17, "I1_5", kMoney);
  form.add(1, 44, "I1_3", "@S18", [&](Value& v) { return document_valid(ui, v); });
  form.add(2, 17, "I1_12", kMoney, taxed("I1_12", 0));
  form.add(
      2, 48, "I1_22", "@R 999.999.999-99",
      [&](Value& v) {
        v = Value(person_cpf(ui, k.db, k.context, text_of(v), true, last_alimentando));
        return true;
      },
      [&] { return !row.money("I1_12").is_zero(); });
  form.add(3, 17, "I1_36", "99", [&](Value& v) {
    std::string m = text_of(v);
    // One digit is padded: "3" becomes "03". "13", "0" or "ab" are refused, each with a notice.
    if (m.size() == 1) m = "0" + m;
    const bool digits = m.size() == 2 && std::isdigit(static_cast<unsigned char>(m[0])) &&
                        std::isdigit(static_cast<unsigned char>(m[1]));
    const bool month = digits && m >= "01" && m <= "12";
    if (!month) {
      screen::AVISOSN(ui, m.empty() ? std::string("Deve ser informado o mês do recebimento!"_cp) : "O mes deve ser de 01 ate 12", 0);
      return false;
    }
    v = Value(m);
    // A valid month is stored as two digits before its tax is worked out.
    return taxed("I1_36", 0)(v);
  });
  form.add(3, 45, "TIPOCR", "@!", [&](Value& v) {
    const std::string option = text_of(v);
    if (option != "S" && option != "N") {
      screen::AVISOSN(ui,
                      std::vector<std::string>{"Informe com S (sim) se deseja lançar os rendimentos no Ajuste Anual"_cp.data(),
                                               "ou N (Não) se deseja lançar os rendimentos no Tributado na Fonte  "_cp.data()},
                      0);
      return false;
    }
    return taxed("TIPOCR", 0)(v);
  });
  // The number of months is asked only for option "N", and its tax must succeed (mode 1).
  form.add(4, 17, "I1_21", "@z 999.9", taxed("I1_21", 1), [&] { return row.text("TIPOCR") == "N"; });
  form.run();
  return true;
}

}  // namespace vormel::entry
