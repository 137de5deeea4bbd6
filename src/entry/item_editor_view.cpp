// The item editor's view: the rows shown and their order, the columns that fit beside
// the frozen ones, the moves of the cursor, and the drawing of the list.
#include <algorithm>

#include "core/picture.h"
#include "core/text.h"
#include "entry/item_editor_browser.h"
#include "storage/key_expression.h"

namespace vormel::entry::editor {

using core::Value;

namespace {

constexpr unsigned char kHeadSep = 0xCD;  // ═
constexpr unsigned char kColSep = 0xB3;   // │

}  // namespace

// Rebuilds rows_ from the area's records in the area's own order, keeping only those the section's
// filter accepts (every record when it has none). When keep names a record still in the list, the
// cursor lands on it; otherwise cur_ keeps its old index.
void Browser::load_rows(std::optional<uint32_t> keep) {
  rows_.clear();
  area_.for_each_in_order([&] {
    if (!section_.filter || section_.filter(area_)) rows_.push_back(area_.recno());
  });
  if (!order_.empty()) {
    // A temporary order: the key of each row, equal keys in the area's order.
    const auto key = storage::KeyExpression::compile(order_, area_.table());
    // Each row is paired with its key. The area is moved to every row to read its bytes, so
    // afterwards it stands on the last row listed.
    std::vector<std::pair<std::string, uint32_t>> keyed;
    keyed.reserve(rows_.size());
    for (uint32_t r : rows_) {
      area_.go_to(r);
      keyed.emplace_back(key.evaluate(area_.record_bytes()), r);
    }
    // Only the keys are compared, so rows with equal keys keep their first-pass order. Example:
    // keys "B", "A", "B" for records 7, 3, 9 sort to 3, 7, 9.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) rows_[i] = keyed[i].second;
  }
  if (keep) {
    auto it = std::find(rows_.begin(), rows_.end(), *keep);
    if (it != rows_.end()) cur_ = long(it - rows_.begin());
  }
  // The upper bound is rows_.size(), not size - 1. That index is the blank line after the last
  // row, so an empty list leaves the cursor at 0 on that blank line.
  cur_ = std::clamp<long>(cur_, 0, long(rows_.size()));
}

const storage::Field* Browser::field_of(const Column& c) const { return area_.table().field(c.field); }

// Each column's width is the largest of its heading and its cell, at least 1 and at most the
// list's width. Example: a heading of 4 characters with shown 30 in a list 25 wide gives 25.
void Browser::measure() {
  widths_.clear();
  const std::string blank = area_.table().blank_record();
  for (const Column& c : section_.columns) {
    int w = int(c.heading.size());
    if (const storage::Field* f = field_of(c)) {
      // The value a blank record gives the field, so the picture is measured without reading any
      // row.
      const Value empty = area_.table().get(*f, blank);
      int cell;
      // Cell widths are chosen in this order: a shown width, then a character picture's scroll
      // width, then a picture-less number's field width, and otherwise the picture applied to the
      // blank value.
      if (c.shown > 0) {
        cell = c.shown;
      } else if (f->type == 'C') {
        const core::Picture p = core::Picture::parse(c.picture);
        cell = p.scroll_width > 0 ? p.scroll_width : int(core::TRANSFORM(empty, c.picture).size());
      } else if (f->type == 'N' && c.picture.empty()) {
        cell = f->width;
      } else {
        cell = int(core::TRANSFORM(empty, c.picture).size());
      }
      w = std::max(w, cell);
    }
    widths_.push_back(std::clamp(w, 1, width_));
  }
}

// Builds the text for one column of the row the area stands on, padded to the measured width. A
// display function replaces the field's value and is cut to that width.
std::string Browser::cell_text(int column) {
  const Column& c = section_.columns[size_t(column)];
  const size_t w = size_t(widths_[size_t(column)]);
  if (c.display) return core::pad_right(c.display(area_, db_).substr(0, w), w);
  const storage::Field* f = field_of(c);
  if (!f) return std::string(w, ' ');
  const Value v = area_.get(*f);
  // Numbers are right-aligned. Without a picture they use the field's own width and decimals.
  if (core::is_number(v)) {
    const auto& d = std::get<core::Decimal>(v);
    return core::pad_left(c.picture.empty() ? core::STR(d, f->width, f->decimals) : core::TRANSFORM(v, c.picture), w);
  }
  std::string t = core::TRANSFORM(v, c.picture);
  // Only a shown width truncates here; draw() cuts any text to the drawn width.
  if (c.shown > 0 && int(t.size()) > c.shown) t.resize(size_t(c.shown));
  return core::pad_right(t, w);
}

// The frozen columns, then those from left_ that fit; a column too wide for what is left
// is cut when it is the last one or when it alone is wider than the list.
std::vector<Browser::Shown> Browser::shown() const {
  std::vector<Shown> out;
  int x = 0;
  const int n = int(widths_.size());
  // Places column i after x, with one separator before every column but the first. A column that
  // does not fit is cut to the room left only when room > 0 and it is the first placed or may be
  // cut. In both cases x becomes width_, so nothing after it fits. Example: width_ 20, a frozen
  // column of 6, then a last column of 15: room is 13, so it is drawn at offset 7, 13 wide.
  auto fits = [&](int i, bool may_cut) {
    const int sep = out.empty() ? 0 : 1;
    const int room = width_ - x - sep;
    const int w = widths_[size_t(i)];
    if (w <= room) {
      out.push_back({i, x + sep, w});
      x += sep + w;
      return true;
    }
    if (room > 0 && (out.empty() || may_cut)) out.push_back({i, x + sep, room});
    x = width_;
    return false;
  };
  for (int i = 0; i < std::min(section_.frozen, n); ++i)
    if (!fits(i, false)) return out;
  for (int i = std::max(left_, section_.frozen); i < n; ++i)
    if (!fits(i, i + 1 == n)) break;
  // With no column placed, left_ gets the whole width, so shown().back() in pan() still has an
  // entry.
  if (out.empty()) out.push_back({left_, 0, width_});
  return out;
}

// Finds the rightmost scrolled column drawn at its full measured width; a cut column does not
// count.
int Browser::last_whole() const {
  const auto s = shown();
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if (it->column >= section_.frozen && it->width == widths_[size_t(it->column)]) return it->column;
  return std::max(left_, section_.frozen);
}

int Browser::cell_col() const {
  for (const Shown& s : shown())
    if (s.column == col_) return section_.window.left + s.offset;
  return section_.window.left;
}

int Browser::cell_width() const {
  for (const Shown& s : shown())
    if (s.column == col_) return s.width;
  return widths_.empty() ? 1 : widths_[size_t(col_)];
}

// Clamps the cursor, then scrolls so col_ is whole. It jumps back when col_ is left of left_;
// otherwise it moves left_ right one column at a time until last_whole() reaches col_.
void Browser::set_column(int c) {
  const int n = int(section_.columns.size());
  if (n == 0) return;
  col_ = std::clamp(c, first_column(), n - 1);
  left_ = std::max(left_, section_.frozen);
  if (col_ < left_) left_ = col_;
  while (left_ < col_ && last_whole() < col_) ++left_;
}

// Moves left_ by one: never left past the frozen columns, and right only while the last column is
// not yet shown. The cursor is then pulled into the whole columns in view.
void Browser::pan(int step) {
  const int n = int(section_.columns.size());
  if (step < 0 && left_ > section_.frozen) --left_;
  else if (step > 0 && shown().back().column < n - 1) ++left_;
  else return;
  col_ = std::clamp(col_, std::max(left_, first_column()), std::max(last_whole(), first_column()));
}

// Never reaches the blank line after the list; only down() goes there.
void Browser::move_row(long to) {
  if (rows_.empty()) return;  // only the blank line
  cur_ = std::clamp<long>(to, 0, long(rows_.size()) - 1);
}

// From the last row, any step goes to the blank line. Example: 10 rows, cur_ 8, step 5 gives 9,
// then 10.
void Browser::down(long step) {
  if (append_mode()) return;
  const long last = long(rows_.size()) - 1;
  cur_ = cur_ == last ? last + 1 : std::min(last, cur_ + step);
}

void Browser::keep_visible() {
  if (cur_ < top_) top_ = cur_;
  if (cur_ >= top_ + page_) top_ = cur_ - page_ + 1;
  // The blank line may be the page's last line. Example: 30 rows, page 10 gives a top of at most
  // 21.
  top_ = std::clamp<long>(top_, 0, std::max<long>(0, long(rows_.size()) + 1 - page_));
  if (cur_ < top_) top_ = cur_;
}

void Browser::click(const core::Key& k) {
  const int row = k.row - 1;  // the grid starts under the menu bar
  if (row < first_row_ || row >= first_row_ + page_) return;
  const long index = top_ + (row - first_row_);
  if (index >= long(rows_.size())) return;
  cur_ = index;
  // A click on a frozen column changes only the row.
  for (const Shown& s : shown()) {
    const int left = section_.window.left + s.offset;
    if (k.col >= left && k.col < left + s.width && s.column >= section_.frozen) set_column(s.column);
  }
}

// keep_visible() runs first so top_ matches cur_. The heading goes on the window's top row, a line
// under it, then page_ rows; the area is moved to each row drawn.
void Browser::draw() {
  keep_visible();
  screen::Grid& g = ui_.con.grid();
  const screen::Rect& r = section_.window;
  g.fill(r, ' ', normal_);
  const auto cols = shown();
  for (const Shown& s : cols)
    g.write(r.top, r.left + s.offset, core::pad_right(section_.columns[size_t(s.column)].heading, size_t(s.width)),
            normal_);
  g.write(r.top + 1, r.left, std::string(size_t(width_), char(kHeadSep)), normal_);
  for (int i = 0; i < page_; ++i) {
    const long index = top_ + i;
    const int row = first_row_ + i;
    const bool has_row = index < long(rows_.size());
    if (has_row) area_.go_to(rows_[size_t(index)]);
    for (const Shown& s : cols) {
      if (s.offset > 0) g.put(row, r.left + s.offset - 1, kColSep, normal_);
      const bool marked = index == cur_ && (s.column == col_ || section_.display_only);
      // Past the list only the cursor's cell is drawn, which marks the blank line.
      if (!has_row && !marked) continue;
      const std::string text = has_row ? cell_text(s.column) : std::string(size_t(s.width), ' ');
      g.write(row, r.left + s.offset, text.substr(0, size_t(s.width)), marked ? cursor_ : normal_);
    }
  }
  if (footing_) draw_footings(cols);
  if (!append_mode()) go_current();
  ui_.con.cursor_on(false);
}

// Draws a line above the bottom row and the footings on it. A sum visits every listed row, leaving
// the area on the last one; a count uses the number of rows.
void Browser::draw_footings(const std::vector<Shown>& cols) {
  screen::Grid& g = ui_.con.grid();
  const screen::Rect& r = section_.window;
  g.write(r.bottom - 1, r.left, std::string(size_t(width_), char(kHeadSep)), normal_);
  for (const Shown& s : cols) {
    const Column& c = section_.columns[size_t(s.column)];
    std::string text = c.footing;
    if (!c.footing_count.empty()) {
      text = core::pad_left(core::TRANSFORM(Value(core::Decimal(int64_t(rows_.size()))), c.footing_count),
                            size_t(s.width));
    } else if (c.footing_sum) {
      core::Decimal sum(0);
      for (uint32_t rec : rows_) {
        area_.go_to(rec);
        sum = sum + area_.number(c.field);
      }
      text = core::pad_left(core::TRANSFORM(Value(sum), c.picture), size_t(s.width));
    }
    g.write(r.bottom, r.left + s.offset, core::pad_right(text, size_t(s.width)), normal_);
  }
}

}  // namespace vormel::entry::editor
