// REINDEXA/REORG over one work folder: each declaration table held alone in turn, its
// deleted rows packed away when asked (through a temporary file renamed over it), and its
// index files made anew from it.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"
#include "upkeep/whole_declarations.h"

namespace vormel::upkeep {

using namespace core::literals;

std::vector<DeclarationResult> WholeDeclarations::reindex(const std::string& folder, bool pack) {
  std::vector<DeclarationResult> out;
  const std::string dir = core::BAR_DIR(folder);
  // A pack renumbers rows: nothing an interrupted operation left may be pending.
  const bool pending = !complete_pending(dir).empty();
  storage::Database db(reporter_, {core::BAR_DIR(place_.program_folder), dir, place_.terminal});
  storage::QuietOpens quiet(db);
  for (int n = 1; n <= 20; ++n) {
    auto [table_folder, base] = storage::split_path(db.table_path(n));
    if (!storage::file_exists(table_folder, base + ".DBF")) continue;
    DeclarationResult r{base, Outcome::Refused, ""};
    if (pending) {
      r.reason = std::string("Há uma operação interrompida na pasta que ainda não pôde ser completada"_cp);
      out.push_back(r);
      continue;
    }
    try {
      storage::ShortWaits short_wait(db, 3);
      if (db.ABERTURA(n, true)) {
        if (pack) db.area(n).table().pack();
        db.close_area(n);
        storage::WhileAlive<&storage::Database::REFAZ_IND> rebuilt(db, true);
        if (db.ABERTURA(n, true)) r.outcome = Outcome::Done;
      }
      if (r.outcome != Outcome::Done) r.reason = base + std::string(".DBF está em uso em outro terminal"_cp);
    } catch (const storage::StorageError& e) {
      r.reason = e.text_cp850();
    }
    db.close_area(n);
    out.push_back(r);
  }
  return out;
}

}  // namespace vormel::upkeep
