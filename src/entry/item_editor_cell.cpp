// The item editor's cells: DOGET (one cell edited in place with its picture and check),
// the move after it (EXITKEY), the writes under a record lock (F_TROCA), new rows with
// the section's defaults (ADIC_REG) and the calculator into the cell.
#include <algorithm>

#include "core/picture.h"
#include "core/text.h"
#include "entry/item_editor_browser.h"

namespace vormel::entry::editor {

using core::Key;
using core::Value;

namespace {

constexpr int kBoxWindow = 10;  // the message window the description box uses
constexpr int kBoxPiece = 70, kBoxLines = 7;

// The whole description in a box near the cell: two rows below it, or nine rows above it
// when the cell is low on the screen.
void open_description_box(screen::Ui& ui, const std::string& text, int cell_row) {
  const int lines = std::clamp(int(text.size() + kBoxPiece - 1) / kBoxPiece, 1, kBoxLines);
  screen::MensArgs a;
  a.row = cell_row > 11 ? cell_row - 9 : cell_row + 2;
  a.col = 5;
  a.lines = lines;
  a.window = kBoxWindow;
  screen::MENS(ui, 13, text.substr(0, size_t(lines * kBoxPiece)), a);
}

}  // namespace

Value Browser::cell_value(const Column& c) {
  const storage::Field* f = field_of(c);
  if (append_mode()) return area_.table().get(*f, area_.table().blank_record());
  go_current();
  return area_.get(*f);
}

bool Browser::edit_cell(Key replay) {
  const Column& c = current_column();
  if (!c.locked.empty()) {
    screen::AVISOSN(ui_, c.locked, 0);
    return false;
  }
  if (!c.through_enter.empty()) {
    // Not typed here: the action that makes the value opens instead.
    screen::AVISOSN(ui_, c.through_enter, 0);
    column_enter(Key(Key::Enter));
    return ended_ != Key();
  }
  const storage::Field* f = field_of(c);
  if (!f) return false;
  const bool was_new = append_mode();
  keep_visible();
  const int row = cell_row(), col = cell_col();
  Value value = cell_value(c);
  if (c.offered) value = c.offered(value);
  if (c.before) {
    // The cell's own condition: it may refuse the edit, offer another value, or put
    // right other fields of the row first (through `also`, or writing them itself).
    if (!was_new) go_current();
    CellEdit e{ui_, db_, area_, section_, ctx_, col_, was_new, value, row, col, {}};
    const bool go_on = c.before(e);
    if (!was_new) {
      go_current();
      for (const auto& [name, v] : e.also) F_TROCA(name, v);
      // What the check wrote into the row is shown before the edit starts.
      changed(rows_[size_t(cur_)]);
      draw();
    }
    if (!go_on) return false;
    value = e.value;
  }
  bool box = false;
  if (c.description_box && replay.is_none() && core::is_text(value)) {
    const std::string whole = core::rtrim(std::get<std::string>(value));
    if (!whole.empty()) {
      open_description_box(ui_, whole, row);
      box = true;
    }
  }
  Value accepted = value;
  std::vector<std::pair<std::string, Value>> also;
  int skip = 0;
  const int width = f->type == 'C' ? f->width : 0;
  // The field takes the cell's place: a number where the list shows it, at the right, and
  // the rest of the cell blank, so that nothing shown before stays beside what is typed.
  const int room = cell_width();
  const int typed_width = screen::field_width(value, c.picture, width);
  ui_.con.grid().write(row, col, std::string(size_t(room), ' '), normal_);
  const int field_col = core::is_number(value) && typed_width < room ? col + room - typed_width : col;
  screen::FieldSpec field = screen::FieldSpec::at(row, field_col, &value, c.picture, width, f->decimals);
  const int column = col_;
  field.valid = [&](const Value& typed) {
    accepted = typed;
    if (!c.check) return true;
    if (!was_new) go_current();
    CellEdit e{ui_, db_, area_, section_, ctx_, column, was_new, typed, row, col, {}};
    const bool ok = c.check(e);
    if (ok) {
      accepted = e.value;
      also = std::move(e.also);
      skip = e.skip;
    }
    return ok;
  };
  // Kept at once when a save or a move away comes while the cell is typed.
  field.kept = [&](Value&) { write_cell(c, accepted, also); };
  // A function key ends the list from inside the cell as from the list, after the value.
  field.also_leaves = [this](Key k) { return leaves_from_cell(k); };
  if (!replay.is_none()) ui_.con.push_key(replay);
  struct Editing {
    Browser& b;
    bool box;
    ~Editing() {
      b.editing_ = false;
      if (box) screen::FECHAJAN(b.ui_, kBoxWindow);
    }
  } editing{*this, box};
  editing_ = true;
  const Key k = screen::edit_field(ui_, field);
  if (k == Key(Key::Esc)) return false;
  if (!write_cell(c, accepted, also)) return false;
  if (leaves_from_cell(k)) {
    ended_ = k;
    return true;
  }
  after_edit(k, was_new, skip);
  return false;
}

bool Browser::leaves_from_cell(const Key& k) const {
  // Tab and Shift+Tab move along the row from a cell; Esc abandons it.
  if (k == Key(Key::Esc) || k == Key(Key::Tab) || k == Key(Key::Tab | Key::Shift)) return false;
  return ends_section(k);
}

void Browser::after_edit(const Key& k, bool was_new, int skip) {
  switch (k.code) {
    case Key::Enter: case Key::Tab:
      if (section_.wrap > 0 && col_ + 1 == section_.wrap) {
        // After the wrap column: the first column of the next row.
        left_ = section_.frozen;
        set_column(section_.frozen);
        down(1);
      } else {
        set_column(col_ + 1 + skip);
      }
      break;
    case Key::Tab | Key::Shift: set_column(col_ - 1); break;
    // A row up or down; an edit that appended the row stays on it.
    case Key::Up: case Key::PgUp: if (!was_new) move_row(cur_ - 1); break;
    case Key::Down: case Key::PgDn: if (!was_new) down(1); break;
    default: break;
  }
}

bool Browser::write_cell(const Column& c, const Value& value, const std::vector<std::pair<std::string, Value>>& also) {
  if (!c.locked.empty()) return false;  // computed: neither pasted into nor calculated
  if (!c.through_enter.empty()) {
    screen::AVISOSN(ui_, c.through_enter, 0);
    return false;
  }
  if (append_mode()) {
    const uint32_t r = ADIC_REG();
    if (r == 0) return false;
    rows_.push_back(r);
    cur_ = long(rows_.size()) - 1;
  }
  go_current();
  const uint32_t recno = rows_[size_t(cur_)];
  bool ok = F_TROCA(c.field, value);
  for (const auto& [name, v] : also)
    if (ok) ok = F_TROCA(name, v);
  changed(recno);
  return ok;
}

uint32_t Browser::ADIC_REG() {
  db_.select(section_.area);
  // The row's owner goes in with the row itself: no row of a declaration is ever
  // without its CPF, not even for a moment.
  storage::WorkArea::FieldValues owner;
  if (section_.declaration_rows && area_.table().field("CPF")) owner.emplace_back("CPF", Value(ctx_.cpf));
  if (section_.activity_rows && area_.table().field("ATV_BRASIL")) owner.emplace_back("ATV_BRASIL", Value(ctx_.activity));
  if (!db_.ADD_REC(5, owner)) return 0;
  const uint32_t r = area_.recno();
  if (section_.defaults) section_.defaults(area_, ctx_);
  area_.unlock();
  return r;
}

bool Browser::F_TROCA(const std::string& field, const Value& value) {
  db_.select(section_.area);
  if (!db_.REC_LOCK()) return false;  // REC_LOCK told the operator; nothing is written
  area_.set(field, value);
  if (section_.declaration_rows && area_.table().field("CPF")) area_.set("CPF", Value(ctx_.cpf));
  area_.unlock();
  return true;
}

void Browser::changed(std::optional<uint32_t> keep) {
  if (section_.totals) section_.totals(ui_, db_, ctx_);
  load_rows(keep);
}

void Browser::calculator_key() {
  if (!ui_.calculator) return;
  if (editing_) {
    // Inside a cell the field has its own calculator key; this one only shows it.
    ui_.calculator();
    return;
  }
  const std::optional<core::Decimal> result = ui_.calculator();
  if (result) {
    const Column& c = current_column();
    if (field_of(c)) {
      const Value v = cell_value(c);
      if (core::is_number(v)) {
        write_cell(c, Value(*result));
      } else if (core::is_text(v)) {
        const std::string shown = core::trim(core::TRANSFORM(Value(*result), "@EZ 9,999,999,999.99"));
        write_cell(c, Value(core::rtrim(std::get<std::string>(v)) + " " + shown));
      }
    }
  }
  draw();  // the key ran inside the wait: the list must be current when the wait goes on
}

}  // namespace vormel::entry::editor
