// The consistency check of a declaration (CONFERE): every problem found in the
// declaration's data, each with its code, text, severity and the screen where it is
// fixed. Plain logic over the data: it never changes the declaration, and the screen,
// the main-menu command and the batch command all call the same routine.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tax/declaration_data.h"

namespace vormel::maintenance {

// Severities of the catalogue (GRAU); 0 = none given, the problem is not counted.
enum Severity { kNoSeverity = 0, kError = 1, kDanger = 2, kAttention = 3 };

// One row of the error catalogue LisErro (texts in CP850).
struct CatalogueEntry {
  std::string description;
  int severity = 0;
  int page = 0;
};
using Catalogue = std::map<int, CatalogueEntry>;

// The reference codes the lookups choose from; an empty set is a list not at hand and
// checks nothing.
struct CodeLists {
  std::set<std::string> states;                 // "SP", "MG", …
  std::set<std::string> municipalities;         // UF + 4-digit code: "SP7107"
  std::set<std::string> banks;                  // "001"
  std::set<std::string> countries;              // "105"
};

// A dependant claimed in another declaration of the same folder.
struct OtherClaim {
  std::string holder_cpf;  // the declaration that claims him too
};
// By dependant CPF: the declarations of the folder that list him (any holder).
using FolderDependants = std::map<std::string, std::vector<std::string>>;

// What one check looks at besides the computed declaration.
struct CheckInput {
  const tax::DeclarationData* data = nullptr;     // computed (BALANCO) already
  std::vector<tax::Record> rural_properties;      // IMP16 rows of the activity in hand
  const CodeLists* codes = nullptr;
  const FolderDependants* folder_dependants = nullptr;
};

// What a check records (MARCAERRO): the code, the detail appended to the catalogue's
// description, and a severity and screen that replace the catalogue's when not 0.
struct Finding {
  int code = 0;
  std::string detail;
  int severity = 0;
  int page = 0;
};

// A problem as it is written into the notes: text (at most the 75 bytes of OBSERV),
// severity and the notes' PAGINA (the declaration screen + 1).
struct Problem {
  int code = 0;
  std::string text;
  int severity = 0;
  int page = 0;
};

// Every check, in order.
std::vector<Finding> find_problems(const CheckInput& input);
// The findings with their catalogue texts, severities and screens.
std::vector<Problem> resolve(const std::vector<Finding>& findings, const Catalogue& catalogue);
// Both at once.
std::vector<Problem> CONFERE(const CheckInput& input, const Catalogue& catalogue);

struct Counts {
  int errors = 0, dangers = 0, attentions = 0;
  bool clean() const { return errors + dangers + attentions == 0; }
};
Counts count(const std::vector<Problem>& problems);

// The notes rows of a declaration after a check: its typed notes (code 0) as they are,
// then, when there are typed notes and problems, the separator, then the problems.
struct NoteRow {
  std::string text;
  int code = 0;
  int page = 0;
};
std::vector<NoteRow> notes_after_check(const std::vector<NoteRow>& before, const std::vector<Problem>& problems);
// The separator row between the typed notes and the problems.
NoteRow separator_row();
constexpr int kSeparatorCode = 99;

// The message of an on-demand check: nothing found, or by the severities present.
std::vector<std::string> result_message(const Counts& c);

}  // namespace vormel::maintenance
