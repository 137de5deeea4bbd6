// RECUP_INDICE without its screens: the official program's list of declarations
// ("iddeclaracoes.xml" in its data folder) rebuilt from the declaration folders (one per
// CPF, holding CPF.xml), documents without their copy of the identification repaired,
// and the hash tool run over the new list. The old list is replaced only when the new
// one is complete and hashed; a repaired document goes through the same delivery as a
// transfer, so a failure never leaves it half written.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/record.h"
#include "interchange/delivery.h"

namespace vormel::interchange {

struct ListRebuild {
  bool no_folders = false;  // nothing to rebuild from (the folder is wrong or empty)
  bool written = false;     // the new list is in place
  bool hash_failed = false; // the hash tool missing, failing or removing the list
  std::string problem;      // why else the list was not written (CP850)
  int folders = 0;          // declaration folders examined
  int not_restored = 0;
  int unknown_cpf = 0;      // restored, their CPF in none of the office's folders
  int empty = 0;            // folders without a document (removed when empty)
  int damaged = 0;          // documents unreadable, cut short, or not repaired
  int no_cpf_to_repair = 0; // documents without a copy whose CPF is found nowhere
  int restored() const { return folders - not_restored; }
  std::vector<std::vector<std::string>> notices;  // for the operator, one box each (CP850)
};

struct ListRebuildHooks {
  // The client's identification row (IMP09 fields) in the work folder or the operator's
  // other folders; nullopt when no folder has the CPF.
  std::function<std::optional<core::Record>(const std::string& cpf)> find_client;
  // A declaration restored: its CPF and the client's name ("........" when not found).
  std::function<void(const std::string& cpf, const std::string& name)> restored;
};

// The official list's name in the data folder.
inline constexpr const char* kDeclarationList = "iddeclaracoes.xml";

ListRebuild rebuild_declaration_list(const std::string& official_folder, const HashTool& tool,
                                     const core::DateTime& now, const ListRebuildHooks& hooks);

// The lines of the summary box titled "Recuperação de CPF´s do IRPF" (CP850).
std::vector<std::string> rebuild_summary(const ListRebuild& r);

}  // namespace vormel::interchange
