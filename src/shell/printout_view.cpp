/*
 * Turns the bytes written to a print channel into screen lines and lets the user scroll them
 * before deciding whether to print. printout_view_lines joins the pages from printed_text into one
 * list, with a rule between pages. show_printout_text keeps a top row and a left column inside the
 * text's extent and redraws the window from them after each key.
 */
#include "shell/printout_view.h"

#include <algorithm>

#include "core/cp850_literal.h"
#include "core/keys.h"
#include "core/text.h"
#include "print/printed_pages.h"
#include "screen/colour.h"
#include "screen/ui.h"

namespace vormel::shell {

using core::Key;
using namespace core::literals;

namespace {
constexpr screen::Rect kPlace{1, 0, 23, 79};
// Rows 1 to 23 and columns 0 to 79 give 23 rows by 80 columns.
constexpr int kRows = kPlace.bottom - kPlace.top + 1;
constexpr int kCols = kPlace.right - kPlace.left + 1;
constexpr unsigned char kRule = 0xC4;  // "─"
}  // namespace

std::vector<std::string> printout_view_lines(std::string_view channel_bytes) {
  std::vector<std::string> lines;
  const auto pages = print::printed_text(channel_bytes);
  for (size_t p = 0; p < pages.size(); ++p) {
    // The rule is kCols wide so it fills the window; none is added before the first page or after
    // the last.
    if (p > 0) lines.emplace_back(kCols, static_cast<char>(kRule));
    for (const std::string& line : pages[p]) lines.push_back(line);
  }
  return lines;
}

bool show_printout_text(screen::Ui& ui, std::string_view channel_bytes) {
  const std::vector<std::string> lines = printout_view_lines(channel_bytes);
  size_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.size());
  // last_top puts the last line on the window's bottom row: 50 lines give 27, and any text of 23
  // lines or fewer gives 0, so there is no vertical scroll.
  const int last_top = std::max(0, static_cast<int>(lines.size()) - kRows);
  const int last_left = std::max(0, static_cast<int>(widest) - kCols);

  screen::Console& con = ui.con;
  screen::Dialog& dialog = con.show_dialog(kPlace, "Texto a ser impresso");
  dialog.colour = screen::ACHACOR(ui.colours.COR_TEL1);
  dialog.status.emplace();
  dialog.status->add(std::string("Enter imprime, Esc não imprime; setas e PgUp/PgDn movem o texto"_cp));
  con.draw_dialog(dialog);
  const screen::Attr attr = screen::attr_of(dialog.colour);
  int top = 0, left = 0;
  bool print = false;
  for (;;) {
    for (int r = 0; r < kRows; ++r) {
      const size_t at = static_cast<size_t>(top + r);
      // Rows past the end, and lines no longer than the left offset, are drawn blank; padding
      // overwrites what the previous position left.
      const std::string line = at < lines.size() && lines[at].size() > size_t(left) ? lines[at].substr(size_t(left)) : "";
      con.grid().write(kPlace.top + r, kPlace.left, core::pad_right(line, kCols), attr);
    }
    const Key k = con.wait_key();
    if (k == Key(Key::Esc) || k == Key(Key::Enter)) {
      print = k == Key(Key::Enter);
      break;
    }
    switch (k.code) {
      case Key::Up: --top; break;
      case Key::Down: ++top; break;
      case Key::PgUp: top -= kRows; break;
      case Key::PgDn: top += kRows; break;
      // Home resets both offsets; End only moves to the last rows and keeps the left offset.
      case Key::Home: top = 0, left = 0; break;
      case Key::End: top = last_top; break;
      case Key::Left: left -= 10; break;
      case Key::Right: left += 10; break;
      default: break;
    }
    // Clamping after every key stops scrolling at the text's edges, so the redraw never starts
    // outside it.
    top = std::clamp(top, 0, last_top);
    left = std::clamp(left, 0, last_left);
  }
  con.close_dialog();
  return print;
}

}  // namespace vormel::shell
