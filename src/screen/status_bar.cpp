#include "screen/status_bar.h"

namespace vormel::screen {

std::string StatusBar::line(int width) const {
  std::string out, right;
  for (const StatusPart& p : parts)
    if (p.right) right += p.block ? p.block() : p.text;
  bool first = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const StatusPart& p = parts[i];
    if (p.right) continue;
    std::string t = p.block ? p.block() : p.text;
    if (p.width > 0) t.resize(static_cast<size_t>(p.width), ' ');
    if (!first) out += static_cast<char>(0xB3);  // │ between parts
    first = false;
    out += t;
    if (static_cast<int>(out.size()) >= width) break;
  }
  if (!right.empty()) {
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
