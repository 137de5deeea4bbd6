// The window around a list or a grid while it runs: a dialog with its title, or a box
// drawn around it (frame 1 puts back what was under the box afterwards, frame 6 leaves
// the box), or nothing (the screen's own frame holds it).
#pragma once
#include <optional>
#include <string>

#include "screen/colour.h"
#include "screen/ui.h"

namespace vormel::entry {

class SectionWindow {
 public:
  SectionWindow(screen::Ui& ui, const screen::Rect& r, const std::string& dialog, int frame) : con_(ui.con) {
    if (!dialog.empty()) {
      con_.show_dialog(r, dialog);
      dialog_ = true;
    } else if (frame == 1 || frame == 6) {
      const screen::Rect box{r.top - 1, r.left - 1, r.bottom + 1, r.right + 1};
      if (frame == 1) under_ = con_.grid().save(box);
      con_.grid().box(box, screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL2)));
    }
  }
  ~SectionWindow() {
    if (dialog_) con_.close_dialog();
    if (under_) con_.grid().restore(*under_);
  }
  SectionWindow(const SectionWindow&) = delete;
  SectionWindow& operator=(const SectionWindow&) = delete;

 private:
  screen::Console& con_;
  bool dialog_ = false;
  std::optional<screen::Snapshot> under_;
};

}  // namespace vormel::entry
