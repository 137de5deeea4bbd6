#include "screen/browse_list.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/picture.h"
#include "core/text.h"

namespace vormel::screen {

using core::Key;
using core::Value;
using storage::WorkArea;

namespace {

constexpr unsigned char kHeadSep = 0xCD;  // ═
constexpr unsigned char kColSep = 0xB3;   // │

// A column's text for the current record: through its picture, or the field as it is
// stored (numbers at their stored width, right-aligned in the column).
struct Cell {
  std::string text;
  bool number = false;
};

Cell cell_of(WorkArea& area, const BrowseColumn& c) {
  if (c.value) {
    Value v = c.value(area);
    return {core::TRANSFORM(v, c.picture), core::is_number(v)};
  }
  const storage::Field* f = area.table().field(c.field);
  if (!f) return {};
  Value v = area.get(*f);
  if (c.picture.empty() && core::is_number(v)) return {core::STR(std::get<core::Decimal>(v), f->width, f->decimals), true};
  return {core::TRANSFORM(v, c.picture), core::is_number(v)};
}

struct Shown {
  int column = 0;  // index among the list's columns
  int offset = 0;  // from the list's left edge
  int width = 0;   // may be cut at the right edge
};

class Browser {
 public:
  Browser(Ui& ui, WorkArea& area, const BrowseSpec& spec) : ui_(ui), area_(area), spec_(spec) {
    const Colours& c = ui.colours;
    std::string normal = spec.colour.empty() ? c.COR_CLI_HE : spec.colour;
    std::string cursor = spec.cursor_colour;
    if (cursor.empty()) cursor = attr_of(c.COR_ESC_CL) == attr_of(c.COR_CLI_HE) ? c.COR_2_CLI : c.COR_ESC_CL;
    normal_ = attr_of(normal);
    cursor_ = attr_of(cursor);
    const Rect& r = spec.rect;
    width_ = std::max(1, r.right - r.left + 1);
    for (const auto& col : spec.columns) footer_ = footer_ || !col.footer.empty();
    first_row_ = r.top + 2;
    const int last_row = r.bottom - (footer_ ? 2 : 0);
    page_ = std::max(1, last_row - first_row_ + 1);
  }

  std::optional<uint32_t> run() {
    const size_t order = area_.active_order();
    const uint32_t recno = area_.eof() ? 0 : area_.recno();
    // Only the rows on the screen are read: the list starts on the current row (the
    // first when there is none) and moves from the rows it shows.
    fill_from(recno);
    measure();
    std::optional<uint32_t> chosen;
    for (bool done = false; !done;) {
      draw();
      Key k = ui_.con.read_key();
      done = handle(k, chosen);
    }
    area_.set_order(order);
    area_.go_to(recno);
    return chosen;
  }

 private:
  bool handle(const Key& k, std::optional<uint32_t>& chosen) {
    switch (k.code) {
      case Key::Esc: case Key::Enter | Key::Ctrl: return true;
      case Key::Enter:
        if (!rows_.empty()) chosen = rows_[size_t(cur_)];
        return true;
      case Key::F1: switch_order(2); break;
      case Key::F2: switch_order(1); break;
      case Key::F3: switch_order(3); break;
      case Key::F6: run_hook(spec_.on_f6); break;
      case Key::F11: run_hook(spec_.on_f11); break;
      case Key::Up: down(-1); break;
      case Key::Down: down(1); break;
      case Key::PgUp: page(-1); break;
      case Key::PgDn: page(1); break;
      case Key::PgUp | Key::Ctrl: first_page(); break;
      case Key::PgDn | Key::Ctrl: last_page(); break;
      case Key::Left: set_column(col_ - 1); break;
      case Key::Right: set_column(col_ + 1); break;
      case Key::Home: col_ = shown().front().column; break;
      case Key::End: col_ = last_whole(); break;
      case Key::Home | Key::Ctrl: left_ = 0; set_column(0); break;
      case Key::End | Key::Ctrl: set_column(int(spec_.columns.size()) - 1); break;
      case Key::Left | Key::Ctrl: pan(-1); break;
      case Key::Right | Key::Ctrl: pan(1); break;
      default:
        if (spec_.letter_jump && k.is_char()) jump(k.byte());
        break;
    }
    return false;
  }

  bool accepts() { return !spec_.filter || spec_.filter(area_); }

  // The listed row next to `recno` in the active order (direction +1 or −1); 0 when none.
  uint32_t beside(uint32_t recno, int direction) {
    area_.go_to(recno);
    for (;;) {
      area_.skip(direction);
      if (area_.eof() || (direction < 0 && area_.bof())) return 0;
      if (accepts()) return area_.recno();
    }
  }
  // The first listed row at or after the area's position; 0 when none.
  uint32_t listed_here() {
    while (!area_.eof() && !accepts()) area_.skip();
    return area_.eof() ? 0 : area_.recno();
  }

  // The rows shown, `top` first (a listed row), filled up from before it near the end.
  void show_from(uint32_t top, uint32_t current) {
    rows_.clear();
    cur_ = 0;
    if (top == 0) return;
    rows_.push_back(top);
    while (long(rows_.size()) < page_)
      if (uint32_t r = beside(rows_.back(), +1)) rows_.push_back(r);
      else break;
    while (long(rows_.size()) < page_)
      if (uint32_t r = beside(rows_.front(), -1)) rows_.insert(rows_.begin(), r);
      else break;
    auto it = std::find(rows_.begin(), rows_.end(), current);
    cur_ = it == rows_.end() ? 0 : long(it - rows_.begin());
  }

  // The list on `keep` when it is a listed row of the order, else on the first row.
  void fill_from(uint32_t keep) {
    uint32_t top = 0;
    if (keep) {
      area_.go_to(keep);
      if (!area_.eof() && !area_.deleted() && accepts()) top = keep;
    }
    if (!top) {
      area_.go_top();
      top = listed_here();
    }
    show_from(top, top);
  }

  void down(long n) {
    if (rows_.empty()) return;
    const long target = cur_ + n;
    if (target >= 0 && target < long(rows_.size())) {
      cur_ = target;
      return;
    }
    // Past the rows shown: the list scrolls by one.
    if (n > 0) {
      if (uint32_t r = beside(rows_.back(), +1)) {
        rows_.erase(rows_.begin());
        rows_.push_back(r);
        cur_ = long(rows_.size()) - 1;
      }
    } else if (uint32_t r = beside(rows_.front(), -1)) {
      if (long(rows_.size()) >= page_) rows_.pop_back();
      rows_.insert(rows_.begin(), r);
      cur_ = 0;
    }
  }

  void page(int direction) {
    if (rows_.empty()) return;
    // The list and the cursor a page on, as far as there are rows.
    uint32_t top = rows_.front(), target = rows_[size_t(cur_)];
    for (long i = 0; i < page_; ++i) {
      if (uint32_t r = beside(top, direction)) top = r;
      if (uint32_t r = beside(target, direction)) target = r;
    }
    show_from(top, target);
  }

  void first_page() {
    area_.go_top();
    const uint32_t top = listed_here();
    show_from(top, top);
  }

  void last_page() {
    area_.go_bottom();
    uint32_t last = area_.eof() ? 0 : area_.recno();
    if (last && !accepts()) last = beside(last, -1);
    show_from(last, last);
  }

  void measure() {
    widths_.clear();
    if (!rows_.empty()) area_.go_to(rows_[size_t(cur_)]);
    for (const auto& c : spec_.columns) {
      int w = c.width;
      if (w <= 0) {
        w = std::max<int>(int(c.header.size()), int(c.footer.size()));
        if (!rows_.empty()) w = std::max<int>(w, int(cell_of(area_, c).text.size()));
      }
      widths_.push_back(std::clamp(w, 1, width_));
    }
  }

  // The columns that fit from the first one shown; a column too wide for what is left is
  // cut when it is the last one or when it alone is wider than the list.
  std::vector<Shown> shown() const {
    std::vector<Shown> out;
    int x = 0;
    for (int i = left_; i < int(widths_.size()); ++i) {
      const int sep = out.empty() ? 0 : 1;
      const int room = width_ - x - sep;
      if (widths_[size_t(i)] <= room) {
        out.push_back({i, x + sep, widths_[size_t(i)]});
        x += sep + widths_[size_t(i)];
        continue;
      }
      if (room > 0 && (out.empty() || i + 1 == int(widths_.size()))) out.push_back({i, x + sep, room});
      break;
    }
    if (out.empty()) out.push_back({left_, 0, width_});
    return out;
  }

  int last_whole() const {
    auto s = shown();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
      if (it->width == widths_[size_t(it->column)]) return it->column;
    return s.front().column;
  }

  void set_column(int c) {
    if (spec_.columns.empty()) return;
    col_ = std::clamp(c, 0, int(spec_.columns.size()) - 1);
    if (col_ < left_) left_ = col_;
    while (left_ < col_ && last_whole() < col_) ++left_;
  }

  void pan(int step) {
    const int n = int(spec_.columns.size());
    if (step < 0 && left_ > 0) --left_;
    else if (step > 0 && shown().back().column < n - 1) ++left_;
    else return;
    auto s = shown();
    col_ = std::clamp(col_, s.front().column, last_whole());
  }

  void switch_order(size_t n) {
    if (n > area_.order_count()) return;
    const uint32_t keep = rows_.empty() ? 0 : rows_[size_t(cur_)];
    area_.set_order(n);
    fill_from(keep);
  }

  void jump(unsigned char c) {
    if (rows_.empty()) return;
    const unsigned char up = core::cp850::upper(c);
    const bool digit = c >= '0' && c <= '9';
    size_t order = digit ? spec_.digit_order : spec_.letter_order;
    if (order > area_.order_count()) order = area_.order_count() >= 1 ? 1 : 0;
    if (order == 0) {
      // No order to seek in: the first row whose first column starts with it.
      for (area_.go_top(); !area_.eof(); area_.skip()) {
        if (!accepts()) continue;
        std::string t = core::cp850::upper(core::ltrim(cell_of(area_, spec_.columns.front()).text));
        if (!t.empty() && static_cast<unsigned char>(t[0]) == up) return place(area_.recno());
      }
      return last_page();
    }
    if (order != area_.active_order()) area_.set_order(order);
    area_.seek(Value(std::string(1, static_cast<char>(up))), storage::Seek::Soft);
    const uint32_t found = listed_here();
    if (!found) return last_page();  // past the end: the last row
    place(found);
  }

  // A jump shows the row reached at the top of the list.
  void place(uint32_t recno) { show_from(recno, recno); }

  void run_hook(const std::function<void(WorkArea&)>& hook) {
    if (!hook || rows_.empty()) return;
    area_.go_to(rows_[size_t(cur_)]);
    hook(area_);
  }

  void draw() {
    Grid& g = ui_.con.grid();
    const Rect& r = spec_.rect;
    g.fill(r, ' ', normal_);
    const auto cols = shown();
    for (const Shown& s : cols)
      g.write(r.top, r.left + s.offset, core::pad_right(spec_.columns[size_t(s.column)].header, size_t(s.width)),
              normal_);
    g.write(r.top + 1, r.left, std::string(size_t(width_), char(kHeadSep)), normal_);
    const int used = cols.back().offset + cols.back().width;
    for (int i = 0; i < page_; ++i) {
      const long index = i;
      const int row = first_row_ + i;
      const bool has_row = index < long(rows_.size());
      const Attr attr = has_row && index == cur_ ? cursor_ : normal_;
      if (has_row) {
        area_.go_to(rows_[size_t(index)]);
        g.write(row, r.left, std::string(size_t(used), ' '), attr);
      }
      for (const Shown& s : cols) {
        if (s.offset > 0) g.put(row, r.left + s.offset - 1, kColSep, attr);
        if (!has_row) continue;
        Cell c = cell_of(area_, spec_.columns[size_t(s.column)]);
        const size_t w = size_t(widths_[size_t(s.column)]);
        std::string text = c.number ? core::pad_left(c.text, w) : core::pad_right(c.text, w);
        g.write(row, r.left + s.offset, text.substr(0, size_t(s.width)), attr);
      }
    }
    if (footer_) {
      g.write(r.bottom - 1, r.left, std::string(size_t(width_), char(kHeadSep)), normal_);
      for (const Shown& s : cols)
        g.write(r.bottom, r.left + s.offset, core::pad_right(spec_.columns[size_t(s.column)].footer, size_t(s.width)),
                normal_);
    }
  }

  Ui& ui_;
  WorkArea& area_;
  const BrowseSpec& spec_;
  std::vector<uint32_t> rows_;
  std::vector<int> widths_;
  long cur_ = 0;  // among the rows shown
  int col_ = 0, left_ = 0;
  int width_ = 1, first_row_ = 0, page_ = 1;
  bool footer_ = false;
  Attr normal_ = 7, cursor_ = 7;
};

}  // namespace

std::optional<uint32_t> HBROWSE(Ui& ui, WorkArea& area, const BrowseSpec& spec) {
  if (!area.used() || spec.columns.empty()) return std::nullopt;
  return Browser(ui, area, spec).run();
}

}  // namespace vormel::screen
