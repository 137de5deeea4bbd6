/*
 * Draws the menu bar and its pull-down boxes into a Frame, and runs the loop of an open bar.
 * MenuBarRunner keeps a stack of Levels (levels_), one per open box, each pointing at the item
 * vector it shows, with its selected index, position and width. open_pad replaces the whole stack
 * with a pad's pull-down, and open_sub pushes a submenu box on top. run installs paint as a
 * console painter, reads keys and mouse events until an item is picked or the bar is left,
 * restores the status line, and only after the bar is gone runs the picked item's action. A pad
 * that is a command leaves the stack empty.
 */
#include "screen/menu_bar.h"

#include <algorithm>

#include "core/cp850.h"
#include "screen/console.h"

namespace vormel::screen {

using core::Key;

namespace {

// Attributes for the bar, a hot letter, the selected item, the selected item's hot letter, and
// disabled items, shared by draw_menu_bar and paint.
constexpr Attr kBar = 0x70, kHot = 0x74, kSel = 0x1F, kSelHot = 0x1E, kOff = 0x78;

// Inner width of a box: the longest label, plus a blank and the shortcut, plus two for the tail
// paint writes after a submenu. For example, "Open" with shortcut "F3" gives 4+2+2=8, and the
// result is 8+2=10.
int level_width(const std::vector<MenuItem>& items) {
  int w = 0;
  for (const auto& it : items) {
    int lw = static_cast<int>(it.label().size());
    if (!it.shortcut.empty()) lw += 2 + static_cast<int>(it.shortcut.size());
    if (it.is_submenu) lw += 2;
    w = std::max(w, lw);
  }
  return w + 2;  // one blank each side
}

// Rows inside a box: one per item plus one per separator line. A separator after the last item is
// not drawn by paint, so it is not counted. For example, three items with separators after the
// first and the last give 3+2-1=4.
int level_height(const std::vector<MenuItem>& items) {
  int h = 0;
  for (const auto& it : items) h += 1 + (it.separator_after ? 1 : 0);
  if (!items.empty() && items.back().separator_after) --h;
  return h;
}

// The hot letter's cell is recoloured after the whole label is written. The column check keeps the
// index inside the cells array when a label runs off the right edge.
void write_label(Frame& f, int row, int col, const MenuItem& it, Attr attr, Attr hot_attr) {
  std::string label = it.label();
  f.write(row, col, label, attr);
  int hot = it.hot_index();
  if (hot >= 0 && col + hot < Frame::kCols) f.cells[row][col + hot].attr = hot_attr;
}

bool is_function_key(const Key& k) { return k.base() >= Key::F1 && k.base() <= Key::F12; }

}  // namespace

// Each pad takes its label plus one blank on each side, and the first starts at column 1. With
// labels "File" and "Edit", pad 1 starts at 1+4+2=7. A pad index past the end gives the column
// just after the last pad.
int menu_pad_column(const Menu& menu, int pad) {
  int col = 1;
  for (int i = 0; i < pad && i < static_cast<int>(menu.pads().size()); ++i)
    col += static_cast<int>(menu.pads()[static_cast<size_t>(i)].label().size()) + 2;
  return col;
}

// The inverse of menu_pad_column. It gives -1 for column 0 and for any column past the last pad.
int menu_pad_at(const Menu& menu, int col) {
  for (size_t i = 0; i < menu.pads().size(); ++i) {
    int start = menu_pad_column(menu, static_cast<int>(i));
    int end = start + static_cast<int>(menu.pads()[i].label().size()) + 2;
    if (col >= start && col < end) return static_cast<int>(i);
  }
  return -1;
}

// Row 0 is blanked first, so pads from a longer previous menu do not linger. The open pad is
// always drawn selected, even when disabled. `inactive` dims every other pad, hot letters
// included.
void draw_menu_bar(Frame& f, const Menu& menu, bool inactive, int open_pad) {
  f.write(0, 0, std::string(Frame::kCols, ' '), kBar);
  for (size_t i = 0; i < menu.pads().size(); ++i) {
    const MenuItem& pad = menu.pads()[i];
    const int col = menu_pad_column(menu, static_cast<int>(i));
    const bool open = static_cast<int>(i) == open_pad;
    const Attr a = open ? kSel : ((inactive || !pad.enabled) ? kOff : kBar);
    f.write(0, col, " ", a);
    write_label(f, 0, col + 1, pad, a, open ? kSelHot : (inactive ? kOff : kHot));
    f.write(0, col + 1 + static_cast<int>(pad.label().size()), " ", a);
  }
}

// The box's top border sits on row 1, under the bar, and lines up with the pad. It is moved left
// so its width plus both border columns stay inside the frame.
void MenuBarRunner::open_pad(int pad) {
  pad_ = pad;
  levels_.clear();
  MenuItem& p = menu_.pads()[static_cast<size_t>(pad)];
  if (!p.is_submenu) return;
  Level lv{&p.items, 0, 1, menu_pad_column(menu_, pad), level_width(p.items)};
  lv.col = std::min(lv.col, Frame::kCols - lv.width - 2);
  levels_.push_back(lv);
}

// The submenu's top border goes one row above the parent's selected item, so its first item lines
// up with it. The box sits to the right of the parent box, moves to the parent's left side when it
// would overflow, and is moved up when its bottom would run off, though never onto the bar row.
void MenuBarRunner::open_sub(MenuItem& item) {
  const Level& parent = levels_.back();
  Level lv{&item.items, 0, item_row(parent, parent.selected) - 1, parent.col + parent.width + 2,
           level_width(item.items)};
  if (lv.col + lv.width + 2 > Frame::kCols) lv.col = std::max(0, parent.col - lv.width - 2);
  const int h = level_height(item.items) + 2;
  if (lv.row + h > Frame::kRows) lv.row = std::max(1, Frame::kRows - h);
  levels_.push_back(lv);
}

// The first item sits right under the top border, and every separator before `index` pushes it one
// row further down.
int MenuBarRunner::item_row(const Level& lv, int index) const {
  int row = lv.row + 1;
  for (int i = 0; i < index; ++i) row += 1 + ((*lv.items)[static_cast<size_t>(i)].separator_after ? 1 : 0);
  return row;
}

// Gives -1 for the border rows and the separator rows.
int MenuBarRunner::item_at(const Level& lv, int row) const {
  for (int i = 0; i < static_cast<int>(lv.items->size()); ++i)
    if (item_row(lv, i) == row) return i;
  return -1;
}

// Boxes are drawn in stack order, so each submenu covers the box it came from.
void MenuBarRunner::paint(Frame& f) const {
  draw_menu_bar(f, menu_, false, pad_);
  for (const Level& lv : levels_) {
    const auto& items = *lv.items;
    const int right = lv.col + lv.width + 1;
    // The box: ┌─┐ │ │ ├─┤ └─┘ in CP850.
    f.write(lv.row, lv.col, "\xDA" + std::string(static_cast<size_t>(lv.width), '\xC4') + "\xBF", kBar);
    int row = lv.row + 1;
    for (size_t i = 0; i < items.size(); ++i) {
      const MenuItem& it = items[i];
      const bool sel = static_cast<int>(i) == lv.selected;
      const Attr a = sel ? kSel : (it.enabled ? kBar : kOff);
      f.write(row, lv.col, "\xB3", kBar);
      f.write(row, lv.col + 1, std::string(static_cast<size_t>(lv.width), ' '), a);
      write_label(f, row, lv.col + 2, it, a, it.enabled ? (sel ? kSelHot : kHot) : a);
      std::string tail = it.shortcut + (it.is_submenu ? std::string(" \xAF") : std::string());
      f.write(row, right - 1 - static_cast<int>(tail.size()), tail, a);
      f.write(row, right, "\xB3", kBar);
      ++row;
      // Matches level_height: a separator after the last item is not drawn.
      if (it.separator_after && i + 1 < items.size()) {
        f.write(row, lv.col, "\xC3" + std::string(static_cast<size_t>(lv.width), '\xC4') + "\xB4", kBar);
        ++row;
      }
    }
    f.write(row, lv.col, "\xC0" + std::string(static_cast<size_t>(lv.width), '\xC4') + "\xD9", kBar);
  }
}

// Wraps around and does not skip disabled items. With 3 items, selected 0 and delta -1: (0-1+3)%3
// = 2.
void MenuBarRunner::move(int delta) {
  Level& lv = levels_.back();
  const int n = static_cast<int>(lv.items->size());
  if (n == 0) return;
  lv.selected = (lv.selected + delta + n) % n;
}

// A submenu opens only when enabled and not empty. Either way it gives nullptr, so run keeps
// looping. Any other item is returned even when disabled; run checks `enabled` before running it.
MenuItem* MenuBarRunner::choose(MenuItem& item) {
  if (item.is_submenu) {
    if (item.enabled && !item.items.empty()) open_sub(item);
    return nullptr;
  }
  return &item;
}

void MenuBarRunner::run(int pad) {
  if (menu_.pads().empty()) return;
  open_pad(pad);
  MenuItem* picked = nullptr;
  // A command pad counts as picked at once, so the loop is skipped and its action runs straight
  // away.
  if (levels_.empty()) picked = &menu_.pads()[static_cast<size_t>(pad)];  // a pad that is a command

  // show_message overwrites the status line while the bar is open, so it is put back after the
  // loop.
  const std::string saved_status = con_.status_message();
  {
  // The painter is popped by PopPainter's destructor when the inner block ends, on any exit, so
  // the bar is gone from the screen before the action runs.
  con_.push_painter([this](Frame& f) { paint(f); });
  struct PopPainter {
    Console& c;
    ~PopPainter() { c.pop_painter(); }
  } pop{con_};

  auto show_message = [&] {
    if (levels_.empty()) return;
    const Level& lv = levels_.back();
    if (lv.selected < static_cast<int>(lv.items->size())) {
      const std::string& m = (*lv.items)[static_cast<size_t>(lv.selected)].message;
      if (!m.empty()) con_.status_text(m);
    }
  };

  while (!picked) {
    show_message();
    Key k = con_.wait_key();
    const int npads = static_cast<int>(menu_.pads().size());
    // Esc only closes the innermost submenu, and leaves the bar from the first level.
    if (k == Key(Key::Esc)) {
      if (levels_.size() > 1) {
        levels_.pop_back();
        continue;
      }
      break;
    }
    if (k == con_.bar_key) break;  // the key that opens the bar shuts it
    if (k == Key(Key::Left)) {
      if (levels_.size() > 1) levels_.pop_back();
      else open_pad((pad_ + npads - 1) % npads);
      continue;
    }
    if (k == Key(Key::Right)) {
      if (!levels_.empty()) {
        MenuItem& it = (*levels_.back().items)[static_cast<size_t>(levels_.back().selected)];
        if (it.is_submenu && it.enabled && !it.items.empty()) {
          open_sub(it);
          continue;
        }
      }
      open_pad((pad_ + 1) % npads);
      continue;
    }
    if (int p = menu_.pad_for(k); p >= 0) {  // another pad by its letter; a command pad runs
      open_pad(p);
      if (levels_.empty()) picked = &menu_.pads()[static_cast<size_t>(p)];
      continue;
    }
    // push_key puts the key back for the next read, so the caller gets it once the bar is shut.
    if (is_function_key(k) || con_.has_key(k)) {
      // The window's own keys (a function key, a hot key) work with the bar open too: it
      // shuts and the key acts as it would have with the bar shut.
      con_.push_key(k);
      break;
    }
    // With no box open, only Enter or Down run the pad, and other keys are ignored.
    if (levels_.empty()) {  // a command pad highlighted: Enter runs it
      if (k == Key(Key::Enter) || k == Key(Key::Down)) picked = &menu_.pads()[static_cast<size_t>(pad_)];
      continue;
    }
    if (k == Key(Key::Down)) { move(1); continue; }
    if (k == Key(Key::Up)) { move(-1); continue; }
    if (k == Key(Key::Home)) { levels_.back().selected = 0; continue; }
    if (k == Key(Key::End)) { levels_.back().selected = static_cast<int>(levels_.back().items->size()) - 1; continue; }
    if (k == Key(Key::Enter)) {
      Level& lv = levels_.back();
      if (lv.items->empty()) continue;
      picked = choose((*lv.items)[static_cast<size_t>(lv.selected)]);
      continue;
    }
    // A click on row 0 switches pads. A click outside every pad closes the bar.
    if (k.is_mouse()) {
      if (k.row == 0) {
        int p = menu_pad_at(menu_, k.col);
        if (p < 0) break;
        if (p == pad_ && levels_.size() <= 1) break;  // a click on the open pad closes it
        open_pad(p);
        if (levels_.empty()) picked = &menu_.pads()[static_cast<size_t>(p)];
        continue;
      }
      bool hit = false;
      // Boxes are searched from the innermost out, and only their inner columns count. A click on
      // a parent box's item closes the deeper boxes through resize.
      for (size_t li = levels_.size(); li-- > 0;) {
        Level& lv = levels_[li];
        if (k.col <= lv.col || k.col > lv.col + lv.width) continue;
        int idx = item_at(lv, k.row);
        if (idx < 0) continue;
        levels_.resize(li + 1);
        levels_.back().selected = idx;
        picked = choose((*lv.items)[static_cast<size_t>(idx)]);
        hit = true;
        break;
      }
      if (!hit) break;  // a click outside closes the menu
      continue;
    }
    if (k.is_char()) {
      const unsigned char c = core::cp850::upper(k.byte());
      Level& lv = levels_.back();
      // The marked hot letter; an item without one answers to its first letter.
      auto first_letter = [](const MenuItem& it) -> unsigned char {
        std::string l = it.label();
        size_t p = l.find_first_not_of(' ');
        return p == std::string::npos ? 0 : core::cp850::upper(static_cast<unsigned char>(l[p]));
      };
      // Enabled items with a marked hot letter are matched first. Only when none matches does the
      // second pass try the first non-blank letter of items with no marked letter.
      int found = -1;
      for (size_t i = 0; i < lv.items->size() && found < 0; ++i)
        if ((*lv.items)[i].enabled && (*lv.items)[i].hot_letter() == c) found = static_cast<int>(i);
      for (size_t i = 0; i < lv.items->size() && found < 0; ++i) {
        const MenuItem& it = (*lv.items)[i];
        if (it.enabled && it.hot_index() < 0 && first_letter(it) == c) found = static_cast<int>(i);
      }
      if (found >= 0) {
        lv.selected = found;
        picked = choose((*lv.items)[static_cast<size_t>(found)]);
      }
    }
  }
  }
  con_.status_text(saved_status);
  // The menu has closed before the command runs, as a native menu does.
  if (picked && picked->enabled && !picked->is_submenu && picked->action) {
    auto action = picked->action;  // the command may rebuild the menu it came from
    action();
  }
}

}  // namespace vormel::screen
