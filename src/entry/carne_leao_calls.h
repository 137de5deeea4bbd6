// The carnê-leão computations the monthly grid of screen 2 calls while it is edited.
// They belong to the monthly bookkeeping, which supplies them through the lists' context
// (EditContext::carne_leao); one not supplied leaves the grid as it is, except FX_RT,
// whose column totals the grid then adds up itself.
#pragma once
#include <functional>

#include "entry/matrix.h"

namespace vormel::core {
class Record;
}
namespace vormel::screen {
struct Ui;
}
namespace vormel::storage {
class Database;
}

namespace vormel::entry {

struct CarneLeaoCalls {
  // VE_LEAO(month, 1): the carnê-leão due of a month (1 to 12) into its "L. Devido" cell
  // (in mode 4 first the inverse computation, the cursor being on `column`), then the due
  // column's total; month 12 also rebuilds the corrected column.
  std::function<void(Matrix& grid, int month, int column, core::Record& vars)> VE_LEAO;
  // FX_RT: row 13, the column totals of the grid.
  std::function<void(Matrix& grid, core::Record& vars)> FX_RT;
  // FDE_LEAO(show): the person's table rebuilt from his entry rows (the IMP02 copy) into
  // the grid and the annual lines, after they were edited; `show` as the routine's.
  std::function<void(screen::Ui& ui, storage::Database& db, Matrix& grid, core::Record& vars, int show)> FDE_LEAO;
};

}  // namespace vormel::entry
