// A status bar: text parts, each with a fixed text or a function giving it (redrawn by
// the one-second timer).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace vormel::screen {

struct StatusPart {
  std::string text;                    // CP850
  std::function<std::string()> block;  // when set, gives the text at every redraw
  int width = 0;                       // 0 = the text's length
  // Shown at the right end of the bar, where the other parts leave room for it (the
  // title of the window the bar belongs to).
  bool right = false;
};

struct StatusBar {
  std::vector<StatusPart> parts;
  void add(std::string text, int width = 0) { parts.push_back({std::move(text), {}, width}); }
  // The message line is the first part.
  void set_text(std::string text) {
    if (parts.empty()) add("");
    parts.front().text = std::move(text);
  }
  // The parts side by side, cut or padded to width; the right-hand parts after them at
  // the end when they fit.
  std::string line(int width) const { return fit(left(), right(), width); }
  // The parts side by side, however long, and the right-hand parts' text.
  std::string left() const;
  std::string right() const;
  // The bar of a given width from those two texts.
  static std::string fit(const std::string& left, const std::string& right, int width);
};

}  // namespace vormel::screen
