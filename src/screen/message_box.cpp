/*
 * Builds text-mode message boxes. wrap_text breaks long lines at blanks, and the split helpers
 * turn a caller's text into lines. MSGALERT wraps those lines and lays out a centred box with up
 * to 16 visible text rows and one or more rows of buttons. It opens the box as a console dialog
 * with hot keys suspended and returns what Console::activate gives. LMSGBOX and LMSGYN are
 * MSGALERT with fixed buttons and colour.
 */
#include "screen/message_box.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/text.h"

namespace vormel::screen {

using core::Key;
using namespace core::literals;

// Width 0 is treated as 1, so every pass takes at least one character. Example: "aa bbb cc" at
// width 5 gives "aa", then "bbb", then "cc".
std::vector<std::string> wrap_text(std::string_view line, size_t width) {
  width = std::max<size_t>(width, 1);
  std::vector<std::string> out;
  while (line.size() > width) {
    // The last blank that ends a line of words within the width; none: the word breaks.
    size_t cut = line.rfind(' ', width);
    // A blank that only belongs to leading spaces is no word break, so such a line is cut hard at
    // `width`.
    const bool words = cut != std::string_view::npos && line.find_first_not_of(' ') < cut;
    size_t take = words ? cut : width;
    std::string_view piece = line.substr(0, take);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    out.emplace_back(piece);
    line.remove_prefix(take);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  // An empty input still gives one empty line.
  if (!line.empty() || out.empty()) out.emplace_back(line);
  return out;
}

// There is always at least one element, and ";" next to ";" gives an empty line: "a;;b" becomes
// "a", "", "b".
std::vector<std::string> split_semicolons(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ';') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// Carriage returns are dropped, so CRLF text splits as LF text. Trailing empty lines are removed,
// but one line always stays.
std::vector<std::string> split_lines_drop_semicolons(const std::string& text) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ';') continue;
    if (c == '\r') continue;
    if (c == '\n') { out.emplace_back(); continue; }
    out.back() += c;
  }
  while (out.size() > 1 && out.back().empty()) out.pop_back();
  return out;
}

int MSGALERT(Console& con, const std::vector<std::string>& given, const std::vector<std::string>& buttons,
             const std::string& colour, const std::string& title, bool exit_esc) {
  constexpr int kScreenWidth = 80, kLastRow = Grid::kRows - 1, kMaxLines = 16;
  // The widest box leaves two columns each side; a longer line goes on over the next rows.
  std::vector<std::string> lines;
  for (const auto& l : given)
    for (auto& piece : wrap_text(l, size_t(kScreenWidth - 4))) lines.push_back(std::move(piece));
  std::vector<Button> faces;
  for (const auto& b : buttons) faces.push_back(Button{0, 0, b, 0, true, {}});
  int widest = static_cast<int>(title.size());
  for (const auto& l : lines) widest = std::max(widest, static_cast<int>(l.size()));
  int buttons_width = 0;
  for (const auto& f : faces) buttons_width += f.width() + 1;
  // The width is set by the widest of the title, the text lines and the whole button row, plus 3,
  // and is capped at 76.
  const int width = std::min(std::max(widest, buttons_width) + 3, kScreenWidth - 4);
  const int shown = std::min(static_cast<int>(lines.size()), kMaxLines);
  const int height = shown + 3;
  const int top = std::max(1, kLastRow / 2 - height / 2 - 1);  // the caption sits on the row above
  const int left = kScreenWidth / 2 - width / 2 - 1;
  int bottom = top + height;
  const int right = left + width + 1;

  // Buttons on the row above the bottom, centred; those that do not fit go two rows lower.
  std::vector<std::vector<size_t>> rows(1);
  int used = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    const int w = faces[i].width() + 1;
    if (used > 0 && used + w > right - left - 1) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += w;
  }
  // Each extra button row makes the box two rows taller.
  bottom += 2 * (static_cast<int>(rows.size()) - 1);
  int button_row = top + height - 1;
  for (const auto& r : rows) {
    int total = -1;
    for (size_t i : r) total += faces[i].width() + 1;
    int col = std::max(left + 1, left + (right - left + 1 - total) / 2);
    for (size_t i : r) {
      faces[i].row = button_row;
      faces[i].col = col;
      col += faces[i].width() + 1;
    }
    button_row += 2;
  }

  con.suspend_hot_keys(true);
  // The destructor brings hot keys back and closes the dialog on every return path. It is declared
  // only after show_dialog, so it never closes a dialog that was not opened.
  struct Resume {
    Console& c;
    ~Resume() { c.suspend_hot_keys(false); c.close_dialog(); }
  };
  Dialog& d = con.show_dialog(Rect{top, left, bottom, right}, title);
  Resume resume{con};
  d.colour = colour;
  d.exit_esc = exit_esc;
  for (auto& f : faces) d.add_button(f.row, f.col, f.caption);
  // The computed positions are written onto the dialog's buttons by index, which relies on
  // add_button appending them in order.
  for (size_t i = 0; i < faces.size(); ++i) d.buttons[i].row = faces[i].row, d.buttons[i].col = faces[i].col;
  con.draw_dialog(d);

  const Attr text_attr = attr_of(colour);
  int first = 0;
  auto draw_text = [&] {
    for (int i = 0; i < shown; ++i) {
      size_t li = static_cast<size_t>(first + i);
      std::string l = li < lines.size() ? lines[li] : std::string();
      con.grid().write(top + 1 + i, left + 1, core::pad_right(l, static_cast<size_t>(right - left - 1)), text_attr);
    }
  };
  // The last first-line that still fills the view: with 20 lines and 16 shown, it is 4.
  const int max_first = std::max(0, static_cast<int>(lines.size()) - shown);
  draw_text();
  // Up/Down and PgUp/PgDn scroll the text; the buttons take every other key.
  return con.activate(d, [&](const Key& k) {
    if (k == Key(Key::Up) || k == Key(Key::PgUp)) first = std::max(0, first - (k == Key(Key::Up) ? 1 : shown));
    else if (k == Key(Key::Down) || k == Key(Key::PgDn)) first = std::min(max_first, first + (k == Key(Key::Down) ? 1 : shown));
    else return false;
    draw_text();
    return true;
  });
}

void LMSGBOX(Console& con, const std::string& text, const std::string& title) {
  MSGALERT(con, split_lines_drop_semicolons(text), {"OK"}, "N/W", title, true);
}

bool LMSGYN(Console& con, const std::string& text, const std::string& title) {
  // The first button is number 1, so only "&Sim" answers true, and Esc, which gives 0, answers
  // false.
  return MSGALERT(con, split_lines_drop_semicolons(text), {"&Sim", std::string("&Não"_cp)}, "N/W",
                  title, true) == 1;
}

}  // namespace vormel::screen
