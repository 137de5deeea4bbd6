/*
 * Runs the desktop as a stack of windows. The first entry is the main window, which has the menu
 * bar and the status bar, and each later entry is a dialog that saves the grid cells it covers so
 * closing it can put them back. Every key comes either from the pushed keys or from the back end
 * through wait_key, which also drives the one-second timer. handle_special then gives hot keys and
 * the menu bar their turn before the caller sees a key. compose builds the 27-row frame from the
 * menu bar, the grid moved down one row, the status bar and the painters, and present hands that
 * frame to the back end.
 */
#include "screen/console.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/text.h"
#include "screen/colour.h"
#include "screen/menu_bar.h"

namespace vormel::screen {

using core::Key;

// The main window spans the whole grid and close_dialog never pops it, so windows_ is never empty
// and front() and back() are always valid. The first tick is due one second after construction.
Console::Console(Backend& backend, const core::Clock& clock) : backend_(backend), clock_(clock) {
  auto main = std::make_unique<Dialog>();
  main->rect = Rect{0, 0, Grid::kRows - 1, Grid::kCols - 1};
  main->main = true;
  main->menu = std::make_unique<Menu>();
  main->status.emplace();
  windows_.push_back(std::move(main));
  next_tick_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
}

Menu& Console::menu() { return *main_window().menu; }

Dialog& Console::show_dialog(Rect client, std::string title) {
  auto d = std::make_unique<Dialog>();
  d->rect = client;
  d->title = std::move(title);
  // The snapshot starts one row above the client rect because the caption is drawn there. For a
  // dialog at the top of the grid this is clamped to row 0.
  const int caption_row = std::max(client.top - 1, 0);
  d->under = grid_.save(Rect{caption_row, client.left, client.bottom, client.right});
  // Colour and cursor state are saved with the covered cells so close_dialog can restore all of
  // them together.
  d->saved_colour = colour;
  d->saved_cursor = cursor_visible_;
  d->saved_cursor_shape = cursor_shape_;
  windows_.push_back(std::move(d));
  draw_dialog(*windows_.back());
  return *windows_.back();
}

// Undoes show_dialog for the topmost dialog only, so dialogs must be closed in the reverse order
// they were shown.
void Console::close_dialog() {
  if (!dialog_open()) return;  // the main window is never closed
  Dialog& d = *windows_.back();
  grid_.restore(d.under);
  colour = d.saved_colour;
  cursor_visible_ = d.saved_cursor;
  cursor_shape_ = d.saved_cursor_shape;
  windows_.pop_back();
}

void Console::draw_dialog(const Dialog& d) {
  const Rect& r = d.rect;
  // A client starting on row 0 has its caption drawn over its own first row, because the row is
  // clamped the same way as in show_dialog.
  const int caption_row = std::max(r.top - 1, 0);
  grid_.fill(Rect{r.top, r.left, r.bottom, r.right}, ' ', attr_of(d.colour));
  const int width = r.right - r.left + 1;
  // When right is less than left the width is zero or less, and no caption is written.
  if (width > 0) grid_.write(caption_row, r.left, core::pad_center(d.title, static_cast<size_t>(width)), 0x1F);
  draw_buttons(d);
}

void Console::draw_buttons(const Dialog& d) {
  for (size_t i = 0; i < d.buttons.size(); ++i) {
    const Button& b = d.buttons[i];
    const bool focused = static_cast<int>(i) == d.focus;
    // A focused button is drawn in 0x1F with no hot-letter mark. Other buttons use 0x70, or 0x78
    // when disabled.
    const Attr normal = b.enabled ? 0x70 : 0x78;
    const std::string face = b.face();
    grid_.write(b.row, b.col, face, focused ? 0x1F : normal);
    if (!focused && b.enabled) {
      unsigned char hot = b.hot_letter();
      // k starts at 1 and stops before the last character, so the face's first and last characters
      // are never marked.
      for (size_t k = 1; k + 1 < face.size(); ++k)
        if (core::cp850::upper(static_cast<unsigned char>(face[k])) == hot) {
          grid_.set_attr(b.row, b.col + static_cast<int>(k), 0x74);
          break;
        }
    }
  }
}

int Console::activate(Dialog& d, const std::function<bool(const Key&)>& own_keys) {
  // press records the focus and last_button before the action runs, so an action can read which
  // button fired. It returns the button's number, not its index.
  auto press = [&](size_t i) {
    d.focus = static_cast<int>(i);
    d.last_button = d.buttons[i].number;
    if (d.buttons[i].action) d.buttons[i].action();
    return d.last_button;
  };
  for (;;) {
    draw_buttons(d);
    Key k = read_key();
    // A key the caller's filter takes never reaches the focus, Esc or hot-letter handling.
    if (own_keys && own_keys(k)) continue;
    const int n = static_cast<int>(d.buttons.size());
    // Esc is tested before the empty-button check, so a dialog with no buttons can still be left
    // with Esc when exit_esc is set.
    if (k == Key(Key::Esc) && d.exit_esc) return d.last_button = 0;
    // With no buttons and no Esc exit, nothing can end the loop, so every other key is read and
    // ignored.
    if (n == 0) continue;
    switch (k.code) {
      case Key::Tab: case Key::Right: case Key::Down:
        d.focus = (d.focus + 1) % n;
        continue;
      case Key::Tab | Key::Shift: case Key::Left: case Key::Up:
        // Focus wraps both ways. With 3 buttons, moving on from focus 2 gives 0, and moving back
        // from 0 gives (0 + 3 - 1) % 3 = 2.
        d.focus = (d.focus + n - 1) % n;
        continue;
      case Key::Enter: case ' ':
        // When the focused button is disabled, Enter and Space are swallowed.
        if (d.buttons[static_cast<size_t>(d.focus)].enabled) return press(static_cast<size_t>(d.focus));
        continue;
      default: break;
    }
    // Mouse rows are frame rows, one below grid rows because the menu bar takes frame row 0, hence
    // k.row - 1. A click that hits no enabled button is ignored.
    if (k.is_mouse()) {
      for (size_t i = 0; i < d.buttons.size(); ++i) {
        const Button& b = d.buttons[i];
        if (b.enabled && k.row - 1 == b.row && k.col >= b.col && k.col < b.col + b.width()) return press(i);
      }
      continue;
    }
    // Plain characters are upper-cased in CP850 and Alt keys use their base, so both a and Alt+A
    // pick the button whose hot letter is A. Any other key gives 0 and picks nothing.
    unsigned char c = k.is_char() ? core::cp850::upper(k.byte()) : (k.is_alt_char() ? static_cast<unsigned char>(k.base()) : 0);
    if (c)
      for (size_t i = 0; i < d.buttons.size(); ++i)
        if (d.buttons[i].enabled && d.buttons[i].hot_letter() == c) return press(i);
  }
}

void Console::status_text(const std::string& cp850_text) {
  // Writes into the topmost window that has a status bar, which is the same bar status_bar
  // returns.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->status) {
      (*it)->status->set_text(cp850_text);
      return;
    }
}

const StatusBar* Console::status_bar() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->status) return &*(*it)->status;
  return nullptr;
}

std::string Console::status_line() const {
  const StatusBar* bar = status_bar();
  return bar ? bar->line(Frame::kCols) : std::string(Frame::kCols, ' ');
}

std::string Console::status_message() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->status) return (*it)->status->parts.empty() ? std::string() : (*it)->status->parts.front().text;
  return {};
}

Frame Console::compose() const {
  Frame f;
  // The menu bar is always the main window's, drawn with whether a dialog is open.
  draw_menu_bar(f, *windows_.front()->menu, dialog_open());
  for (int row = 0; row < Grid::kRows; ++row)
    for (int col = 0; col < Grid::kCols; ++col) f.cells[row + 1][col] = grid_.get(row, col);
  f.write(Frame::kRows - 1, 0, status_line(), 0x70);
  if (const StatusBar* bar = status_bar()) {
    f.status_left = bar->left();
    f.status_right = bar->right();
  }
  // Painters run last, so open pull-downs cover the grid and the status bar.
  for (const auto& p : painters_) p(f);
  // The cursor is placed only when it is on and inside the grid. Otherwise the frame keeps its
  // hidden default of -1.
  if (cursor_visible_ && Grid::inside(cur_row_, cur_col_)) {
    f.cursor_row = cur_row_ + 1;
    f.cursor_col = cur_col_;
    f.cursor_shape = cursor_shape_;
  }
  return f;
}

void Console::present() { backend_.present(compose()); }

int Console::ms_to_tick() const {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick_ - std::chrono::steady_clock::now());
  // The result is clamped to 0..1000, so an overdue tick gives 0 rather than a negative timeout.
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 1000));
}

void Console::tick() {
  auto now = std::chrono::steady_clock::now();
  // Advancing the deadline by exactly one second keeps the rhythm steady. If the program fell a
  // whole second behind, the deadline restarts one second from now, so no burst of catch-up ticks
  // fires.
  next_tick_ += std::chrono::seconds(1);
  if (next_tick_ <= now) next_tick_ = now + std::chrono::seconds(1);
  // Handlers run from a copy, so one added during the loop first runs on the next tick. Handlers
  // taken off by remove_tick are null and are skipped.
  auto handlers = tick_handlers_;  // a handler may add another
  for (auto& h : handlers)
    if (h) h();
}

void Console::set_key(Key k, std::function<void()> handler, bool keeps_field) {
  // An empty handler unbinds the key and clears its keeps_field mark, and the mark is kept only
  // for a bound key.
  if (handler && keeps_field) keeps_field_.insert(k.code);
  else keeps_field_.erase(k.code);
  if (handler) hot_keys_[k.code] = std::move(handler);
  else hot_keys_.erase(k.code);
}

bool Console::acts_after_field(const Key& k) const {
  // While hot keys are active, a bound key decides alone. It holds the field back only when it is
  // marked keeps_field and its handler is not already running.
  if (hot_keys_suspended_ == 0 && hot_keys_.count(k.code)) {
    auto running = running_keys_.find(k.code);
    return keeps_field_.count(k.code) > 0 && (running == running_keys_.end() || !running->second);
  }
  const Menu& bar = *windows_.front()->menu;
  // Otherwise only the main window's bar can hold the field, and only when it is enabled, not
  // empty and marked keeps_field. It then holds it through bar_key, a pad key or a click on frame
  // row 0.
  if (dialog_open() || !menu_enabled || bar.empty() || !bar.keeps_field) return false;
  return k == bar_key || bar.pad_for(k) >= 0 || (k.is_mouse() && k.row == 0);
}

bool Console::handle_special(const Key& k) {
  if (hot_keys_suspended_ == 0) {
    auto it = hot_keys_.find(k.code);
    // The running_keys_ mark stops a hot key from re-entering its own handler. A second press made
    // inside the handler falls through as an ordinary key.
    if (it != hot_keys_.end() && !running_keys_[k.code]) {
      // Copying the handler keeps it alive if it rebinds or clears its own key while running.
      auto handler = it->second;  // the handler may replace its own entry
      running_keys_[k.code] = true;
      last_key_ = k;
      try {
        handler();
      } catch (...) {
        // The mark is cleared before the exception goes on, so the key still works afterwards.
        running_keys_[k.code] = false;
        throw;
      }
      running_keys_[k.code] = false;
      return true;
    }
  }
  // Menu handling comes after hot keys and is skipped while a dialog is open or the menu is
  // disabled or empty.
  if (dialog_open() || !menu_enabled || menu().empty()) return false;
  if (k == bar_key) {
    run_menu(0);
    return true;
  }
  if (int pad = menu().pad_for(k); pad >= 0) {
    run_menu(pad);
    return true;
  }
  // A click on the bar row is consumed even when it hits no pad.
  if (k.is_mouse() && k.row == 0) {
    int pad = menu_pad_at(menu(), k.col);
    if (pad >= 0) run_menu(pad);
    return true;
  }
  if (MenuItem* item = menu().find_accelerator(k)) {
    // A found accelerator is consumed even when its item is disabled or has no action.
    if (item->enabled && item->action) item->action();
    return true;
  }
  return false;
}

Key Console::wait_key() {
  for (;;) {
    Key k;
    // Pushed keys are returned at once. They do not present a frame, run a tick or update
    // last_typed_.
    if (!pushed_.empty()) {
      k = pushed_.front();
      pushed_.pop_front();
    } else {
      present();
      auto r = backend_.read_key(ms_to_tick(), true);
      // A timeout means the tick is due, so the timer runs and the wait starts over.
      if (!r) {
        tick();
        continue;
      }
      k = *r;
      if (k.base() != Key::Resize) last_typed_ = clock_.now();
    }
    // Resize keys are never returned from here.
    if (k.base() == Key::Resize) continue;
    last_key_ = k;
    return k;
  }
}

Key Console::read_key() {
  for (;;) {
    Key k = wait_key();
    // The loop continues until handle_special declines a key.
    if (!handle_special(k)) return k;
  }
}

Key Console::read_key(const std::function<bool(const Key&)>& own) {
  for (;;) {
    Key k = wait_key();
    // A key the own filter takes is returned without going through handle_special, so it never
    // fires a hot key or a menu.
    if ((own && own(k)) || !handle_special(k)) return k;
  }
}

std::optional<Key> Console::inkey(int ms) {
  if (!pushed_.empty()) {
    Key k = pushed_.front();
    pushed_.pop_front();
    return last_key_ = k;
  }
  present();
  // Unlike wait_key, this returns nullopt on timeout, runs no tick and passes Resize keys through
  // without recording them as last_key_ or last_typed_.
  auto r = backend_.read_key(ms, false);
  if (r && r->base() != Key::Resize) {
    last_key_ = *r;
    last_typed_ = clock_.now();
  }
  return r;
}

void Console::clear_typeahead() {
  // Drops both the program's pushed keys and whatever the back end has buffered.
  pushed_.clear();
  backend_.clear_typeahead();
}

void Console::run_menu(int pad) { MenuBarRunner(*this, menu()).run(pad); }

void Console::clipboard_set(const std::string& cp850_text) {
  // The text is also kept locally, so clipboard_get still has it when the back end gives no system
  // clipboard.
  own_clipboard_ = cp850_text;
  backend_.clipboard_set(cp850_text);
}

std::string Console::clipboard_get() {
  // The system clipboard wins whenever the back end returns one, and the local copy is the
  // fallback.
  if (auto sys = backend_.clipboard_get()) return *sys;
  return own_clipboard_;
}

}  // namespace vormel::screen
