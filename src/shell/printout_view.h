// A printout read on the screen before it is printed: its pages one under the other, a line
// between pages, scrolled with the arrows and the page keys (wide pages to the sides too).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vormel::screen {
struct Ui;
}

namespace vormel::shell {

// The lines shown for the channel's bytes: each page's lines as printed, pages apart by a
// line of "─".
std::vector<std::string> printout_view_lines(std::string_view channel_bytes);

// Shows them until Enter (true: print it) or Esc (false: not printed).
bool show_printout_text(screen::Ui& ui, std::string_view channel_bytes);

}  // namespace vormel::shell
