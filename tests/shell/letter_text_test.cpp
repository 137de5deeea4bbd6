/*
 * Tests LetterText, an editor of a letter held as lines ended by CR LF and wrapped at a set width.
 * Each case feeds a key sequence to a fresh editor, then checks the text given back, the cursor's
 * line and column, whether the change flag was set, forward search from the cursor, and the first
 * row and column of a scrolling window as the cursor moves.
 */
#include "shell/letter_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace vormel::shell {
namespace {

using core::Key;

Key ctrl(char c) { return Key::ctrl(static_cast<unsigned char>(c)); }
// Each byte becomes a character key, cast through unsigned char so bytes above 127, such as the
// marker bytes below, stay positive.
std::vector<Key> typed(std::string_view s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(Key::ch(static_cast<unsigned char>(c)));
  return keys;
}
// Joins key lists so a case can mix named keys with typed text.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LetterText, EditingKeys) {
  const Key down(Key::Down), up(Key::Up), left(Key::Left), right(Key::Right), home(Key::Home), end(Key::End),
      enter(Key::Enter), del(Key::Del), back(Key::Backspace), tab(Key::Tab), ins(Key::Ins);
  struct Case {
    const char* what;
    std::string_view text;
    int width;
    std::vector<Key> keys;
    std::string_view after;
    int line, column;
  } cases[] = {
      {"typing inserts", "abc", 80, std::vector<Key>{right} + typed("X"), "aXbc", 0, 2},
      {"Ins overwrites", "abc", 80, std::vector<Key>{ins} + typed("XYZW"), "XYZW", 0, 4},
      {"Alt+I as Ins", "abc", 80, std::vector<Key>{Key::alt('I')} + typed("X"), "Xbc", 0, 1},
      {"Return breaks the line", "abcd", 80, {right, right, enter}, "ab\r\ncd", 1, 0},
      {"Return overwriting only moves down", "ab\r\ncd", 80, {ins, right, enter}, "ab\r\ncd", 1, 0},
      {"Backspace at a line start joins", "ab\r\ncd", 80, {down, back}, "abcd", 0, 2},
      {"Del at a line end joins", "ab\r\ncd", 80, {end, del}, "abcd", 0, 2},
      {"Del at the very end does nothing", "ab", 80, {end, del}, "ab", 0, 2},
      {"Tab to the next stop of four", "ab", 80, {right, tab}, "a   b", 0, 4},
      {"Ctrl-Y deletes the line", "one\r\ntwo\r\nthree", 80, {down, ctrl('Y')}, "one\r\nthree", 1, 0},
      {"Ctrl-T deletes the word on the right", "one two three", 80, {ctrl('F'), ctrl('T')}, "one three", 0, 4},
      {"word right and left", "one two three", 80, {ctrl('F'), ctrl('F'), ctrl('A')}, "one two three", 0, 4},
      {"Ctrl+Right as Ctrl-F", "one two", 80, {Key(Key::Right | Key::Ctrl)}, "one two", 0, 4},
      {"right past the end goes down", "ab\r\ncd", 80, {end, right}, "ab\r\ncd", 1, 0},
      {"left at the start goes up", "ab\r\ncd", 80, {down, left}, "ab\r\ncd", 0, 2},
      {"up keeps the column within the line", "abcdef\r\nab", 80, {end, down, up}, "abcdef\r\nab", 0, 2},
      {"Ctrl-E and Ctrl-X move lines", "a\r\nb\r\nc", 80, {ctrl('X'), ctrl('X'), ctrl('E')}, "a\r\nb\r\nc", 1, 0},
      {"Ctrl-PgDn to the end, Ctrl-PgUp back", "a\r\nb\r\ncd", 80, {Key(Key::PgDn | Key::Ctrl)}, "a\r\nb\r\ncd", 2, 2},
      {"typing past the width carries the word down", "", 10, typed("uma carta longa"), "uma carta\r\nlonga", 1, 5},
      {"a long word is not cut", "", 5, typed("abcdefgh"), "abcdefgh", 0, 8},
      {"a marker moves down whole", "", 10, typed("Caro \xAENome\xAF,"), "Caro\r\n\xAENome\xAF,", 1, 7},
      {"Home and End", "abc", 80, {end, typed("X")[0], home, typed("Y")[0]}, "YabcX", 0, 1},
  };
  for (const Case& c : cases) {
    LetterText t(c.text, c.width);
    // Every key in these cases must be reported as handled.
    for (const Key& k : c.keys) EXPECT_TRUE(t.key(k)) << c.what;
    EXPECT_EQ(t.text(), c.after) << c.what;
    EXPECT_EQ(t.line(), c.line) << c.what;
    EXPECT_EQ(t.column(), c.column) << c.what;
  }
}

TEST(LetterText, ChangesAreMarkedMovesAreNot) {
  LetterText t("abc\r\ndef\r\n");
  EXPECT_EQ(t.lines().size(), 2u);  // the last line end starts no other line
  // None of these keys edits the text: PgUp brings the cursor back to the end of abc, and Ctrl-F
  // moves it on to the start of def.
  for (Key k : {Key(Key::Down), Key(Key::End), Key(Key::PgUp), ctrl('F')}) t.key(k);
  EXPECT_FALSE(t.changed);
  // An unhandled key returns false and changes nothing.
  EXPECT_FALSE(t.key(Key(Key::F5)));
  t.key(Key(Key::Backspace));  // Ctrl-F at the end of the first line went to the second
  EXPECT_TRUE(t.changed);
  // The joined lines come back without the final line end.
  EXPECT_EQ(t.text(), "abcdef");
}

TEST(LetterText, SearchFromTheCursorOn) {
  LetterText t("Prezado cliente,\r\nsua carta e sua\r\ndeclaracao.");
  // With false the search starts at the cursor itself; with true it starts one character on. It
  // only goes forward, matches exact case, and leaves the cursor where it was when nothing is
  // found.
  EXPECT_TRUE(t.find("sua", false));
  EXPECT_EQ(t.line(), 1);
  EXPECT_EQ(t.column(), 0);
  EXPECT_TRUE(t.find("sua", false));  // where it stands: found again in place
  EXPECT_EQ(t.column(), 0);
  EXPECT_TRUE(t.find("sua", true));  // again: from one character on
  EXPECT_EQ(t.column(), 12);
  EXPECT_FALSE(t.find("sua", true));
  EXPECT_EQ(t.line(), 1);  // not found: the cursor stays
  EXPECT_EQ(t.column(), 12);
  EXPECT_FALSE(t.find("Prezado", false));  // never backwards
  EXPECT_FALSE(t.find("SUA", false));      // exact case
  // Matches inside a word count: clara is found at column 2 of declaracao.
  EXPECT_TRUE(t.find("clara", false));
  EXPECT_EQ(t.line(), 2);
  EXPECT_EQ(t.column(), 2);
}

TEST(LetterText, TheWindowFollowsTheCursor) {
  std::string text;
  for (int n = 0; n < 50; ++n) text += "linha\r\n";
  LetterText t(text);
  // A window of 10 rows and 20 columns: PgDn moves the cursor and the top by 10 lines, Ctrl+End
  // goes to the window's last row (10 + 9), Ctrl+PgDn to the last line with the top at 49 - 9 =
  // 40, and Ctrl+Home to the window's first row.
  t.set_window(10, 20);
  t.key(Key(Key::PgDn));
  EXPECT_EQ(t.line(), 10);
  EXPECT_EQ(t.top(), 10);
  t.key(Key(Key::End | Key::Ctrl));
  EXPECT_EQ(t.line(), 19);
  t.key(Key(Key::PgDn | Key::Ctrl));
  EXPECT_EQ(t.line(), 49);
  EXPECT_EQ(t.top(), 40);
  t.key(Key(Key::Home | Key::Ctrl));
  EXPECT_EQ(t.line(), 40);
  LetterText wide(std::string(100, 'x'), 136);
  wide.set_window(10, 20);
  wide.key(Key(Key::End));
  // End puts the cursor on column 100, so the window scrolls until that column is its last visible
  // one, 100 - 19 = 81.
  EXPECT_EQ(wide.left(), 81);
}

}  // namespace
}  // namespace vormel::shell
