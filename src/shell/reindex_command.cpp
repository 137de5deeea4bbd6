// Command 29: the index files of every folder of the terminal's list made anew, the
// deleted rows packed away. Each table is held alone while it is rebuilt (through a
// temporary file renamed over it), so a terminal working elsewhere keeps going, and a
// table another terminal holds is left as it was and named. The work-file folder's
// copies are left alone: they may be an edit another terminal (or this one, cut short)
// still has to take back.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "shell/application.h"
#include "shell/whole_operations.h"
#include "shell/work_folders.h"

namespace vormel::shell {

using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

void Application::reindex_command() {
  if (!screen::AVISOSN(ui_,
                       std::vector<std::string>{s("Esta opção refará todos arquivos índices (CDX)."_cp),
                                                s("Todos registros marcados para exclusão serão"_cp),
                                                "definitivamente excluidos.",
                                                s("Operação recomendada a ser feita após uma queda"_cp),
                                                s("da energia,quando arquivos forem copiados de um"_cp),
                                                s("equipamento para outro ou após uma nova instalação."_cp),
                                                s("Se equipamento está na rede fique só em um terminal"_cp)},
                       1)
           .yes)
    return;
  // The current folder first, then the other folders of the list that exist.
  const std::vector<std::string> folders = listed_work_folders();
  upkeep::WholeDeclarations ops(reporter_, operations_place(g_));
  std::vector<std::string> left;
  with_tables_released(db_, [&] {
    for (const auto& folder : folders) {
      con_.status_text("Reindexando " + folder);
      for (const auto& t : ops.reindex(folder, true))
        if (t.outcome != upkeep::Outcome::Done) left.push_back(folder + " " + t.reason);
    }
    con_.status_text("");
    return 0;
  });
  if (!left.empty()) {
    left.insert(left.begin(), s("Arquivos não refeitos (em uso em outro terminal):"_cp));
    screen::AVISOSN(ui_, left, 0);
  }
}

}  // namespace vormel::shell
