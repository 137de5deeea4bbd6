/*
 * Compares a table's fields with the program's layout by name, and rewrites a table into a new
 * layout. compare_layout collects missing and mistyped fields, which wrong_type_message and
 * missing_fields_text turn into Portuguese messages. record_in_layout and rewrite_with_layout both
 * move values field by field, matched by name. rewrite_with_layout builds a scratch table,
 * converts each live record's values to the new field types, drops the old .CDX files and renames
 * the scratch over the table; on any failure it unlinks the scratch.
 */
#include "storage/layout_check.h"

#include <unistd.h>

#include "core/text.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/file_registry.h"
#include "storage/paths.h"

namespace vormel::storage {

namespace {

// Short type-and-width text for messages: C width 11 gives "C 11", N width 11 with 2 decimals
// gives "N 11.2", and N with 0 decimals drops the ".0".
std::string shape(const FieldSpec& f) {
  std::string s = std::string(1, f.type) + " " + std::to_string(f.width);
  if (f.type == 'N' && f.decimals) s += "." + std::to_string(f.decimals);
  return s;
}

// The value of an old field as a value for a new field of perhaps another type.
core::Value converted(const core::Value& v, const FieldSpec& to) {
  // Any value as text: strings lose trailing blanks, dates become DTOS text and logicals become
  // "T" or "F".
  auto as_text = [&]() -> std::string {
    if (auto* s = std::get_if<std::string>(&v)) return core::rtrim(*s);
    if (auto* n = std::get_if<core::Decimal>(&v)) return n->to_string();
    if (auto* d = std::get_if<core::Date>(&v)) return core::DTOS(*d);
    return std::get<bool>(v) ? "T" : "F";
  };
  switch (to.type) {
    case 'N':
      if (std::holds_alternative<core::Decimal>(v)) return v;
      // Text that does not parse becomes zero rather than failing, so "abc" in an old C field
      // gives 0 in the new N field.
      return core::Decimal::parse(core::trim(as_text())).value_or(core::Decimal(0));
    case 'D':
      if (std::holds_alternative<core::Date>(v)) return v;
      return core::STOD(as_text());
    case 'L':
      if (std::holds_alternative<bool>(v)) return v;
      // Only the exact text "T" is true: "T   " is trimmed to "T", but a number 1 gives "1" and so
      // false.
      return as_text() == "T";
    default:
      return as_text();
  }
}

}  // namespace

Layout layout_of_table(const Table& t) {
  Layout layout;
  for (const auto& f : t.fields()) layout.push_back(f);
  return layout;
}

std::string record_in_layout(const Table& from, const std::string& record, const Layout& to) {
  // The leading blank is the delete flag byte of a live record, ahead of the field bytes.
  std::string out = " ";
  for (const auto& f : to) {
    const Field* g = from.field(f.name);
    // A field the old table lacks is filled with blanks for its full width.
    if (!g) out.append(size_t(f.width), ' ');
    else if (FieldSpec(*g) == f) out.append(record, size_t(g->offset), size_t(g->width));
    else out += encode_field(f, from.get(*g, record), from.path());
  }
  return out;
}

LayoutDifferences compare_layout(const Table& table, const Layout& expected) {
  LayoutDifferences d;
  for (const auto& f : expected) {
    const Field* found = table.field(f.name);
    if (!found) d.missing.push_back(f);
    else if (found->type != f.type && !(f.type == 'C' && found->type == 'M'))
      d.wrong_type.push_back({*found, f});
  }
  return d;
}

std::string wrong_type_message(const std::string& file, const LayoutDifferences::WrongType& w) {
  return "A tabela " + file + " não tem o formato do programa: o campo " + w.expected.name + " é " + shape(w.found) +
         " e deveria ser " + shape(w.expected) + ".";
}

std::string missing_fields_text(const LayoutDifferences& d) {
  std::string names;
  // At most three names are listed: five missing A to E gives "faltam os campos A, B, C e outros
  // 2", and one gives "falta o campo A".
  const size_t shown = std::min<size_t>(d.missing.size(), 3);
  for (size_t i = 0; i < shown; ++i) names += (i ? ", " : "") + d.missing[i].name;
  if (d.missing.size() > shown) names += " e outros " + std::to_string(d.missing.size() - shown);
  return (d.missing.size() == 1 ? "falta o campo " : "faltam os campos ") + names;
}

void rewrite_with_layout(Table& old, const Layout& layout, const std::string& terminal) {
  const std::string old_path = old.path();
  auto [folder, old_name] = split_path(old_path);
  // One name per terminal, beside the table, so the final rename is atomic and two
  // terminals updating different folders never meet.
  const std::string scratch = folder + "ACERTO" + terminal + ".DBF";
  ::unlink(scratch.c_str());
  try {
    Table::create(scratch, layout);
    auto fresh = Table::open(scratch);
    fresh->lock_open_mode(true);
    // The append lock is held across the whole copy and released only after the last append.
    fresh->lock_append();
    std::string record, copy;
    const uint32_t count = old.record_count();
    // Record numbers are 1-based, up to the count read once before the loop.
    for (uint32_t r = 1; r <= count; ++r) {
      old.read(r, record);
      if (Table::is_deleted(record)) continue;  // deleted records are not carried over
      copy = fresh->blank_record();
      for (const auto& f : fresh->fields())
        if (const Field* from = old.field(f.name)) {
          try {
            fresh->put(f, copy, converted(old.get(*from, record), f));
          } catch (const BadValue& e) {
            // The record number is added so the message points at the failing record; the outer
            // catch then removes the scratch file.
            throw StorageError(e.at_record(r));
          }
        }
      fresh->append(copy);
    }
    fresh->unlock_append();
    // The data is synced and the table closed before the rename, so the renamed file is complete
    // on disk.
    fresh->file()->sync();
    fresh.reset();
    // The old orders point at the old record numbers: they go, and are built again
    // from the new table at its next opening.
    const std::string base = old_name.substr(0, old_name.rfind('.'));
    // For "IMP0916.DBF" this removes IMP0916.CDX, IMP0916B.CDX and IMP0916C.CDX, whichever exist.
    for (const char* suffix : {"", "B", "C"}) remove_file(folder, base + suffix + ".CDX");
    replace_file(scratch, old_path);
    // Syncing the folder makes the rename itself durable.
    sync_folder_of(old_path);
    forget_shared(old_path);
  } catch (...) {
    ::unlink(scratch.c_str());
    throw;
  }
}

}  // namespace vormel::storage
