// The counts of an import, and MOSTRA_CONTAGEM, the small "CPF's" window that shows them
// while the clients are converted.
#pragma once
#include <optional>

#include "screen/ui.h"

namespace vormel::interchange {

struct ImportCounts {
  int NQTDREG = 0;   // "A converter": the clients marked
  int NCONV = 0;     // "Convertidos"
  int NJACONV = 0;   // "Já existente"
  int NNAOCONV = 0;  // "Não converter": declined or refused
  // "Faltam ......": those not handled yet.
  int QTFALTA() const { return NQTDREG - NCONV - NJACONV - NNAOCONV; }
};

// The window of the counts: drawn when made (mode 1), redrawn by show(), and the screen
// under it put back when it goes.
class CountWindow {
 public:
  CountWindow(screen::Ui& ui, const ImportCounts& counts);
  ~CountWindow();
  CountWindow(const CountWindow&) = delete;
  CountWindow& operator=(const CountWindow&) = delete;
  void show();  // MOSTRA_CONTAGEM with the counts as they are now

 private:
  screen::Ui& ui_;
  const ImportCounts& counts_;
  screen::Snapshot under_;
};

}  // namespace vormel::interchange
