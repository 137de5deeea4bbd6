// The imports the window starts: the tax authority program's files of a folder
// (LEIA_DISCO) and last year's clients of this program or of the livro-caixa program
// (CONVIRZORN). Each asks for its folders, lists what it found for the operator to mark,
// and converts the marked clients one by one with the counts on the screen.
#pragma once
#include <string>
#include <vector>

#include "interchange/import_counts.h"
#include "interchange/import_folders.h"
#include "interchange/import_window.h"
#include "interchange/official_listing.h"

namespace vormel::interchange {

void LEIA_DISCO(ImportContext& c, ImportMode mode);
void CONVIRZORN(ImportContext& c, FolderSource source);

// The questions of an import answered with the program's message boxes.
class ScreenQuestions : public ImportQuestions {
 public:
  explicit ScreenQuestions(screen::Ui& ui) : ui_(ui) {}
  bool yes_no(const std::vector<std::string>& lines) override;
  void notice(const std::vector<std::string>& lines) override;

 private:
  screen::Ui& ui_;
};

// One marked file of the list, converted by `convert` and counted by its outcome. A
// final-estate or departure declaration is first offered as a rectification.
struct MarkedFile {
  std::string NOMEARQ, ORIGEM;
};
void convert_file(const MarkedFile& file, ImportCounts& counts, ImportQuestions& questions,
                  const std::function<ImportOutcome(const std::string& name)>& convert);

}  // namespace vormel::interchange
