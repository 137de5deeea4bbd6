// The declaration tables of one work folder held by an operation on whole declarations:
// IMP01..IMP20 open (shared: other terminals go on reading) in a database of their own,
// each under its table lock, so no other terminal writes a row of them until released.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "storage/database.h"

namespace vormel::upkeep {

// The declaration tables, IMP09 (the identification) last: written last, so a
// declaration whose IMP09 row is whole has every other row whole too.
const std::vector<int>& tables_identification_last();

// One row of a table: its number, whether it is deleted, its CPF.
struct RowAt {
  uint32_t recno = 0;
  bool deleted = false;
  std::string cpf;
};

class FolderTables {
 public:
  FolderTables(storage::Reporter& reporter, const std::string& program_folder, const std::string& folder,
               const std::string& terminal);
  ~FolderTables() { release(); }
  FolderTables(const FolderTables&) = delete;
  FolderTables& operator=(const FolderTables&) = delete;

  const std::string& folder() const { return db_.folders.LOCARQ; }
  // Every table opened and locked; false (nothing held, `why` in CP850) when one stays
  // held by another terminal or cannot be opened.
  bool take(std::string& why);
  void release();
  storage::WorkArea& table(int n) { return db_.area(n); }
  // The rows (live and deleted) of table n whose CPF is one of `cpfs`, in record order.
  std::vector<RowAt> rows_of(int n, const std::set<std::string>& cpfs);
  // The IMP09 row of `cpf` that is live, placed on it; false when there is none.
  bool seek_live_identification(const std::string& cpf);

 private:
  storage::Database db_;
  bool held_ = false;
};

// A folder as the tables take it: its canonical path with "/" (symbolic links and "..",
// resolved), so that one folder spelled two ways is seen as one; "" when it does not exist.
std::string canonical_folder(const std::string& folder);

}  // namespace vormel::upkeep
