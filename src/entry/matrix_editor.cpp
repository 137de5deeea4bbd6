// The matrix editor: the browse over a grid in memory (MBROWSE), the cell edit (GETMTX)
// and the keys that put a value into a cell (paste, calculator, converter).
#include "entry/matrix_editor.h"

#include <algorithm>
#include <numeric>

#include "core/picture.h"
#include "core/text.h"
#include "entry/dollar_converter.h"
#include "entry/section_window.h"
#include "screen/colour.h"
#include "tax/year_constants.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;

// A row or cell outside the grid reads 0; otherwise the cell's text goes through CAR_TO_VAL.
core::Decimal cell_amount(const Matrix& grid, int row, int cell) {
  if (row < 0 || size_t(row) >= grid.size() || cell < 0 || size_t(cell) >= grid[size_t(row)].size()) return Decimal(0);
  return core::CAR_TO_VAL(grid[size_t(row)][size_t(cell)]);
}

// A row outside the grid is ignored, but a short row is lengthened with empty cells so the amount
// lands at index cell.
void put_amount(Matrix& grid, int row, int cell, const core::Decimal& value, const std::string& picture) {
  if (row < 0 || size_t(row) >= grid.size()) return;
  auto& cells = grid[size_t(row)];
  if (size_t(cell) >= cells.size()) cells.resize(size_t(cell) + 1);
  cells[size_t(cell)] = core::TRANSFORM(Value(value), picture);
}

Matrix blank_matrix(int rows, int cells, int width) {
  return Matrix(size_t(rows), std::vector<std::string>(size_t(cells), std::string(size_t(width), ' ')));
}

namespace {

constexpr unsigned char kHeadSep = 0xCD;  // ═
constexpr unsigned char kColSep = 0xB3;   // │

// One run of the browse over a grid. view_ maps display positions to grid rows, and cur_ and top_
// are positions in view_. col_ and left_ index the section's columns, and widths_ holds the
// measured width of each.
class MatrixBrowser {
 public:
  MatrixBrowser(screen::Ui& ui, Matrix& grid, MatrixSection& section, EditContext& context)
      : ui_(ui), grid_(grid), s_(section), ctx_(context) {
    // Inside the screen's frame with no dialog, the grid takes the screen's colour; otherwise it
    // takes the client colour. The cursor falls back to another colour when its own equals the
    // normal one, so it stays visible.
    const screen::Colours& c = ui.colours;
    const bool on_screen = section.frame == 0 && section.dialog.empty();
    normal_ = screen::attr_of(on_screen ? screen::ACHACOR(c.COR_TEL1) : c.COR_CLI_HE);
    cursor_ = screen::attr_of(c.COR_ESC_CL);
    if (cursor_ == normal_) cursor_ = screen::attr_of(c.COR_2_CLI);
    const screen::Rect& r = section.window;
    // Headings go on the top row and the line on the next, so rows start two lines down; the page
    // is the rows left, at least 1.
    width_ = std::max(1, r.right - r.left + 1);
    first_row_ = r.top + 2;
    page_ = std::max(1, r.bottom - first_row_ + 1);
    view_.resize(grid.size());
    std::iota(view_.begin(), view_.end(), 0);
  }

  // The window stays open for the whole run. measure() must come before set_column(), since
  // shown() reads widths_. A display-only grid is drawn once and returns an empty key. Otherwise
  // each key goes through handle(), which returns true to end with ended_; the context ending ends
  // it with Esc.
  Key run() {
    SectionWindow window(ui_, s_.window, s_.dialog, s_.frame);
    if (!s_.message.empty()) ui_.con.status_text(s_.message);
    measure();
    set_column(std::max(s_.first_column, s_.frozen));
    move_row(s_.first_row);
    if (s_.display_only) {
      draw();
      return Key();
    }
    for (;;) {
      draw();
      const Key k = ui_.con.read_key([this](const Key& key) { return owns(key); });
      if (handle(k)) return ended_;
      if (ctx_.ending_now()) return Key(Key::Esc);
    }
  }

 private:
  // --- the view ---
  int row() const { return view_.empty() ? 0 : view_[size_t(cur_)]; }
  const MatrixColumn& column() const { return s_.columns[size_t(col_)]; }
  int rows() const { return int(view_.size()); }

  // A number column is as wide as its picture on zero. A text column is as wide as its longest
  // trimmed cell over all rows, capped at the scroll width when editable. Example: heading of 3,
  // longest label of 9 gives 9.
  void measure() {
    widths_.clear();
    for (const MatrixColumn& c : s_.columns) {
      int w = int(c.heading.size());
      if (c.is_number()) {
        w = std::max(w, int(core::TRANSFORM(Value(Decimal(0)), c.picture).size()));
      } else {
        int longest = 0;
        for (const auto& cells : grid_)
          if (size_t(c.cell) < cells.size()) longest = std::max(longest, int(core::rtrim(cells[size_t(c.cell)]).size()));
        // A label is shown whole; a text typed in shows what its window scrolls over.
        const int scroll = c.editable ? core::Picture::parse(c.picture).scroll_width : 0;
        w = std::max(w, scroll > 0 ? std::min(longest, scroll) : longest);
      }
      widths_.push_back(std::clamp(w, 1, width_));
    }
  }

  struct Shown {
    int column = 0, offset = 0, width = 0;
  };
  // The frozen columns, then those from left_ that fit whole.
  std::vector<Shown> shown() const {
    std::vector<Shown> out;
    int x = 0;
    const int n = int(widths_.size());
    // Unlike the list editor, a column is never cut: the first that does not fit ends the list.
    // Example: width_ 30, widths 5, 12, 12: they are placed at 0 and 6, and the third would need
    // 31.
    auto fits = [&](int i) {
      const int sep = out.empty() ? 0 : 1;
      if (x + sep + widths_[size_t(i)] > width_) return false;
      out.push_back({i, x + sep, widths_[size_t(i)]});
      x += sep + widths_[size_t(i)];
      return true;
    };
    for (int i = 0; i < std::min(s_.frozen, n); ++i)
      if (!fits(i)) return out;
    for (int i = std::max(left_, s_.frozen); i < n; ++i)
      if (!fits(i)) break;
    if (out.empty() && n > 0) out.push_back({std::min(left_, n - 1), 0, width_});
    return out;
  }
  // Returns the rightmost column drawn, or 0 when none is.
  int last_shown() const {
    const auto s = shown();
    return s.empty() ? 0 : s.back().column;
  }
  // The first column after the frozen ones, or the last column when all are frozen.
  int first_column() const { return std::min<int>(s_.frozen, int(s_.columns.size()) - 1); }
  // Clamps the cursor, then shifts left_ one column at a time until col_ is shown.
  void set_column(int c) {
    const int n = int(s_.columns.size());
    if (n == 0) return;
    col_ = std::clamp(c, first_column(), n - 1);
    left_ = std::max(left_, s_.frozen);
    if (col_ < left_) left_ = col_;
    while (left_ < col_ && last_shown() < col_) ++left_;
  }
  void pan(int step) {
    const int n = int(s_.columns.size());
    if (step < 0 && left_ > s_.frozen) --left_;
    else if (step > 0 && last_shown() < n - 1) ++left_;
    else return;
    col_ = std::clamp(col_, std::max(left_, first_column()), std::max(last_shown(), first_column()));
  }
  // The cursor stays on a real row; there is no blank line here.
  void move_row(int to) {
    if (view_.empty()) return;
    cur_ = std::clamp(to, 0, rows() - 1);
  }
  void keep_visible() {
    if (cur_ < top_) top_ = cur_;
    if (cur_ >= top_ + page_) top_ = cur_ - page_ + 1;
    // No scrolling past the last row. Example: 13 rows, page 10 gives a top of at most 3.
    top_ = std::clamp(top_, 0, std::max(0, rows() - page_));
  }
  int cell_row() const { return first_row_ + (cur_ - top_); }
  int cell_col() const {
    for (const Shown& s : shown())
      if (s.column == col_) return s_.window.left + s.offset;
    return s_.window.left;
  }

  // Returns the raw cell; a row without that cell gives an empty text.
  std::string cell_text(int r, int column) const {
    const MatrixColumn& c = s_.columns[size_t(column)];
    const auto& cells = grid_[size_t(r)];
    return size_t(c.cell) < cells.size() ? cells[size_t(c.cell)] : std::string();
  }

  // Each row is cleared before it is drawn, so rows past the view show only the separators.
  void draw() {
    keep_visible();
    screen::Grid& g = ui_.con.grid();
    const screen::Rect& r = s_.window;
    const auto cols = shown();
    g.fill(screen::Rect{r.top, r.left, r.top, r.right}, ' ', normal_);
    for (const Shown& s : cols) {
      if (s.offset > 0) g.put(r.top, r.left + s.offset - 1, kColSep, normal_);
      g.write(r.top, r.left + s.offset,
              core::pad_right(s_.columns[size_t(s.column)].heading, size_t(s.width)).substr(0, size_t(s.width)), normal_);
    }
    if (s_.head_line) g.write(r.top + 1, r.left, std::string(size_t(width_), char(kHeadSep)), normal_);
    for (int i = 0; i < page_; ++i) {
      const int row = first_row_ + i;
      const int index = top_ + i;
      g.fill(screen::Rect{row, r.left, row, r.right}, ' ', normal_);
      for (const Shown& s : cols) {
        if (s.offset > 0) g.put(row, r.left + s.offset - 1, kColSep, normal_);
        if (index >= rows()) continue;
        const std::string text = core::pad_right(cell_text(view_[size_t(index)], s.column), size_t(s.width));
        const bool marked = index == cur_ && s.column == col_;
        g.write(row, r.left + s.offset, text.substr(0, size_t(s.width)), marked ? cursor_ : normal_);
      }
    }
    // The decoration is drawn after the grid, so its marks stay on top.
    if (s_.decorate) s_.decorate(ui_, grid_);
    ui_.con.cursor_on(false);
  }

  // --- keys ---
  bool owns(const Key& k) const {
    if (k == Key::alt('O') || k == Key::alt('M') || k == Key::alt('C')) return true;
    if (k == Key::alt('S')) return s_.keys.calculator && bool(ui_.calculator);
    if (k == Key::alt('U')) return s_.converter;
    return s_.owns_key && s_.owns_key(k);
  }

  // Esc, Tab and Shift+Tab always end the grid. F12 and Alt+F2 end it only for a rural section in
  // a rural context. F1 to F11 end it as function_keys says, compared by key code.
  bool ends(const Key& k) const {
    switch (k.code) {
      case Key::Esc: case Key::Tab: case Key::Tab | Key::Shift: return true;
      case Key::F12: case Key::F2 | Key::Alt: return s_.keys.rural && ctx_.rural;
      default: break;
    }
    if (k.code < Key::F1 || k.code > Key::F11) return false;
    switch (s_.keys.function_keys) {
      case EndKeys::All: return true;
      case EndKeys::FirstThree: return k.code <= Key::F3;
      case EndKeys::None: return false;
    }
    return false;
  }

  // Gives the section's handlers a copy of the cursor's grid row, column and screen position, with
  // no end key set.
  MatrixKey key_event(const Key& k) {
    return MatrixKey{ui_, grid_, s_, ctx_, k, row(), col_, cell_row(), cell_col(), std::nullopt};
  }

  // Moves are tested first, so they never reach ends() or the section. Returns true only when the
  // grid is to end.
  bool handle(const Key& k) {
    switch (k.code) {
      case Key::Up: move_row(cur_ - 1); return false;
      case Key::Down: move_row(cur_ + 1); return false;
      case Key::PgUp: move_row(cur_ - page_); return false;
      case Key::PgDn: move_row(cur_ + page_); return false;
      case Key::PgUp | Key::Ctrl: move_row(0); return false;
      case Key::PgDn | Key::Ctrl: move_row(rows() - 1); return false;
      case Key::Left: set_column(col_ - 1); return false;
      case Key::Right: set_column(col_ + 1); return false;
      case Key::Home: set_column(std::max(left_, s_.frozen)); return false;
      case Key::End: set_column(last_shown()); return false;
      case Key::Home | Key::Ctrl: left_ = s_.frozen; set_column(s_.frozen); return false;
      case Key::End | Key::Ctrl: set_column(int(s_.columns.size()) - 1); return false;
      case Key::Left | Key::Ctrl: pan(-1); return false;
      case Key::Right | Key::Ctrl: pan(1); return false;
      case Key::Enter: return edit_cell(Key());
      default: break;
    }
    if (ends(k)) {
      ended_ = k;
      return true;
    }
    if (k == Key::alt('O')) order_by_column();
    else if (k == Key::alt('M')) copy_cell();
    else if (k == Key::alt('C')) paste_cell();
    else if (k == Key::alt('S') && owns(k)) calculator();
    else if (k == Key::alt('U') && s_.converter) converter();
    else if (s_.on_key && s_.owns_key && s_.owns_key(k)) {
      // The handler may have changed headings or cells, so the message is shown again and the
      // widths are measured again.
      MatrixKey e = key_event(k);
      if (s_.on_key(e) && e.end_with) {
        ended_ = *e.end_with;
        return true;
      }
      if (!s_.message.empty()) ui_.con.status_text(s_.message);
      measure();
    } else if (k.is_mouse()) click(k);
    else if (k.is_char()) return edit_cell(k);
    return false;
  }

  // A cell is editable only when its column is marked editable, it is not frozen and its row is
  // below rows_editable; the section's callback then decides.
  bool editable(int r, int column) const {
    const MatrixColumn& c = s_.columns[size_t(column)];
    if (!c.editable || column < s_.frozen || r >= s_.rows_editable) return false;
    return !s_.editable || s_.editable(r, column);
  }

  // GETMTX: the cell edited in place with its column's picture; the section's check runs
  // when it is confirmed, and the text shown is what goes into the grid.
  bool edit_cell(Key replay) {
    if (view_.empty()) return false;
    keep_visible();
    if (s_.on_enter) {
      MatrixKey e = key_event(replay.is_none() ? Key(Key::Enter) : replay);
      if (s_.on_enter(e)) {
        if (!s_.message.empty()) ui_.con.status_text(s_.message);
        measure();
        if (e.end_with) {
          ended_ = *e.end_with;
          return true;
        }
        return false;
      }
    }
    const int r = row();
    if (!editable(r, col_)) {
      ui_.con.bell();
      return false;
    }
    const MatrixColumn& c = column();
    Value value = c.is_number() ? Value(cell_amount(grid_, r, c.cell)) : Value(cell_text(r, col_));
    Value accepted = value;
    // A text field is at least as wide as the text already there, so nothing is cut when it opens.
    const int width = c.is_number() ? 0 : std::max(widths_[size_t(col_)], int(std::get<std::string>(value).size()));
    screen::FieldSpec field = screen::FieldSpec::at(cell_row(), cell_col(), &value, c.picture, width,
                                                    std::max(0, c.decimals));
    const int column = col_;
    // Runs the section's check on each confirm. The value the check passed, possibly changed, goes
    // into accepted; a refusal keeps the cell in edit.
    field.valid = [&](const Value& typed) {
      std::optional<Value> ok = checked(r, column, typed);
      if (ok) accepted = *ok;
      return ok.has_value();
    };
    // Kept at once when a save or a move away comes while the cell is typed.
    field.kept = [&](Value&) { store(r, column, accepted); };
    // A function key ends the grid from inside the cell as from the grid, after the value.
    field.also_leaves = [this](Key key) { return leaves_from_cell(key); };
    if (!replay.is_none()) ui_.con.push_key(replay);
    const Key k = screen::edit_field(ui_, field);
    if (k == Key(Key::Esc)) return false;
    // What is stored is the last value the check accepted, not the raw field value.
    store(r, column, accepted);
    if (leaves_from_cell(k)) {
      ended_ = k;
      return true;
    }
    after_edit(k);
    return false;
  }

  bool leaves_from_cell(const Key& k) const {
    // Tab and Shift+Tab move along the row from a cell; Esc abandons it.
    if (k == Key(Key::Esc) || k == Key(Key::Tab) || k == Key(Key::Tab | Key::Shift)) return false;
    return ends(k);
  }

  // The value through the section's check: what is to be stored, or nothing.
  std::optional<Value> checked(int r, int column, const Value& value) {
    if (!s_.check) return value;
    MatrixEdit e{ui_, grid_, s_, ctx_, r, column, value, cell_row(), cell_col()};
    if (!s_.check(e)) return std::nullopt;
    return e.value;
  }

  // A number is stored as its picture's text, so the grid holds what is shown. The section's
  // recomputations then run on the stored value.
  void store(int r, int column, const Value& value) {
    const MatrixColumn& c = s_.columns[size_t(column)];
    auto& cells = grid_[size_t(r)];
    if (size_t(c.cell) >= cells.size()) cells.resize(size_t(c.cell) + 1);
    if (c.is_number()) cells[size_t(c.cell)] = core::TRANSFORM(value, c.picture);
    else cells[size_t(c.cell)] = std::get<std::string>(value);
    if (s_.stored) {
      MatrixEdit e{ui_, grid_, s_, ctx_, r, column, value, cell_row(), cell_col()};
      s_.stored(e);
    }
  }

  // A value put into the current cell by a key (paste, calculator, converter): checked
  // as a typed one.
  void put(const Value& value) {
    const int r = row();
    if (!editable(r, col_)) return;
    if (std::optional<Value> ok = checked(r, col_, value)) store(r, col_, *ok);
  }

  // Enter and Tab go to the next column. At the wrap column they go to the first scrolled column
  // of the next row instead. Example: wrap 3, frozen 1, column 2 moves to column 1, one row down.
  void after_edit(const Key& k) {
    switch (k.code) {
      case Key::Enter: case Key::Tab:
        if (s_.wrap > 0 && col_ + 1 == s_.wrap) {
          left_ = s_.frozen;
          set_column(s_.frozen);
          move_row(cur_ + 1);
        } else {
          set_column(col_ + 1);
        }
        break;
      case Key::Tab | Key::Shift: set_column(col_ - 1); break;
      case Key::Up: case Key::PgUp: move_row(cur_ - 1); break;
      case Key::Down: case Key::PgDn: move_row(cur_ + 1); break;
      default: break;
    }
  }

  // Alt+O: the months shown in the order of the current column, the totals kept last;
  // the grid keeps every value in its own month.
  void order_by_column() {
    // Only view_ is sorted. Rows from months on (the totals) stay last in their order, and the
    // cursor follows its grid row.
    const MatrixColumn& c = column();
    const int months = std::min(s_.rows_editable, int(grid_.size()));
    const int here = row();
    std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
      const bool ta = a >= months, tb = b >= months;
      if (ta || tb) return !ta && tb;
      if (c.is_number()) return cell_amount(grid_, a, c.cell) < cell_amount(grid_, b, c.cell);
      return cell_text(a, col_) < cell_text(b, col_);
    });
    cur_ = int(std::find(view_.begin(), view_.end(), here) - view_.begin());
    top_ = 0;
  }

  // An amount is copied as a number; a text is copied trimmed on the right.
  void copy_cell() {
    const MatrixColumn& c = column();
    if (c.is_number()) ctx_.CLIPTEX = Value(cell_amount(grid_, row(), c.cell));
    else ctx_.CLIPTEX = Value(core::rtrim(cell_text(row(), col_)));
  }

  void paste_cell() {
    const MatrixColumn& c = column();
    if (c.is_number() != core::is_number(ctx_.CLIPTEX)) return;  // only between cells of one kind
    if (!c.is_number() && !core::is_text(ctx_.CLIPTEX)) return;
    put(ctx_.CLIPTEX);
  }

  // A number column takes the result as an amount. A text column gets it formatted and appended
  // after a space.
  void calculator() {
    const std::optional<Decimal> result = ui_.calculator();
    if (!result) return;
    const MatrixColumn& c = column();
    if (c.is_number()) {
      put(Value(*result));
    } else {
      const std::string shown = core::trim(core::TRANSFORM(Value(*result), "@EZ 9,999,999,999.99"));
      put(Value(core::rtrim(cell_text(row(), col_)) + " " + shown));
    }
  }

  // Alt+U: the amount converted with the rate of the row's month; a positive result goes in.
  void converter() {
    const MatrixColumn& c = column();
    const int r = row();
    // Only an editable amount in one of the first twelve rows is converted, with month r + 1.
    if (!c.is_number() || !editable(r, col_) || r >= 12) return;
    const Decimal reais = MUDATEL13(ui_, cell_amount(grid_, r, c.cell), r + 1, tax::base_year_2015().TAB_DOLAR,
                                    cell_row(), cell_col());
    if (reais > Decimal(0)) put(Value(reais));
  }

  // A click on a frozen column changes only the row; a click outside the rows shown is ignored.
  void click(const Key& k) {
    const int screen_row = k.row - 1;  // the grid starts under the menu bar
    if (screen_row < first_row_ || screen_row >= first_row_ + page_) return;
    const int index = top_ + (screen_row - first_row_);
    if (index >= rows()) return;
    cur_ = index;
    for (const Shown& s : shown()) {
      const int left = s_.window.left + s.offset;
      if (k.col >= left && k.col < left + s.width && s.column >= s_.frozen) set_column(s.column);
    }
  }

  screen::Ui& ui_;
  Matrix& grid_;
  MatrixSection& s_;
  EditContext& ctx_;
  std::vector<int> view_;  // the grid's rows in the order shown
  // The measured width of each column, filled by measure().
  std::vector<int> widths_;
  int cur_ = 0, top_ = 0, col_ = 0, left_ = 0;
  int width_ = 1, first_row_ = 0, page_ = 1;
  screen::Attr normal_ = 7, cursor_ = 7;
  Key ended_;
};

}  // namespace

// With no columns or no rows, nothing is drawn and an empty key comes back.
Key MBROWSE(screen::Ui& ui, Matrix& grid, MatrixSection& section, EditContext& context) {
  if (section.columns.empty() || grid.empty()) return Key();
  return MatrixBrowser(ui, grid, section, context).run();
}

}  // namespace vormel::entry
