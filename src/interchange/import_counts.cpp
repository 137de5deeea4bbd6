/*
 * Draws the small "CPF's" count box of an import over the screen and puts back what it covered.
 * The constructor saves the cells under kBox and then draws. show() repaints the frame, the title
 * and the five labelled counts, reading the ImportCounts it holds by reference, so each call shows
 * the counts as they are at that moment. The destructor restores the saved cells, and the counts
 * must outlive the window.
 */
#include "interchange/import_counts.h"

#include <string>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "screen/colour.h"

namespace vormel::interchange {

using namespace core::literals;

namespace {

// "CPF's", 21 columns by 7 rows, at the top right of the import window.
constexpr screen::Rect kBox{2, 57, 8, 77};
constexpr int kNumberColumn = 16;  // from the frame

// Negative values show as 0, and each value is padded on the left to three columns; for example 7
// becomes "  7".
std::string three_digits(int n) { return core::pad_left(std::to_string(n < 0 ? 0 : n), 3); }

}  // namespace

CountWindow::CountWindow(screen::Ui& ui, const ImportCounts& counts)
    : ui_(ui), counts_(counts), under_(ui.con.grid().save(kBox)) {
  show();
}

CountWindow::~CountWindow() { ui_.con.grid().restore(under_); }

void CountWindow::show() {
  screen::Grid& grid = ui_.con.grid();
  const screen::Attr text = screen::attr_of(screen::ACHACOR(ui_.colours.COR_TEL1));
  const screen::Attr frame = screen::attr_of(screen::ACHACOR(ui_.colours.COR_TEL2));
  grid.fill(kBox, ' ', text);
  grid.box(kBox, frame);
  grid.write(kBox.top, kBox.left + 8, "CPF's", frame);
  const std::pair<std::string, int> lines[] = {
      {"A converter", counts_.NQTDREG},
      {"Convertidos", counts_.NCONV},
      {std::string("Já existente"_cp), counts_.NJACONV},
      {std::string("Não converter"_cp), counts_.NNAOCONV},
      {"Faltam ......", counts_.QTFALTA()},
  };
  for (int i = 0; i < 5; ++i) {
    grid.write(kBox.top + 1 + i, kBox.left + 1, lines[i].first, text);
    grid.write(kBox.top + 1 + i, kBox.left + kNumberColumn, three_digits(lines[i].second), text);
  }
}

}  // namespace vormel::interchange
