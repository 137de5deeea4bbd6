#include "shell/reorganise.h"

#include "storage/paths.h"

namespace vormel::shell {

std::vector<int> REORG(storage::Database& db) {
  std::vector<int> left;
  storage::WhileAlive<&storage::Database::MOS_MENS> shown(db, true);
  for (int n = 1; n <= 20; ++n) {
    auto [folder, base] = storage::split_path(db.table_path(n));
    if (!storage::file_exists(folder, base + ".DBF")) continue;
    db.close_area(n);
    // Held alone, the table loses its deleted rows and every order is made anew; the
    // orders are never deleted beforehand, so a terminal that holds the table meanwhile
    // keeps working on orders that are right.
    bool done = false;
    {
      storage::ShortWaits short_wait(db, 2);
      done = db.ABERTURA(n, true);
    }
    if (done) {
      db.area(n).table().pack();
      db.close_area(n);
      storage::WhileAlive<&storage::Database::REFAZ_IND> rebuilt(db, true);
      done = db.ABERTURA(n, true);
    }
    db.close_area(n);
    if (!done) left.push_back(n);
  }
  db.RET_FECHAJAN(0);
  return left;
}

}  // namespace vormel::shell
