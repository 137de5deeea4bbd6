/*
 * Draws the office commands' small framed dialogs and runs their fields in order.
 * open_framed_dialog lays out the frame, status bar and fixed labels. read_fields then edits each
 * DialogField through screen::edit_field, skipping fields whose `when` is false and moving forward
 * or back according to the key that ended the edit. While a field with a pick list is in hand, F1
 * is borrowed for that list. read_hidden_text reads a secret without echoing it.
 */
#include "shell/dialog_fields.h"

#include "screen/colour.h"
#include "screen/dialog.h"

namespace vormel::shell {

using core::Key;

void open_framed_dialog(screen::Ui& ui, const screen::Rect& place, const std::string& title,
                        const std::vector<DialogLabel>& labels) {
  screen::Console& con = ui.con;
  screen::Dialog& dialog = con.show_dialog(place, title);
  dialog.colour = screen::ACHACOR(ui.colours.COR_TEL1);
  dialog.status.emplace();
  dialog.status->add("");
  con.draw_dialog(dialog);
  // The box is drawn on the client area's own edge in the second screen colour, after draw_dialog
  // so the dialog does not paint over it. Label positions are offsets from that area's top-left
  // corner.
  con.grid().box(place, screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL2)));
  for (const DialogLabel& l : labels) con.grid().write_keep(place.top + l.row, place.left + l.col, l.text);
}

namespace {

screen::FieldSpec spec_of(const DialogField& f) {
  auto spec = screen::FieldSpec::at(f.row, f.col, f.var, f.picture, f.width, f.decimals);
  spec.valid = f.valid;
  return spec;
}

}  // namespace

void show_fields(screen::Ui& ui, const std::vector<DialogField>& fields) {
  for (const DialogField& f : fields) screen::show_field(ui, spec_of(f));
}

bool read_fields(screen::Ui& ui, const std::vector<DialogField>& fields) {
  show_fields(ui, fields);
  auto editable = [&](size_t i) { return !fields[i].when || fields[i].when(); };
  bool forward = true;
  for (size_t i = 0; i < fields.size();) {
    // A field that is not editable is skipped in the direction the cursor last moved. A skip
    // backwards that lands on the first field steps forward instead.
    if (!editable(i)) {
      if (forward || i == 0) ++i;
      else --i;
      continue;
    }
    const DialogField& f = fields[i];
    ui.con.status_text(f.help);
    std::optional<core::Value> picked;
    const auto f1_before = ui.con.key_handler(Key(Key::F1));
    // The previous F1 handler is saved and put back after the edit, so the borrowed key never
    // outlives this field. The pushed Enter ends edit_field as though the operator had typed the
    // value.
    if (f.list) ui.con.set_key(Key(Key::F1), [&] {
      picked = f.list();
      if (picked) ui.con.push_key(Key(Key::Enter));
    });
    Key k = screen::edit_field(ui, spec_of(f));
    if (f.list) {
      if (f1_before) ui.con.set_key(Key(Key::F1), f1_before);
      else ui.con.clear_key(Key(Key::F1));
    }
    // A picked value replaces what was typed only if the edit was not abandoned. If it fails
    // `valid`, i is left unchanged, so the same field is edited again.
    if (picked && k != Key(Key::Esc)) {
      *f.var = *picked;
      screen::show_field(ui, spec_of(f));
      if (f.valid && !f.valid(*f.var)) continue;  // the field again, with the value picked
    }
    if (k == Key(Key::Esc)) {
      ui.con.status_text("");
      return false;
    }
    if (k == Key(Key::PgDn)) break;
    // Any key other than Up or Shift+Tab counts as moving on. Going back from the first field
    // keeps it in place and restores the forward direction.
    forward = !(k == Key(Key::Up) || k == Key(Key::Tab | Key::Shift));
    if (forward) ++i;
    else if (i > 0) --i;
    else forward = true;
  }
  ui.con.status_text("");
  return true;
}

std::optional<std::string> read_hidden_text(screen::Ui& ui, int row, int col, const std::string& initial) {
  screen::Console& con = ui.con;
  const bool cursor_was = con.cursor_is_on();
  con.cursor_on(true);
  con.set_cursor(row, col);
  std::optional<std::string> typed;  // nothing typed yet: the initial text stands
  std::optional<std::string> answer;
  for (;;) {
    const Key k = con.wait_key();
    if (k == Key(Key::Enter)) {
      answer = typed ? *typed : initial;
      break;
    }
    if (k == Key(Key::Esc)) break;
    if (k == Key(Key::Backspace)) {
      // The first key, Backspace included, drops `initial`. For example, with initial "abc",
      // pressing Backspace then Enter answers "", while pressing Enter alone answers "abc".
      if (!typed) typed = std::string();
      else if (!typed->empty()) typed->pop_back();
    } else if (k.is_char()) {
      if (!typed) typed = std::string();
      *typed += static_cast<char>(k.byte());
    }
  }
  con.cursor_on(cursor_was);
  return answer;
}

}  // namespace vormel::shell
