// The reference tables supplied with the program (code lists of the tax authority,
// help texts) live as reviewed UTF-8 text files under data/; a table missing from the
// program folder is made from its file. The format is described in data/README.md.
//
// A code list also follows its file: beside the table a small stamp file ("<table>.REF")
// records the fingerprint of the source it was made from, and a table made from another
// source, or by a release that kept no stamp, is made again. The tables the office
// edits (rates, statuses, chart of accounts, street types) and the help texts are only
// made when missing.
#pragma once
#include <string>
#include <vector>

#include "storage/field.h"

namespace vormel::storage {

// The folder of the text sources: $VORMEL_DATA, else "data" beside or above the
// program, else the source tree's.
std::string reference_data_folder();

struct ReferenceSource {
  std::string table;  // the name the program opens it by
  Layout layout;
  std::vector<std::vector<std::string>> rows;  // fields as CP850 text, memo escapes undone
};

// Reads a text source; StorageError naming the file and line when it is malformed.
ReferenceSource read_reference_source(const std::string& path);
// Whether the program supplies table `name` from a text source.
bool has_reference_source(const std::string& name);
// Makes table `name` at `path` (a ".DBF" path) from its source; false when the program
// has no source for it.
bool build_reference_table(const std::string& name, const std::string& path);

// Whether table `name` is made again when its source changes.
bool follows_its_source(const std::string& name);
// Whether table `name` at `path` (an existing ".DBF") is to be made again from its
// source: it follows its source and was made from another one. A source without rows
// never replaces a table with rows: a list the office filled in by hand stays.
bool reference_table_outdated(const std::string& name, const std::string& path);
// Makes table `name` at `path` again from its source, replacing the old file in one
// rename; `index_files` (".CDX" paths) describe the old records and are removed first.
// The caller holds the table alone. StorageError when the source is malformed (the old
// table then stays as it was).
void rebuild_reference_table(const std::string& name, const std::string& path,
                             const std::vector<std::string>& index_files);

}  // namespace vormel::storage
