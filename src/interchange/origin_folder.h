// Last year's tables of this program in the origin folder of a conversion ("IMP0915" …
// "IMP2015"), opened only to be read (nothing is written there, no index is made) in
// work areas 21..40, and a client's rows of them by CPF.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "interchange/client_tables.h"
#include "storage/database.h"

namespace vormel::interchange {

class OriginFolder {
 public:
  // The tables `prefix` + number + `suffix` of `folder` ("IMP0915"; the livro-caixa
  // program's "QLX09").
  OriginFolder(storage::Database& db, std::string folder, std::string prefix = "IMP", std::string suffix = "15");
  ~OriginFolder();
  OriginFolder(const OriginFolder&) = delete;
  OriginFolder& operator=(const OriginFolder&) = delete;

  // Whether the folder holds last year's client register.
  static bool has_register(const std::string& folder, const std::string& prefix = "IMP",
                           const std::string& suffix = "15");
  // Opens the tables there are and notes where each client's rows are. False when the
  // register cannot be read (the reason went to the reporter).
  bool open();
  // The clients of the register that have a CPF, in the register's order: CPF and name.
  std::vector<std::pair<std::string, std::string>> clients();
  // Every row of the client in every table; a row whose bytes are not values of its
  // fields gives a StorageError naming it.
  ClientTables client(const std::string& cpf);

 private:
  storage::Database& db_;
  std::string folder_, prefix_, suffix_;
  std::map<int, std::multimap<std::string, uint32_t>> rows_;  // table → CPF → record
};

}  // namespace vormel::interchange
