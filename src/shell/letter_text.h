// The text of the letter editor, without a screen: its lines, the cursor, insert or overwrite,
// the part shown in the window, and what each editing key does to them. Lines are the text's
// own (CR LF apart on disk); typing past the text width carries the last word down to a new
// line, so that what is seen is what prints at that width, and a field marker, having no
// blank in it, is never cut.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"

namespace vormel::shell {

class LetterText {
 public:
  explicit LetterText(std::string_view text = {}, int width = 80);

  // The text with CR LF between lines (no line end after the last).
  std::string text() const;
  const std::vector<std::string>& lines() const { return lines_; }
  int line() const { return line_; }      // from 0
  int column() const { return column_; }  // from 0
  int width() const { return width_; }
  void set_width(int width) { width_ = std::max(width, 1); }

  bool insert_mode = true;
  bool changed = false;

  // The window: how many lines it shows, and its first line and first column as they follow
  // the cursor.
  void set_window(int rows, int columns);
  int top() const { return top_; }
  int left() const { return left_; }

  // An editing key; false when the key is not one of the editor's.
  bool key(core::Key k);
  // Text typed or inserted at the cursor (a field marker), as if typed.
  void insert(std::string_view text);
  // Searches `pattern` from the cursor on (one character after it when `again`), exactly;
  // found: the cursor at its first character.
  bool find(std::string_view pattern, bool again);

 private:
  void type(char c);
  void enter();
  void backspace();
  void erase();
  void erase_line();
  void erase_word();
  void word_left();
  void word_right();
  void wrap();
  void follow();
  std::string& current() { return lines_[static_cast<std::size_t>(line_)]; }
  int length(int line) const { return static_cast<int>(lines_[static_cast<std::size_t>(line)].size()); }
  int last_line() const { return static_cast<int>(lines_.size()) - 1; }

  std::vector<std::string> lines_;
  int line_ = 0, column_ = 0;
  int width_;
  int rows_ = 20, columns_ = 78, top_ = 0, left_ = 0;
};

}  // namespace vormel::shell
