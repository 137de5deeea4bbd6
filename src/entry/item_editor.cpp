// The item editor's loop: the window it runs in, the keys of the list, and the way out.
#include <algorithm>

#include "entry/item_editor.h"
#include "entry/section_window.h"
#include "entry/item_editor_browser.h"
#include "screen/colour.h"

namespace vormel::entry {

using core::Key;

SectionKeys keys_for(int n) {
  SectionKeys k;
  if (n < 40) k.function_keys = EndKeys::All;
  else if (n == 40 || (n >= 51 && n <= 56)) k.function_keys = EndKeys::None;  // the lists use F1-F3 otherwise
  else k.function_keys = EndKeys::FirstThree;
  k.rural = n < 40;
  k.calculator = n < 40;
  k.del = n < 51;
  const auto in = [n](std::initializer_list<int> set) { return std::find(set.begin(), set.end(), n) != set.end(); };
  k.renumber = in({5, 6, 8, 9, 22, 23, 35, 36});
  k.lines = k.renumber || n == 11;
  k.zoom = in({5, 6, 30, 31});
  return k;
}

namespace editor {

namespace {

// While a list runs, Alt+S is its own: the result goes into the cell. Lists opened from
// a list take it over in turn; when a list ends the key does again exactly what it did
// before (the declaration's own handler) or nothing.
class CalculatorBinding {
 public:
  CalculatorBinding(screen::Ui& ui, EditContext::KeyOwner& owner, std::function<void()> handler, bool active)
      : ui_(ui), owner_(owner), active_(active) {
    if (!active_) return;
    before_ = ui_.con.key_handler(Key::alt('S'));
    owner_.handlers.push_back(handler);
    ui_.con.set_key(Key::alt('S'), std::move(handler));
  }
  ~CalculatorBinding() {
    if (!active_) return;
    owner_.handlers.pop_back();
    if (before_) ui_.con.set_key(Key::alt('S'), before_);
    else ui_.con.clear_key(Key::alt('S'));
  }
  CalculatorBinding(const CalculatorBinding&) = delete;
  CalculatorBinding& operator=(const CalculatorBinding&) = delete;

 private:
  std::function<void()> before_;
  screen::Ui& ui_;
  EditContext::KeyOwner& owner_;
  bool active_;
};

}  // namespace

Browser::Browser(screen::Ui& ui, storage::Database& db, const Section& section, EditContext& context)
    : ui_(ui), db_(db), section_(section), ctx_(context), area_(db.area(section.area)), order_(section.order) {
  const screen::Colours& c = ui.colours;
  // Inside a screen's frame the list takes the frame's text colour; on its own, the lists'.
  const bool on_screen = section.frame == 0 && section.dialog.empty();
  const std::string normal = on_screen ? screen::ACHACOR(c.COR_TEL1) : c.COR_CLI_HE;
  normal_ = screen::attr_of(normal);
  cursor_ = screen::attr_of(c.COR_ESC_CL);
  if (cursor_ == normal_) cursor_ = screen::attr_of(c.COR_2_CLI);
  const screen::Rect& r = section.window;
  width_ = std::max(1, r.right - r.left + 1);
  for (const auto& col : section.columns)
    footing_ = footing_ || !col.footing.empty() || col.footing_sum || !col.footing_count.empty();
  first_row_ = r.top + 2;
  const int last_row = r.bottom - (footing_ ? 2 : 0);
  page_ = std::max(1, last_row - first_row_ + 1);
}

Key Browser::run() {
  SectionWindow window(ui_, section_.window, section_.dialog, section_.frame);
  if (!section_.message.empty()) ui_.con.status_text(section_.message);
  CalculatorBinding calculator(ui_, ctx_.calculator_key, [this] { calculator_key(); },
                               section_.keys.calculator && !section_.display_only);
  if (section_.totals) section_.totals(ui_, db_, ctx_);
  load_rows(std::nullopt);
  measure();
  set_column(std::max(section_.first_column, section_.frozen));
  if (section_.display_only) {
    draw();
    return Key();
  }
  for (;;) {
    draw();
    if (handle(ui_.con.read_key([this](const Key& k) { return owns(k); }))) break;
    if (ctx_.ending_now()) {
      ended_ = Key(Key::Esc);
      break;
    }
  }
  if (!append_mode()) go_current();
  return ended_;
}

bool Browser::ends_section(const Key& k) const {
  switch (k.code) {
    case Key::Esc: case Key::Tab: case Key::Tab | Key::Shift: return true;
    case Key::F12: case Key::F2 | Key::Alt: return section_.keys.rural && ctx_.rural;
    default: break;
  }
  if (k == Key::alt('Z') || k == Key::alt('X')) return section_.keys.zoom;
  if (k.code < Key::F1 || k.code > Key::F11) return false;
  switch (section_.keys.function_keys) {
    case EndKeys::All: return true;
    case EndKeys::FirstThree: return k.code <= Key::F3;
    case EndKeys::None: return false;
  }
  return false;
}

bool Browser::section_key(const Key& k) {
  if (!section_.on_key) return false;
  if (!append_mode()) go_current();
  SectionKey e{ui_, db_, area_, section_, ctx_, k, 0, false, 0, 0, true, {}, {}};
  e.column = col_;
  e.blank_line = append_mode();
  e.row = cell_row();
  e.col = cell_col();
  e.rows = &rows_;
  e.index = cur_;
  e.order = order_;
  if (!section_.on_key(e)) return false;
  if (e.order != order_) {
    // Another order: the view starts again from the first row.
    order_ = e.order;
    cur_ = top_ = 0;
    if (!e.end_with) load_rows(std::nullopt);
  }
  if (e.end_with) {
    ended_ = *e.end_with;
    return true;
  }
  if (e.reload) changed(e.go_to ? e.go_to : (append_mode() ? std::nullopt : std::optional<uint32_t>(rows_[size_t(cur_)])));
  return true;
}

bool Browser::column_enter(const Key& k) {
  const Column& c = current_column();
  if (!c.on_enter) return false;
  // A value made only by the action: on the blank line the action gets its row first.
  std::optional<uint32_t> added;
  if (!c.through_enter.empty() && append_mode()) {
    const uint32_t r = ADIC_REG();
    if (r == 0) return true;  // told; there is no row to act on
    rows_.push_back(r);
    cur_ = long(rows_.size()) - 1;
    added = r;
  }
  if (!append_mode()) go_current();
  SectionKey e{ui_, db_, area_, section_, ctx_, k, col_, append_mode(), cell_row(), cell_col(), true, std::nullopt,
               std::nullopt};
  const bool acted = c.on_enter(e);
  if (added) drop_if_empty(*added, c);
  if (!acted) return added.has_value();
  if (e.end_with) {
    ended_ = *e.end_with;
    return true;
  }
  if (e.reload) changed(e.go_to ? e.go_to : (append_mode() ? std::nullopt : std::optional<uint32_t>(rows_[size_t(cur_)])));
  return true;
}

void Browser::drop_if_empty(uint32_t recno, const Column& c) {
  area_.go_to(recno);
  if (!area_.number(c.field).is_zero()) return;
  db_.select(section_.area);
  if (!db_.REC_LOCK()) return;
  area_.erase();
  area_.unlock();
  changed(std::nullopt);
  cur_ = long(rows_.size());  // the blank line again
}

bool Browser::owns(const Key& k) const {
  // The list's own Alt keys come to it before the declaration's bar, whose pads answer to
  // the same letters.
  if (k == Key::alt('O') || k == Key::alt('M') || k == Key::alt('C')) return true;
  if (k == Key::alt('R')) return section_.keys.renumber;
  if (k == Key::alt('L')) return section_.keys.lines;
  if (k == Key::alt('J')) return !section_.clip_field.empty();
  if (k == Key::alt('Z') || k == Key::alt('X')) return section_.keys.zoom;
  return section_.owns_key && section_.owns_key(k);
}

bool Browser::handle(const Key& k) {
  const long n = long(rows_.size());
  switch (k.code) {
    case Key::Up: move_row(append_mode() ? n - 1 : cur_ - 1); break;
    case Key::Down: down(1); break;
    case Key::PgUp: move_row(cur_ - page_); break;
    case Key::PgDn: down(page_); break;
    case Key::PgUp | Key::Ctrl: move_row(0); break;
    case Key::PgDn | Key::Ctrl: move_row(n - 1); break;
    case Key::Left: set_column(col_ - 1); break;
    case Key::Right: set_column(col_ + 1); break;
    case Key::Home: set_column(left_); break;  // the first column shown after the frozen ones
    case Key::End: set_column(last_whole()); break;
    case Key::Home | Key::Ctrl: left_ = section_.frozen; set_column(section_.frozen); break;
    case Key::End | Key::Ctrl: set_column(int(section_.columns.size()) - 1); break;
    case Key::Left | Key::Ctrl: pan(-1); break;
    case Key::Right | Key::Ctrl: pan(1); break;
    case Key::Enter:
      if (!column_enter(k)) return edit_cell(Key());
      return ended_ != Key();
    case Key::Del:
      // A section that deletes its own way (the persons' cascade) acts on Del itself.
      if (section_.keys.del && !section_key(k)) delete_row();
      break;
    case Key::Ins:
      // A section that adds its own way (an operation with its form) acts on Ins itself.
      if (!section_key(k)) insert_row();
      break;
    case Key::Up | Key::Alt: add_clip_line(); break;
    case Key::End | Key::Alt: clip_to_system(); break;
    case Key::Down | Key::Alt: paste_lines(); break;
    default:
      if (ends_section(k)) {
        ended_ = k;
        return true;
      }
      if (k == Key::alt('O')) order_by_column();
      else if (k == Key::alt('R')) renumber();
      else if (k == Key::alt('L')) insert_lines();
      else if (k == Key::alt('M')) copy_cell();
      else if (k == Key::alt('C')) paste_cell();
      else if (k == Key::alt('J')) append_clip();
      else if (section_key(k)) return ended_ != Key();
      else if (k.is_mouse()) click(k);
      else if (k.is_char()) return edit_cell(k);
      break;
  }
  return false;
}

}  // namespace editor

Key EDITA(screen::Ui& ui, storage::Database& db, const Section& section, EditContext& context) {
  if (section.area <= 0 || section.area > storage::Database::kAreas || !db.area(section.area).used() ||
      section.columns.empty())
    return Key();
  db.select(section.area);
  return editor::Browser(ui, db, section, context).run();
}

Key EDITA(screen::Ui& ui, storage::Database& db, int section, EditContext& context, int mode) {
  std::optional<Section> s = section_definition(section, context, mode);
  if (!s) return Key();
  return EDITA(ui, db, *s, context);
}

}  // namespace vormel::entry
