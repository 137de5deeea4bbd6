// The note an import keeps with the seal of a terminal's working copies while it saves:
// whose declaration they hold and in which folder. An import cut short there (the program
// killed, the machine stopped) is completed from the copies by the next import of the
// same terminal.
#pragma once
#include <optional>
#include <string>

#include "storage/file.h"

namespace vormel::interchange {

struct PendingImport {
  std::string cpf;
  std::string folder;  // the work folder, with its "/"
};

// The note's lines, kept with the seal of the copies (which says whose they are).
storage::KeyValues pending_import_lines(const std::string& folder);
std::optional<PendingImport> pending_import(const std::string& work_files, const std::string& terminal);
void clear_pending_import(const std::string& work_files, const std::string& terminal);

}  // namespace vormel::interchange
