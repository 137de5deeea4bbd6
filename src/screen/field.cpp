// One input field: a variable edited in place with its picture and check, with copy
// (Ctrl+C), paste (Alt+V) and the calculator (Alt+A).
#include "core/cp850.h"
#include "core/picture.h"
#include "core/text.h"
#include "screen/ui.h"

namespace vormel::screen {

using core::Key;
using core::Value;

int field_width(const Value& v, const std::string& picture, int width) {
  core::EditBuffer probe(v, picture, width, 0);
  return probe.display_width();
}

namespace {

using namespace core::literals;

constexpr auto kDateRefused = "Data inválida: confira o dia, o mês e o ano (dd/mm/aaaa)."_cp;

Attr field_attr(const Console& con, const FieldSpec& f) {
  return attr_of(f.colour.empty() ? colour_part(con.colour, 1) : f.colour);
}

bool leaves_field(const Key& k) {
  switch (k.code) {
    case Key::Enter: case Key::Tab: case Key::Tab | Key::Shift: case Key::Up: case Key::Down:
    case Key::PgUp: case Key::PgDn: case Key::Enter | Key::Ctrl:
      return true;
    default:
      return false;
  }
}

// The clipboard text as a value of the field's type; nullopt leaves the field as it is.
std::optional<Value> pasted_value(const Value& current, const std::string& text) {
  if (core::trim(text).empty()) return std::nullopt;
  if (core::is_number(current)) return Value(core::CAR_TO_VAL(text));
  if (core::is_date(current)) {
    auto d = core::CTOD(core::trim(text));
    if (!d || d->is_empty()) return std::nullopt;
    return Value(*d);
  }
  if (core::is_logical(current)) {
    unsigned char c = core::cp850::upper(static_cast<unsigned char>(core::trim(text)[0]));
    return Value(c == 'S' || c == 'T' || c == 'Y');
  }
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  return Value(line);
}

}  // namespace

void show_field(Ui& ui, const FieldSpec& f) {
  ui.con.grid().write(f.row, f.col, core::EditBuffer(*f.var, f.picture, f.width, f.decimals).display(),
                      field_attr(ui.con, f));
}

Key edit_field(Ui& ui, const FieldSpec& f) {
  Console& con = ui.con;
  core::EditBuffer buf(*f.var, f.picture, f.width, f.decimals);
  const Attr attr = field_attr(con, f);
  const bool cursor_was = con.cursor_is_on();
  con.cursor_on(true);
  const bool editing_was = ui.editing_field;
  ui.editing_field = true;
  auto finish = [&](Key k) {
    con.cursor_on(cursor_was);
    ui.editing_field = editing_was;
    return k;
  };
  // The message line a refusal covered; it comes back with the next key.
  std::optional<std::string> covered_status;
  // The value as typed, when it reads as one of the field's type; a date that is not one
  // (31/02/2015, a month 13) is refused with a beep and a word on why.
  auto typed = [&]() -> std::optional<Value> {
    auto v = buf.value();
    if (v) return v;
    con.bell();
    if (core::is_date(*f.var)) {
      covered_status = con.status_message();
      con.status_text(std::string(kDateRefused));
    }
    return std::nullopt;
  };
  // What was kept while the field stayed in hand: leaving with it unchanged needs no
  // second check (its notices were shown once).
  std::optional<Value> kept;
  auto changed = [&] {
    auto v = buf.value();
    return !v || *v != *f.var;
  };
  // A key that saves, leaves or moves to another screen while the field is typed: the
  // field is checked as Enter checks it and kept first, or it stays with its message and
  // the key does nothing.
  auto keep_then_act = [&](const Key& k) {
    auto v = typed();
    if (!v || (f.valid && !f.valid(*v))) return;
    *f.var = *v;
    if (f.kept) f.kept(*f.var);
    buf.set_value(*f.var);
    kept = *f.var;
    show_field(ui, f);
    con.act_on(k);
  };
  for (;;) {
    con.grid().write(f.row, f.col, buf.display(), attr);
    con.set_cursor(f.row, f.col + buf.cursor());
    con.set_cursor_shape(buf.insert_mode() ? 2 : 1);
    bool held = false;  // a key that acts away from the field, held back while it is typed
    Key k = con.read_key([&](const Key& key) { return held = con.acts_after_field(key) && changed(); });
    if (covered_status) {
      con.status_text(*covered_status);
      covered_status.reset();
    }
    if (held) {
      keep_then_act(k);
      continue;
    }
    if (k == Key::ctrl('C')) {
      con.clipboard_set(buf.clipboard_text());
      continue;
    }
    if (k == Key::alt('V')) {
      if (auto v = pasted_value(*f.var, con.clipboard_get())) buf.set_value(*v);
      continue;
    }
    if ((k == Key::alt('A') || k == Key(Key::Calculator)) && ui.calculator) {
      if (auto r = ui.calculator()) {
        if (core::is_number(*f.var)) {
          buf.set_value(Value(*r));
        } else if (core::is_text(*f.var)) {
          auto cur = buf.value();
          std::string t = cur && core::is_text(*cur) ? core::rtrim(std::get<std::string>(*cur)) : std::string();
          buf.set_value(Value(t + " " + core::trim(core::TRANSFORM(Value(*r), "@Ez 99,999,999,999.9999"))));
        }
      }
      continue;
    }
    const bool leaves = leaves_field(k) || (f.also_leaves && f.also_leaves(k));
    if (k == Key(Key::F1) && ui.help && !leaves) {
      ui.help();
      continue;
    }
    switch (buf.handle(k)) {
      case core::EditBuffer::Outcome::Handled: continue;
      case core::EditBuffer::Outcome::Rejected: con.bell(); continue;
      case core::EditBuffer::Outcome::NotMine: break;
    }
    if (k == Key(Key::Esc)) {
      show_field(ui, f);
      return finish(k);
    }
    if (!leaves) continue;
    auto v = typed();
    if (!v) continue;
    if (!(kept && *v == *kept) && f.valid && !f.valid(*v)) continue;
    *f.var = *v;
    show_field(ui, f);
    return finish(k);
  }
}

}  // namespace vormel::screen
