// How a table on disk differs from the layout the program gives it, and the rewrite
// that brings a table of an earlier release up to that layout. Fields are always
// matched by name, never by position: a field of another type, a field missing or
// one named twice is told by table and field.
#pragma once
#include <string>
#include <vector>

#include "storage/dbf_table.h"

namespace vormel::storage {

struct LayoutDifferences {
  std::vector<FieldSpec> missing;  // fields the program has and the table lacks
  struct WrongType {
    Field found;
    FieldSpec expected;
  };
  std::vector<WrongType> wrong_type;
  bool none() const { return missing.empty() && wrong_type.empty(); }
};

LayoutDifferences compare_layout(const Table& table, const Layout& expected);
// "A tabela IMP0916.DBF não tem o formato do programa: o campo CPF é N 11 e deveria ser C 11."
std::string wrong_type_message(const std::string& file, const LayoutDifferences::WrongType& w);
// "… falta o campo I13_51" (the first missing fields, by name).
std::string missing_fields_text(const LayoutDifferences& d);

// The layout a table on disk has.
Layout layout_of_table(const Table& table);
// A record of layout `to` from a record of `from`: fields matched by name (a field
// `to` has and `from` lacks stays blank).
std::string record_in_layout(const Table& from, const std::string& record, const Layout& to);

// Rewrites `table` (open exclusively) with `layout`, its live records copied over by
// field name (new fields empty), through a scratch file beside it that is renamed over
// it; the index files of the table go, to be built again at the next open. The table
// object must be closed by the caller afterwards. StorageError when a value does not
// fit or cannot be read; the table is then left as it was.
void rewrite_with_layout(Table& table, const Layout& layout, const std::string& terminal);

}  // namespace vormel::storage
