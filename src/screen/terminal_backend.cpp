/*
 * Drives an ncursesw terminal for the program's fixed-size frames and reads its raw input bytes.
 * The constructor sets up curses, the colour pairs, the resize signal and the terminal's mouse and
 * paste modes, and the destructor turns them off again. present() draws a Frame cell by cell and
 * remembers it, so read_key() can redraw it after a SIGWINCH before it reports a Resize key. Keys
 * come from KeyDecoder, which fill_decoder() feeds from stdin with poll and read.
 */
#include "screen/terminal_backend.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <ncursesw/curses.h>

#include "core/cp850.h"
#include "screen/status_bar.h"

namespace vormel::screen {
namespace {

// Set only by the signal handler, and read and cleared by read_key; sig_atomic_t keeps that write
// valid inside a handler.
volatile std::sig_atomic_t g_resized = 0;
void on_winch(int) { g_resized = 1; }

// Screen colour of each of the 16 program colours. The three that the program's palette
// fixes (blue, red, white) get their nearest colours of a 256-colour terminal.
short colour_index(int program_colour, bool full) {
  static const short ansi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  // The low three bits pick one of the eight ANSI colours, and values 8 to 15 are their bright
  // forms.
  int base = program_colour & 7;
  bool bright = program_colour >= 8;
  if (full && COLORS >= 256) {
    if (!bright && base == 1) return 67;   // (57,109,165)
    if (!bright && base == 4) return 196;  // (255,0,0)
    if (!bright && base == 7) return 254;  // (239,235,222)
  }
  // With 16 or more colours a bright colour is its ANSI index plus 8. The 8-colour form drops
  // brightness here, and put() gives it back as A_BOLD.
  if (full) return static_cast<short>(ansi[base] + (bright ? 8 : 0));
  return ansi[base];
}

void write_raw(const char* s) {
  std::fputs(s, stdout);
  std::fflush(stdout);
}

}  // namespace

std::optional<TermSize> terminal_size() {
  winsize ws{};
  // Both ends must be terminals; a redirected stdin or stdout gives nullopt before the ioctl is
  // tried.
  if (!isatty(STDOUT_FILENO) || !isatty(STDIN_FILENO)) return std::nullopt;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return TermSize{ws.ws_row, ws.ws_col};
}

TerminalBackend::TerminalBackend() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();  // Ctrl+C and Ctrl+S are the program's keys, not signals
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // our own decoder reads the bytes
  curs_set(0);
  setup_colours();
  std::signal(SIGWINCH, on_winch);
  write_raw("\033[?1000h\033[?1006h\033[?2004h");  // clicks (SGR form), bracketed paste
}

TerminalBackend::~TerminalBackend() {
  write_raw("\033[?2004l\033[?1006l\033[?1000l");
  curs_set(1);
  endwin();
}

void TerminalBackend::setup_colours() {
  if (!has_colors()) return;
  start_color();
  // Full colour needs pair 0 plus one pair for each of the 256 attribute bytes.
  full_colour_ = COLORS >= 16 && COLOR_PAIRS >= 257;
  if (full_colour_) {
    // Pair a+1 has the low nibble as foreground and the high nibble as background. For example,
    // attribute 0x1F is pair 32, with foreground 15 and background 1.
    for (int a = 0; a < 256; ++a)
      init_extended_pair(a + 1, colour_index(a % 16, true), colour_index(a / 16, true));
  } else {
    // 64 pairs, numbered 1+fg+8*bg. pair_for() must compute the same numbers.
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg + 8 * bg), colour_index(fg, false), colour_index(bg, false));
  }
}

short TerminalBackend::pair_for(unsigned char attr) {
  if (full_colour_) return 0;  // extended pairs go through the opts argument
  // Only the low three bits of each nibble count. For example, 0x1F gives 1+7+8 = 16.
  return static_cast<short>(1 + (attr % 16 & 7) + 8 * (attr / 16 & 7));
}

void TerminalBackend::show_too_small() {
  erase();
  mvaddstr(0, 0, "Aumente o terminal: o VORMEL precisa de 80 colunas por 27 linhas.");
  refresh();
}

void TerminalBackend::put(int row, int col, const Cell& c) {
  // Control bytes below 32 are drawn as blanks; other bytes go from CP850 to their Unicode
  // character.
  wchar_t wc[2] = {static_cast<wchar_t>(c.ch < 32 ? U' ' : core::cp850::to_unicode(c.ch)), 0};
  attr_t a = A_NORMAL;
  int pair = full_colour_ ? c.attr + 1 : pair_for(c.attr);
  if (!full_colour_ && (c.attr % 16) >= 8) a |= A_BOLD;
  cchar_t cc;
  // In full colour the pair number goes through setcchar's opts pointer, because pairs above the
  // short range cannot pass as the short argument.
  setcchar(&cc, wc, a, static_cast<short>(full_colour_ ? 0 : pair), full_colour_ ? &pair : nullptr);
  mvadd_wch(row, col, &cc);
}

void TerminalBackend::present(const Frame& frame) {
  // The frame is stored before the size check, so a resize can redraw it even while only the
  // warning shows.
  last_ = frame;
  if (too_small_) return show_too_small();
  for (int row = 0; row < Frame::kRows; ++row)
    for (int col = 0; col < Frame::kCols; ++col) put(row, col, frame.cells[row][col]);
  // A wider terminal: the status bar spans it, so a longer message is read whole.
  if (COLS > Frame::kCols) {
    const int row = Frame::kRows - 1;
    const std::string bar = StatusBar::fit(frame.status_left, frame.status_right, COLS);
    const Attr attr = frame.cells[row][0].attr;
    // fit() gives exactly COLS bytes, so indexing bar by every column stays in range. The last row
    // takes the attribute of its first cell.
    for (int col = 0; col < COLS; ++col) put(row, col, Cell{static_cast<unsigned char>(bar[size_t(col)]), attr});
  }
  if (frame.cursor_row >= 0) {
    curs_set(frame.cursor_shape == 2 ? 2 : 1);
    move(frame.cursor_row, frame.cursor_col);
  } else {
    curs_set(0);
  }
  refresh();
}

bool TerminalBackend::fill_decoder(int timeout_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // A timeout or a poll error returns false, and so does end of input or a read error below.
  int r = poll(&p, 1, timeout_ms);
  if (r <= 0) return false;
  char buf[512];
  ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n <= 0) return false;
  decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
  return true;
}

std::optional<core::Key> TerminalBackend::read_key(int timeout_ms, bool) {
  constexpr int kEscDelayMs = 40;
  for (;;) {
    // On a resize the terminal size is read again, curses is resized, the too-small state is
    // decided again and the last frame is redrawn, all before the Resize key is returned.
    if (g_resized) {
      g_resized = 0;
      if (auto sz = terminal_size()) {
        resizeterm(sz->rows, sz->cols);
        too_small_ = sz->rows < kMinTermRows || sz->cols < kMinTermCols;
      }
      present(last_);
      return core::Key(core::Key::Resize);
    }
    if (auto k = decoder_.next(true)) return k;
    if (decoder_.pending()) {
      // Part of a sequence: give the rest a moment, then take what is there.
      if (!fill_decoder(kEscDelayMs))
        if (auto k = decoder_.next(false)) return k;
      continue;
    }
    // An empty decoder waits the caller's full timeout; nothing read within it gives nullopt.
    if (!fill_decoder(timeout_ms)) return std::nullopt;
  }
}

void TerminalBackend::bell() { beep(); }

void TerminalBackend::clear_typeahead() {
  // A zero timeout takes only the bytes already waiting; the second loop throws away every key
  // decoded from them.
  while (fill_decoder(0)) {
  }
  while (decoder_.next(false)) {
  }
}

void TerminalBackend::clipboard_set(const std::string& cp850_text) {
  // OSC 52: terminals that offer the system clipboard take it from here.
  static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string utf8 = core::cp850::to_utf8(cp850_text), enc;
  // Base64 over groups of three UTF-8 bytes. A final group of one byte ends in "==", and a group
  // of two ends in one '='.
  for (size_t i = 0; i < utf8.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(utf8[i]) << 16;
    if (i + 1 < utf8.size()) v |= static_cast<unsigned char>(utf8[i + 1]) << 8;
    if (i + 2 < utf8.size()) v |= static_cast<unsigned char>(utf8[i + 2]);
    enc += kB64[(v >> 18) & 63];
    enc += kB64[(v >> 12) & 63];
    enc += i + 1 < utf8.size() ? kB64[(v >> 6) & 63] : '=';
    enc += i + 2 < utf8.size() ? kB64[v & 63] : '=';
  }
  // OSC 52 with target c, ended by BEL.
  write_raw(("\033]52;c;" + enc + "\a").c_str());
}

}  // namespace vormel::screen
