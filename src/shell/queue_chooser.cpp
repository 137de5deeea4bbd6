/*
 * Shows the print service's queue names as a centred menu window and returns the one picked. The
 * window's width follows the longest name shown, from 20 to 60 columns.
 */
#include "shell/queue_chooser.h"

#include <algorithm>

#include "core/text.h"
#include "screen/colour.h"
#include "screen/ui.h"

namespace vormel::shell {

namespace {
constexpr int kWindow = 32;
constexpr int kMostShown = 18;
constexpr size_t kWidest = 60;
}  // namespace

std::optional<std::string> choose_queue(screen::Ui& ui, const std::vector<std::string>& queues,
                                        const std::string& current) {
  if (queues.empty()) return std::nullopt;
  const int shown = std::min<int>(static_cast<int>(queues.size()), kMostShown);
  size_t width = 20;
  // Two columns are added for the leading blank and one after the name, so a 25-character name
  // gives width 27.
  for (int i = 0; i < shown; ++i) width = std::max(width, queues[size_t(i)].size() + 2);
  width = std::min(width, kWidest);
  const int top = 3, left = (80 - static_cast<int>(width)) / 2;
  const screen::Rect place{top, left, top + shown - 1, left + static_cast<int>(width) - 1};
  screen::Console& con = ui.con;
  screen::open_window_dialog(ui, kWindow, place, "Impressoras");
  std::string text;
  int start = 1;
  for (int i = 0; i < shown; ++i) {
    text += core::pad_right(" " + queues[size_t(i)], width);
    // ESC_OPCAO counts from 1, so the cursor starts at i + 1; when current is not among those
    // shown, it starts on the first.
    if (queues[size_t(i)] == current) start = i + 1;
  }
  screen::ESCRJAN(ui, kWindow, text);
  ui.POSVER = start;
  ui.OPCOES.clear();
  const int chosen = screen::ESC_OPCAO(ui, kWindow, shown, 1, static_cast<int>(width));
  screen::FECHAJAN(ui, kWindow);
  con.close_dialog();
  // A result below 1 means the menu was left without a choice.
  if (chosen < 1) return std::nullopt;
  return queues[size_t(chosen - 1)];
}

}  // namespace vormel::shell
