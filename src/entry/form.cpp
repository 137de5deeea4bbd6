/*
 * Runs a form's fields like a READ: each editable field is edited in turn on the screen grid, and
 * its accepted value is stored in the memory variables and redrawn. When a form field gives no
 * width, its width, decimals and empty starting value come from the first same-named field found
 * in a fixed order of declaration tables. `read` records the field in hand in `at_`, honours
 * `stop()` called from a check, and moves forward, back or out by the key that left the field.
 */
#include "entry/form.h"

#include <optional>

#include "core/picture.h"
#include "core/text.h"
#include "screen/colour.h"
#include "storage/catalogue.h"

namespace vormel::entry {

using core::Key;
using core::Value;

namespace {

// Up and Shift+Tab step back; used both to skip the check on an unchanged field and to move to the
// previous field in `read`.
bool goes_back(const Key& k) { return k == Key(Key::Up) || k == Key(Key::Tab | Key::Shift); }

bool ends_reading(const Key& k) {
  // These end the reading whatever the form's own `ending_keys` say.
  return k == Key(Key::Esc) || k == Key(Key::PgUp) || k == Key(Key::PgDn) || k == Key(Key::Enter | Key::Ctrl);
}

}  // namespace

namespace {

// The field of a declaration table a variable comes from.
std::optional<storage::FieldSpec> declaration_field(const std::string& var) {
  // The first table holding the name wins, so a name found in two tables takes the first one's
  // width and type.
  for (int table : {9, 1, 12, 15, 3})
    for (const storage::FieldSpec& f : storage::layout_of(table))
      if (f.name == var) return f;
  return std::nullopt;
}

}  // namespace

int declaration_field_width(const std::string& var) {
  auto f = declaration_field(var);
  return f ? f->width : 0;
}

Form& Form::add(FormField f) {
  // Only a width of 0 is filled in; a given width keeps the given decimals, even 0.
  if (f.width == 0)
    if (auto field = declaration_field(f.var)) {
      f.width = field->width;
      f.decimals = field->decimals;
    }
  fields_.push_back(std::move(f));
  return *this;
}

Value Form::value_of(const FormField& f) const {
  if (const Value* v = vars_.find(f.var)) return *v;
  // A variable not loaded yet starts empty, of its field's type.
  if (auto field = declaration_field(f.var)) {
    // Numbers start at zero, dates empty, logicals false; other types and unknown names fall
    // through to blank text.
    if (field->type == 'N') return Value(core::Decimal(0));
    if (field->type == 'D') return Value(core::Date());
    if (field->type == 'L') return Value(false);
  }
  // At least one blank: with no width given and no table field, `width_of` gives 0 and the text is
  // " ".
  return Value(std::string(static_cast<size_t>(std::max(1, width_of(f))), ' '));
}

int Form::width_of(const FormField& f) const { return f.width ? f.width : declaration_field_width(f.var); }

void Form::show(const std::string& var) const {
  const screen::Attr attr = screen::attr_of(screen::colour_part(ui_.con.colour, 1));
  for (const FormField& f : fields_) {
    if (f.var != var) continue;
    core::EditBuffer shown(value_of(f), f.picture, width_of(f), f.decimals);
    ui_.con.grid().write(top_ + f.row, left_ + f.col, shown.display(), attr);
    return;  // fields sharing a place show the first one's way
  }
}

void Form::show() const {
  for (const FormField& f : fields_)
    if (editable(f)) show(f.var);
}

Key Form::read(size_t start) {
  stop_ = false;
  size_t i = start;
  // Enter is what returns when no field is edited, e.g. `start` past the last editable field.
  Key last(Key::Enter);
  for (;;) {
    while (i < fields_.size() && !editable(fields_[i])) ++i;
    if (i >= fields_.size()) return last;  // past the last field
    const FormField& f = fields_[i];
    at_ = i;
    Value value = value_of(f);
    const Value before = value;
    Value checked;
    bool has_checked = false;
    screen::FieldSpec spec = screen::FieldSpec::at(top_ + f.row, left_ + f.col, &value, f.picture, width_of(f), f.decimals);
    // Only a number shown in 10 or more characters lets Alt+U leave the field for the converter.
    const bool convertible = converter && core::is_number(value) && width_of(f) >= 10;
    spec.also_leaves = [&](Key k) {
      return (ending_keys && ending_keys(k)) || (convertible && k == Key::alt('U'));
    };
    spec.valid = [&](const Value& v) {
      // Going back over an untouched field needs no check.
      if (goes_back(ui_.con.last_key()) && v == before) return true;
      if (!f.valid) return true;
      // The value as the check changed it is held here for `keep`.
      checked = v;
      has_checked = f.valid(checked);
      return has_checked;
    };
    // The value accepted goes into its variable (what the check made of it).
    auto keep = [&](Value& v) {
      // `keep` runs through `spec.kept` and again after the edit returns, so a field may be stored
      // and reported twice.
      if (has_checked) v = checked;
      vars_.set(f.var, v);
      show(f.var);
      if (accepted) accepted(f.var);
    };
    spec.kept = keep;
    last = screen::edit_field(ui_, spec);
    // Esc leaves at once; the value in hand is not kept.
    if (last == Key(Key::Esc)) return last;
    keep(value);
    if (last == Key::alt('U') && convertible) {
      // For this variable only a notice is shown; the converter is not called.
      if (f.var == "I13_31") {
        screen::MENS(ui_, 0, "Tecle antes CTRL ENTER para acionar o conversor mensal do DOLAR        ");
      } else if (const std::optional<core::Decimal> total = converter(f.var, std::get<core::Decimal>(value))) {
        vars_.set(f.var, Value(*total));
        show(f.var);
        if (accepted) accepted(f.var);
      }
      continue;  // the same field again
    }
    // Checked after `keep`, so a check that calls `stop()` still has its field stored.
    if (stop_ || (ending_keys && ending_keys(last)) || ends_reading(last)) return last;
    if (goes_back(last)) {
      // The previous editable field; the first one stays.
      for (size_t j = i; j > 0;)
        if (editable(fields_[--j])) {
          // When no earlier field is editable, `i` stays and the same field is read again.
          i = j;
          break;
        }
      continue;
    }
    // Enter, Down and other keys go forward; past the last editable field the loop returns that
    // key.
    ++i;
  }
}

}  // namespace vormel::entry
