// The listing of the tax authority program's files in a folder (the first steps of
// LEIA_DISCO): which declaration files are there, of which year and kind, and whose.
// Plain file reading; the window shows the result in the selection list.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "interchange/official_import.h"

namespace vormel::interchange {

// One file found, as its row of LISNOME takes it (texts CP850).
struct ListedFile {
  std::string NOMEARQ;    // the file name, without the folder
  std::string ORIGEM;     // "Final", "Saida", "RASCU" or the header's start, the name's mark, "15"/"16"
  std::string TIPO;       // the header's type and year
  std::string CPF;        // of the identification record; "" when the file has none
  std::string NOMECONTR;  // of the identification record
};

struct Listing {
  int total = 0;                    // files of the kinds looked for (*.DBK, *.DEC, *.BAK)
  int of_the_years = 0;             // of them, files of 2015 or 2016
  std::vector<ListedFile> files;    // those with a header and an identification record
  std::vector<std::string> unreadable;  // names that could not be opened
};

// The files of `folder` for the import `mode`: *.DBK, then *.DEC, then *.BAK (names in
// any case, in name order within each kind); a carne-leao export only when its name has
// "EXPORTA-IRPF2016" at positions 28..43. `progress(n, total)` is told before each file.
Listing list_official_files(const std::string& folder, ImportMode mode,
                            const std::function<void(int, int)>& progress = {});

// The origin label and type of a file from its name and first bytes; false when the
// file is not of 2015 or 2016 (exposed for the tests).
bool label_of(const std::string& name, const std::string& head, ImportMode mode, ListedFile& out);

}  // namespace vormel::interchange
