#include "interchange/official_import.h"

namespace vormel::interchange {

ImportOutcome import_official_file(const ImportRequest&, const std::string&, ImportQuestions&) {
  ImportOutcome outcome;
  outcome.reason = "Importacao ainda nao disponivel";
  return outcome;
}

}  // namespace vormel::interchange
