// Golden page texts: a printout's pages as text kept under goldens/, compared line by line
// (the first line that differs is told with its place in the file), or rewritten when
// VORMEL_UPDATE_GOLDENS=1 (VORMEL_UPDATE_GOLDEN, the other golden tests' variable, too) — to
// be read line by line before they are committed.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vormel::print::testing {

inline std::string as_golden(const std::vector<std::vector<std::string>>& pages) {
  std::string out;
  for (size_t n = 0; n < pages.size(); ++n) {
    out += "======== page " + std::to_string(n + 1) + " ========\n";
    for (const std::string& line : pages[n]) out += line + "\n";
  }
  return out;
}

inline std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The pages as the golden file `name` of DECLARATION_GOLDENS_DIR keeps them.
inline void expect_golden(const std::string& name, const std::vector<std::vector<std::string>>& pages) {
  const std::string printed = as_golden(pages);
  const std::string path = std::string(DECLARATION_GOLDENS_DIR) + "/" + name;
  if (std::getenv("VORMEL_UPDATE_GOLDENS") || std::getenv("VORMEL_UPDATE_GOLDEN")) {
    std::ofstream out(path, std::ios::binary);
    out << printed;
    EXPECT_TRUE(out.flush()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden " << path << " (VORMEL_UPDATE_GOLDENS=1 writes it)";
  std::stringstream kept;
  kept << in.rdbuf();
  // A whole printout is too long to read in a failure: the first line that differs.
  const std::vector<std::string> want = text_lines(kept.str()), got = text_lines(printed);
  for (size_t n = 0; n < std::max(want.size(), got.size()); ++n) {
    const std::string w = n < want.size() ? want[n] : "(end of file)", g = n < got.size() ? got[n] : "(end)";
    if (w != g) {
      ADD_FAILURE() << path << ":" << n + 1 << "\n  kept:    " << w << "\n  printed: " << g;
      return;
    }
  }
}

}  // namespace vormel::print::testing
