/*
 * Holds a letter's text as a vector of lines without line ends, with a cursor (line and column), a
 * scroll origin and a window size, and turns editor keys into edits and moves. After each handled
 * key or insert, follow clamps the cursor into the text and scrolls so that the cursor stays
 * inside the window. Typing past the width wraps at the last blank, and every edit sets `changed`,
 * which the editor clears after a save. text() joins the lines again with CRLF.
 */
#include "shell/letter_text.h"

#include <algorithm>

namespace vormel::shell {

using core::Key;

namespace {
constexpr int kTabSize = 4;
bool blank(char c) { return c == ' '; }
}  // namespace

// Lines end at CRLF, a lone CR or a lone LF: "a\r\nb\n" gives "a" and "b", and "a\n\nb" gives "a",
// "" and "b". An empty text gives one empty line, so the text always has at least one line.
LetterText::LetterText(std::string_view text, int width) : width_(std::max(width, 1)) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines_.emplace_back(text.substr(at));
      break;
    }
    lines_.emplace_back(text.substr(at, end - at));
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (at == text.size()) break;  // a last line end starts no other line
  }
}

// No line end follows the last line, so "a\r\nb" comes back unchanged, while a text that ended
// with a line end comes back without it.
std::string LetterText::text() const {
  std::string out;
  for (std::size_t n = 0; n < lines_.size(); ++n) {
    if (n > 0) out += "\r\n";
    out += lines_[n];
  }
  return out;
}

void LetterText::set_window(int rows, int columns) {
  // A window of at least one row and one column is kept, so follow's scrolling arithmetic always
  // has room.
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  follow();
}

void LetterText::follow() {
  line_ = std::clamp(line_, 0, last_line());
  column_ = std::clamp(column_, 0, length(line_));
  if (line_ < top_) top_ = line_;
  if (line_ >= top_ + rows_) top_ = line_ - rows_ + 1;
  if (column_ < left_) left_ = column_;
  if (column_ >= left_ + columns_) left_ = column_ - columns_ + 1;
}

bool LetterText::key(Key k) {
  const auto ctrl = [](char c) { return Key::ctrl(static_cast<unsigned char>(c)); };
  if (k.is_char()) {
    type(static_cast<char>(k.byte()));
  } else if (k == Key(Key::Up) || k == ctrl('E')) {
    // Up may take the line to -1, and follow then clamps it to 0. Moving to a shorter line clamps
    // the column to that line's length for good.
    --line_;
  } else if (k == Key(Key::Down) || k == ctrl('X')) {
    if (line_ < last_line()) ++line_;
  } else if (k == Key(Key::Left) || k == ctrl('S')) {
    if (column_ > 0) --column_;
    else if (line_ > 0) column_ = length(--line_);
  } else if (k == Key(Key::Right) || k == ctrl('D')) {
    if (column_ < length(line_)) ++column_;
    else if (line_ < last_line()) ++line_, column_ = 0;
  } else if (k == Key(Key::Left | Key::Ctrl) || k == ctrl('A')) {
    word_left();
  } else if (k == Key(Key::Right | Key::Ctrl) || k == ctrl('F')) {
    word_right();
  } else if (k == Key(Key::Home)) {
    column_ = 0;
  } else if (k == Key(Key::End)) {
    column_ = length(line_);
  } else if (k == Key(Key::Home | Key::Ctrl)) {
    line_ = top_, column_ = 0;
  } else if (k == Key(Key::End | Key::Ctrl)) {
    line_ = std::min(top_ + rows_ - 1, last_line()), column_ = length(line_);
  } else if (k == Key(Key::PgUp)) {
    // PgUp moves the line and the top together; follow then clamps the line. PgDn stops both at
    // the last line.
    line_ -= rows_, top_ = std::max(0, top_ - rows_);
  } else if (k == Key(Key::PgDn)) {
    line_ = std::min(line_ + rows_, last_line()), top_ = std::min(top_ + rows_, last_line());
  } else if (k == Key(Key::PgUp | Key::Ctrl)) {
    line_ = 0, column_ = 0;
  } else if (k == Key(Key::PgDn | Key::Ctrl)) {
    line_ = last_line(), column_ = length(line_);
  } else if (k == Key(Key::Enter)) {
    enter();
  } else if (k == Key(Key::Del)) {
    erase();
  } else if (k == Key(Key::Backspace)) {
    backspace();
  } else if (k == Key(Key::Tab)) {
    // A tab adds blanks up to the next multiple of 4: at column 6 that is 2 blanks, ending at 8.
    // In overwrite mode the blanks replace text.
    insert(std::string(static_cast<std::size_t>(kTabSize - column_ % kTabSize), ' '));
  } else if (k == ctrl('Y')) {
    erase_line();
  } else if (k == ctrl('T')) {
    erase_word();
  } else if (k == Key(Key::Ins) || k == Key::alt('I')) {
    insert_mode = !insert_mode;
  } else {
    // An unhandled key returns false without calling follow, and the editor rings the bell.
    return false;
  }
  follow();
  return true;
}

void LetterText::insert(std::string_view text) {
  for (char c : text) type(c);
  follow();
}

void LetterText::type(char c) {
  std::string& l = current();
  const auto at = static_cast<std::size_t>(column_);
  // In overwrite mode at the end of the line, the byte is appended, just as in insert mode.
  if (insert_mode || at >= l.size())
    l.insert(at, 1, c);
  else
    l[at] = c;
  ++column_;
  changed = true;
  if (length(line_) > width_) wrap();
}

// The line grew past the width: from its last blank within the width on, it goes down to
// a line of its own; a line without such a blank (one long word) stays as it is.
void LetterText::wrap() {
  std::string& l = current();
  // This finds the last blank at index width or before. With width 10 and "hello world" (11 bytes)
  // it is at 5, so "world" moves down to a new line; a cursor at 11 becomes 11 - 6 = 5 on that
  // line. Only one line is split, and the moved part is not joined to the line below it.
  const std::size_t blank_at = l.rfind(' ', static_cast<std::size_t>(width_));
  if (blank_at == std::string::npos || blank_at == 0) return;
  std::string rest = l.substr(blank_at + 1);
  l.erase(blank_at);
  lines_.insert(lines_.begin() + line_ + 1, rest);
  if (column_ > static_cast<int>(blank_at)) {
    column_ -= static_cast<int>(blank_at) + 1;
    ++line_;
  }
}

void LetterText::enter() {
  if (!insert_mode) {
    // Overwriting, Return only goes to the start of the next line (made when there is none).
    if (line_ == last_line()) lines_.emplace_back(), changed = true;
    ++line_, column_ = 0;
    return;
  }
  std::string& l = current();
  // In insert mode, Return splits the line at the cursor and the rest starts the next line.
  std::string rest = l.substr(static_cast<std::size_t>(column_));
  l.erase(static_cast<std::size_t>(column_));
  lines_.insert(lines_.begin() + line_ + 1, rest);
  ++line_, column_ = 0;
  changed = true;
}

void LetterText::backspace() {
  if (column_ > 0) {
    current().erase(static_cast<std::size_t>(--column_), 1);
  } else if (line_ > 0) {
    // Backspace at column 0 joins this line to the end of the previous one and puts the cursor
    // where they meet. No wrap follows, so the joined line may be longer than the width.
    column_ = length(line_ - 1);
    lines_[static_cast<std::size_t>(line_ - 1)] += current();
    lines_.erase(lines_.begin() + line_--);
  } else {
    return;
  }
  changed = true;
}

void LetterText::erase() {
  if (column_ < length(line_)) {
    current().erase(static_cast<std::size_t>(column_), 1);
  } else if (line_ < last_line()) {
    // Delete at the end of a line pulls the next line up onto this one.
    current() += lines_[static_cast<std::size_t>(line_ + 1)];
    lines_.erase(lines_.begin() + line_ + 1);
  } else {
    return;
  }
  changed = true;
}

void LetterText::erase_line() {
  // The only line is emptied, not removed. Removing the last of several lines leaves line_ past
  // the end, and follow moves it up.
  if (lines_.size() == 1) {
    if (lines_[0].empty()) return;
    lines_[0].clear();
  } else {
    lines_.erase(lines_.begin() + line_);
  }
  column_ = 0;
  changed = true;
  follow();
}

// Ctrl-T: the word right of the cursor and the blanks after it.
void LetterText::erase_word() {
  std::string& l = current();
  auto end = static_cast<std::size_t>(column_);
  while (end < l.size() && !blank(l[end])) ++end;
  while (end < l.size() && blank(l[end])) ++end;
  // Nothing to erase means the text is not marked changed.
  if (end == static_cast<std::size_t>(column_)) return;
  l.erase(static_cast<std::size_t>(column_), end - static_cast<std::size_t>(column_));
  changed = true;
}

void LetterText::word_left() {
  // At column 0, the cursor moves to the end of the previous line; otherwise it skips blanks to
  // the left and then the word before them.
  if (column_ == 0) {
    if (line_ > 0) column_ = length(--line_);
    return;
  }
  const std::string& l = current();
  int at = column_;
  while (at > 0 && blank(l[static_cast<std::size_t>(at - 1)])) --at;
  while (at > 0 && !blank(l[static_cast<std::size_t>(at - 1)])) --at;
  column_ = at;
}

void LetterText::word_right() {
  const std::string& l = current();
  if (column_ >= length(line_)) {
    if (line_ < last_line()) ++line_, column_ = 0;
    return;
  }
  auto at = static_cast<std::size_t>(column_);
  while (at < l.size() && !blank(l[at])) ++at;
  while (at < l.size() && blank(l[at])) ++at;
  column_ = static_cast<int>(at);
}

bool LetterText::find(std::string_view pattern, bool again) {
  if (pattern.empty()) return false;
  // A new search can match at the cursor itself. Later lines are searched from column 0. The
  // search only goes forward and does not wrap to the start; when nothing is found, the cursor
  // stays where it was.
  auto from = static_cast<std::size_t>(column_) + (again ? 1 : 0);
  for (int n = line_; n <= last_line(); ++n, from = 0) {
    const std::string& l = lines_[static_cast<std::size_t>(n)];
    if (from > l.size()) continue;
    const std::size_t at = l.find(pattern, from);
    if (at == std::string::npos) continue;
    line_ = n;
    column_ = static_cast<int>(at);
    follow();
    return true;
  }
  return false;
}

}  // namespace vormel::shell
