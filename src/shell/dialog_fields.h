// The small settings dialogs of the office commands (the e-mail account, the e-mail being
// prepared, the slips' issuer, a slip): a framed dialog with its fixed texts, and its fields
// read in order, each with its help line on the status bar.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "screen/ui.h"

namespace vormel::shell {

struct DialogLabel {
  int row, col;  // inside the dialog
  std::string text;
};

// Opens a dialog whose client area is `place`, with a status bar, a frame on its border
// and the labels. Closed with ui.con.close_dialog().
void open_framed_dialog(screen::Ui& ui, const screen::Rect& place, const std::string& title,
                        const std::vector<DialogLabel>& labels);

struct DialogField {
  int row = 0, col = 0;  // grid position
  core::Value* var = nullptr;
  std::string picture;
  int width = 0, decimals = 0;
  std::string help;  // shown on the status bar while the field is in hand
  std::function<bool(const core::Value&)> valid;  // false keeps the cursor in the field
  std::function<bool()> when;                     // editable; always when not given
  // F1: a list to pick the value from; the value picked is taken as if typed.
  std::function<std::optional<core::Value>()> list;

  DialogField(int r, int c, core::Value* v, std::string pic, int w, int dec = 0, std::string help_line = {},
              std::function<bool(const core::Value&)> check = {}, std::function<bool()> editable = {},
              std::function<std::optional<core::Value>()> pick = {})
      : row(r), col(c), var(v), picture(std::move(pic)), width(w), decimals(dec), help(std::move(help_line)),
        valid(std::move(check)), when(std::move(editable)), list(std::move(pick)) {}
};

void show_fields(screen::Ui& ui, const std::vector<DialogField>& fields);
// Enter, Tab and Down go on, Up and Shift+Tab go back; the reading ends after the last
// field or with PgDn (true), or with Esc (false).
bool read_fields(screen::Ui& ui, const std::vector<DialogField>& fields);

// A secret typed at (row, col): nothing of it is shown. Enter with nothing typed keeps
// `initial`; the first character typed starts it anew. nullopt on Esc.
std::optional<std::string> read_hidden_text(screen::Ui& ui, int row, int col, const std::string& initial);

}  // namespace vormel::shell
