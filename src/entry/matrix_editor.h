// MBROWSE / GETMTX: the matrix editor. A spreadsheet-like browse over a grid held in
// memory instead of a table: the monthly grids of the declaration (REC_MENSAL, CALC_MENS,
// REC_GANHO, REND_RURAL), thirteen rows of text cells, the months and the year's totals.
// Amounts are kept as the text they are shown with ("1.234,56", blank for zero), which
// cell_amount() (CAR_TO_VAL) reads back; the grid goes back into the rows or variables
// it came from when its screen is done with it.
//
//   Matrix grid = ...;                         // 13 rows of cells
//   MatrixSection s = converter_grid_section(...);
//   Key k = MBROWSE(ui, grid, s, context);     // Esc, Tab, Shift+Tab, a function key
//
// The keys are the list editor's: arrows, Home/End, PgUp/PgDn and Ctrl+PgUp/Ctrl+PgDn
// move; Ctrl+Left/Right, Ctrl+Home/End pan; Enter (or a character typed, which starts
// the edit) edits the cell with its column's picture; Tab, Shift+Tab, Esc and the
// function keys end the grid; Alt+U converts the cell's amount with the month's dollar
// rate; Alt+S puts the calculator's result into it; Alt+M and Alt+C copy and paste a
// cell (CLIPTEX of the context); Alt+O shows the months in the order of the current
// column (the grid itself keeps its months in place); a click moves to the cell. Alt+W,
// Alt+H and Alt+T are the declaration's hot keys and act as everywhere. The grid's own
// Alt keys come before the declaration bar's pads. A value put into a cell by any of
// these keys passes the section's check first, as a typed one does.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "core/keys.h"
#include "core/value.h"
#include "entry/item_editor.h"
#include "entry/matrix.h"
#include "screen/grid.h"
#include "screen/ui.h"

namespace vormel::entry {

struct MatrixColumn {
  std::string heading;  // TAB_DESC, CP850
  std::string picture;  // TAB_MASC
  std::string value;    // TABCPOIN2: the name of the value kept behind the column ("I2_1", "REC_MES")
  int cell = 0;         // the cell of a row the column shows
  int decimals = -1;    // a number (edited as one, kept as the picture shows it); -1 a text
  bool editable = true;

  // A column of amounts kept in that cell.
  static MatrixColumn amount(std::string heading, int cell, std::string picture, std::string value = {},
                             int decimals = 2) {
    return MatrixColumn{std::move(heading), std::move(picture), std::move(value), cell, decimals, true};
  }
  // A column of text (labels are texts that are not edited).
  static MatrixColumn text(std::string heading, int cell, std::string picture, bool editable = false) {
    return MatrixColumn{std::move(heading), std::move(picture), {}, cell, -1, editable};
  }
  bool is_number() const { return decimals >= 0; }
};

struct MatrixSection;

// One cell being confirmed (for the check) or just stored (for the recomputations).
struct MatrixEdit {
  screen::Ui& ui;
  Matrix& grid;
  const MatrixSection& section;
  EditContext& context;
  int row = 0;     // 0-based: month - 1
  int column = 0;  // index into section.columns
  core::Value value;  // a number for number columns, else a text; the check may change it
  int screen_row = 0, screen_col = 0;
  int month() const { return row + 1; }
};

// A key offered to the section (its own keys, and Enter on a cell before it is edited),
// and what the browse does afterwards.
struct MatrixKey {
  screen::Ui& ui;
  Matrix& grid;
  MatrixSection& section;  // its headings and message line may change (a mode switched)
  EditContext& context;
  core::Key key;
  int row = 0, column = 0;
  int screen_row = 0, screen_col = 0;
  std::optional<core::Key> end_with;  // the grid ends with that key
  int month() const { return row + 1; }
};

struct MatrixSection {
  int number = 0;
  std::vector<MatrixColumn> columns;
  // Where the grid is drawn: the headings on the top row, a line under them (drawn with
  // head_line; else the screen's frame has it), then the rows.
  screen::Rect window{1, 0, 23, 79};
  int frame = 0;          // as a list section: 0 inside the screen's frame, 1 a box put back afterwards, 6 a box that stays
  std::string dialog;     // a dialog of that title whose client area is the window
  std::string message;    // the message line while the grid runs ("" leaves it)
  bool head_line = true;  // draw the line under the headings (the screen's frame may have its own)
  int wrap = 0;           // 1-based column after which Enter goes to the next row; 0 = none
  int frozen = 0;         // columns that stay at the left (the month); the cursor never rests on them
  int first_column = 0;   // 0-based column the cursor starts on
  int first_row = 0;      // 0-based row the cursor starts on
  int rows_editable = 12; // rows from there on (the year's totals) are never edited
  // Further cells that are not edited (months after the last one of a final espólio, a
  // column of the other currency...); the columns' `editable` and rows_editable come first.
  std::function<bool(int row, int column)> editable;
  // The cell confirmed: may change the value, or refuse it (false, after its message),
  // which keeps the cell in edit.
  std::function<bool(MatrixEdit&)> check;
  // The value is in the grid: the section's recomputations (the row, the totals, the
  // other column).
  std::function<void(MatrixEdit&)> stored;
  // Enter or a typed character on a cell, before any edit: true when the section took it
  // (the modes where a month opens its entry rows).
  std::function<bool(MatrixKey&)> on_enter;
  // The section's own keys (Alt+A, Alt+N, Alt+B...): taken before the bar's pads and
  // offered to on_key, which says whether it acted. Afterwards (and after on_enter) the
  // grid is drawn again with the section as the handler left it, message line and all.
  std::function<bool(const core::Key&)> owns_key;
  std::function<bool(MatrixKey&)> on_key;
  // Drawn after the grid (marks beside the months, the mode's title).
  std::function<void(screen::Ui&, const Matrix&)> decorate;
  SectionKeys keys;       // the function keys that end it, F12/Alt+F2 (rural), Alt+S
  bool converter = true;  // Alt+U: the dollar converter on the current month
  bool display_only = false;  // drawn once and left (no key read): the grid under a form
};

// Runs the grid until a key ends it: Esc, Tab, Shift+Tab, a function key (F12 and Alt+F2
// towards the rural screens) or the key a section's handler ended it with; none after a
// display-only call.
core::Key MBROWSE(screen::Ui& ui, Matrix& grid, MatrixSection& section, EditContext& context);

}  // namespace vormel::entry
