/*
 * Builds the status bar's text: left() joins the parts not marked right, each padded or cut to its
 * fixed width and split by a separator byte. right() joins the right-hand parts, and fit() lays
 * both into one line of exactly the given width.
 */
#include "screen/status_bar.h"

namespace vormel::screen {

std::string StatusBar::left() const {
  std::string out;
  bool first = true;
  for (const StatusPart& p : parts) {
    if (p.right) continue;
    std::string t = p.block ? p.block() : p.text;
    if (p.width > 0) t.resize(static_cast<size_t>(p.width), ' ');
    if (!first) out += static_cast<char>(0xB3);  // │ between parts
    first = false;
    out += t;
  }
  return out;
}

std::string StatusBar::right() const {
  std::string out;
  for (const StatusPart& p : parts)
    if (p.right) out += p.block ? p.block() : p.text;
  return out;
}

std::string StatusBar::fit(const std::string& left, const std::string& right, int width) {
  std::string out = left;
  if (!right.empty()) {
    // used is left's length without trailing blanks, so right goes in only when a blank still
    // separates them. Example: left "Ok   ", right "ab", width 10: used 2, 2+1+2 <= 10, so the
    // result is "Ok" padded to 8, then "ab".
    const size_t used = out.find_last_not_of(' ') == std::string::npos ? 0 : out.find_last_not_of(' ') + 1;
    if (used + 1 + right.size() <= static_cast<size_t>(width)) {
      out.resize(static_cast<size_t>(width) - right.size(), ' ');
      out += right;
    }
  }
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

}  // namespace vormel::screen
