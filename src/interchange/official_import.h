// Bringing one of the tax authority program's declaration files into a work folder.
// The window's import choices and the `importa` batch command both go through here: the
// file is read whole and checked first, then the client's sections are written together
// or not at all.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vormel::interchange {

// The import choices of the "Importacao de dados" window, by their numbers.
enum class ImportMode {
  Whole = 1,              // the whole declaration
  CapitalGains = 2,       // only the capital-gains records
  ReceiptNumbers = 3,     // only the header's receipt numbers
  RuralOnly = 4,          // only the rural-activity records
  Draft = 5,              // a draft, read as the whole declaration
  IndividualsIncome = 8,  // only income from individuals
  CarneLeao = 10,         // a carne-leao export file
};

enum class ImportSituation {
  Included,        // a new client
  Replaced,        // an existing client's sections replaced
  AlreadyPresent,  // the client exists and nothing was taken ("Ja existente")
  InUse,           // open on another terminal: skipped
  NotConverted,    // the operator declined
  Refused,         // the file cannot be imported; `reason` says why
};

struct ImportOutcome {
  std::string cpf;
  std::string name;  // CP850
  ImportSituation situation = ImportSituation::Refused;
  std::string reason;  // CP850, empty unless refused or not converted
};

// The questions an import may ask (an old dependant, a client found in no folder). Whether
// a final-estate or departure file is taken as a rectifying one is asked by the listing,
// before the import. The window answers on the screen; the batch command by its options.
struct ImportQuestions {
  virtual ~ImportQuestions() = default;
  virtual bool yes_no(const std::vector<std::string>& lines) = 0;  // CP850 lines
  virtual void notice(const std::vector<std::string>& lines) = 0;
};

struct ImportRequest {
  std::string work_folder;                 // destination, with its trailing slash
  std::vector<std::string> other_folders;  // the folder list, searched for existing clients
  ImportMode mode = ImportMode::Whole;
  int terminal = 0;                        // whose working copies and locks are used
  bool replace_existing = true;            // false: an existing client is left alone
  std::string work_files;      // the terminal's work-file folder (LOCTRAB), with its "/";
                               // "" = the work folder
  std::string program_folder;  // where the reference tables are (ARQDEF), with its "/";
                               // "" = the work folder
};

namespace importing {
class Importer;
}

// How large a group of imports grows before it is written (see ImportRun::import_in_group).
struct ImportGroupLimits {
  size_t clients = 200;
  std::chrono::milliseconds wait{500};
};

// A run of imports on one terminal, file after file (the batch command's, the window's
// marked ones): the folder's tables and the terminal's working copies stay open from one
// file to the next. The request is read at each file, so its mode may change between them.
class ImportRun {
 public:
  ImportRun(const ImportRequest& request, ImportQuestions& questions);
  ~ImportRun();
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;
  // As import_official_file.
  ImportOutcome import(const std::string& path);

  // Imports in groups: the saves of up to `clients` files (or of those taken within
  // `wait` of the group's first) are written together and flushed once, each client
  // still whole or absent after a crash. The outcomes come back only once their group is
  // on the disk, in the order of the files: `import_in_group` returns those that are
  // (none, or all that waited), `end_group` writes what waits and returns the rest.
  std::vector<ImportOutcome> import_in_group(const std::string& path, ImportGroupLimits limits = {});
  std::vector<ImportOutcome> end_group();

 private:
  std::unique_ptr<importing::Importer> importer_;
};

// What a group of imports cut short at a terminal left (its journal beside the working
// copies): every client the folder's note still names written again from it, so the
// terminal's clients open again at the program's start without waiting for its next
// import. "" when it was done or there was nothing to do; else what stopped it (CP850).
std::string complete_interrupted_import_group(const ImportRequest& request);

// Imports the file at `path`. Never throws for a bad file: the outcome says so.
// The client's rows are built whole in the terminal's working copies and then saved the
// way a declaration is saved; an import cut short in its save is completed by the next
// import of the same terminal (or offered for recovery when the client is opened there).
ImportOutcome import_official_file(const ImportRequest& request, const std::string& path,
                                   ImportQuestions& questions);

}  // namespace vormel::interchange
