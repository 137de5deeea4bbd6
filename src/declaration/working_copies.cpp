#include "declaration/working_copies.h"

#include <unistd.h>

#include "core/text.h"
#include "storage/catalogue.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/file_registry.h"
#include "storage/paths.h"

namespace vormel::declaration {

namespace {

std::string state_path(const std::string& work_files, const std::string& terminal) {
  return work_files + "TMP_CP" + terminal + ".TXT";
}

void write_state(const std::string& work_files, const std::string& terminal, const std::string& cpf, bool whole) {
  // Written beside and renamed over: a crash leaves the old state or the new, never half.
  storage::write_key_values(state_path(work_files, terminal), {{"CPF", core::trim(cpf)}, {"INTEIRAS", whole ? "S" : "N"}});
}

}  // namespace

const std::vector<int>& copied_tables() {
  static const std::vector<int> tables = {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20};
  return tables;
}

std::string working_copy_path(const std::string& work_files, int table, const std::string& terminal) {
  return work_files + "TMP_" + core::pad_left(std::to_string(table), 2, '0') + terminal;
}

std::string working_copy_key(int table) {
  switch (table) {
    case 4: return "STR(I7_0,4)";
    case 5: return "STR(I8_0,4)";
    case 7: return "STRZERO(BEM_NRO,2)+STRZERO(RVAR_NRO,2)+DAY_TRADE";
    case 8: return "STRZERO(BEM_NRO,2)";
    case 10: return "STR(CODDESP,3)";
    case 11: return "STR(CODERR,2)";
    case 15: case 16: return "CPF+ATV_BRASIL";
    case 17: return "STR(I8R_0,4)";
    case 18: return "STR(I9R_0,4)";
    default: return "CPF";
  }
}

bool Owner::owns(int table, storage::WorkArea& area) const {
  if (area.text("CPF") != cpf) return false;
  if (table >= 15 && table <= 19) return area.text("ATV_BRASIL") == activity;
  return true;
}

bool open_working_copy(storage::Database& db, const std::string& work_files, int table, bool rebuild) {
  const std::string base = working_copy_path(work_files, table, db.folders.NUSU);
  auto [folder, name] = storage::split_path(base);
  db.close_area(table + 20);
  if (!storage::file_exists(folder, name + ".DBF") && !storage::Table::create(base + ".DBF", storage::layout_of(table)) &&
      !storage::file_exists(folder, name + ".DBF"))
    return false;
  // The copy is the terminal's own: always exclusive.
  const bool was = db.REFAZ_IND;
  db.REFAZ_IND = rebuild;
  const bool ok = db.ABREARQ(std::to_string(table + 20), true, base, working_copy_key(table));
  db.REFAZ_IND = was;
  return ok;
}

void mark_copies_unfinished(const std::string& work_files, const std::string& terminal, const std::string& cpf) {
  write_state(work_files, terminal, cpf, false);
}

void flush_and_mark_whole(storage::Database& db, const std::string& work_files, const std::string& terminal,
                          const std::string& cpf, const std::vector<std::pair<std::string, storage::KeyValues>>& beside) {
  std::vector<std::unique_ptr<storage::KeyValuesDraft>> drafts;
  drafts.push_back(std::make_unique<storage::KeyValuesDraft>(
      state_path(work_files, terminal), storage::KeyValues{{"CPF", core::trim(cpf)}, {"INTEIRAS", "S"}}));
  for (const auto& [path, values] : beside) drafts.push_back(std::make_unique<storage::KeyValuesDraft>(path, values));
  std::vector<storage::SharedFile> files;
  for (int table : copied_tables()) {
    storage::WorkArea& copy = db.area(table + 20);
    if (copy.used() && copy.table().file()->dirty()) files.push_back(copy.table().file());
  }
  for (const auto& d : drafts) files.push_back(d->file());
  // All flushed together; only then is any of them in place, the folder flushed once.
  storage::sync_files(files);
  for (const auto& d : drafts) d->put_in_place();
  storage::sync_folder(work_files);
}

void mark_copies_whole(const std::string& work_files, const std::string& terminal, const std::string& cpf) {
  write_state(work_files, terminal, cpf, true);
}

std::optional<std::string> whole_copies_cpf(const std::string& work_files, const std::string& terminal) {
  const auto values = storage::read_key_values(state_path(work_files, terminal), 256);
  if (!values) return std::nullopt;
  std::string cpf;
  bool whole = false;
  for (const auto& [key, value] : *values) {
    if (key == "CPF") cpf = value;
    if (key == "INTEIRAS" && value == "S") whole = true;
  }
  if (!whole || cpf.empty() || cpf.size() > 11) return std::nullopt;
  return core::pad_right(cpf, 11);
}

bool copies_hold(const std::string& work_files, const std::string& terminal, const std::string& cpf) {
  const std::optional<std::string> held = whole_copies_cpf(work_files, terminal);
  if (!held || *held != core::pad_right(cpf, 11)) return false;
  // Every copy there, every row the client's: anything else is not this declaration.
  for (int table : copied_tables()) {
    auto [folder, name] = storage::split_path(working_copy_path(work_files, table, terminal));
    const std::optional<std::string> path = storage::find_file(folder, name + ".DBF");
    if (!path) return false;
    try {
      auto copy = storage::Table::open(*path);
      const storage::Field* key = copy->field("CPF");
      if (!key) return false;
      std::string record;
      for (uint32_t r = 1; r <= copy->record_count(); ++r) {
        copy->read(r, record);
        if (!storage::Table::is_deleted(record) && record.compare(size_t(key->offset), 11, *held) != 0) return false;
      }
    } catch (const storage::StorageError&) {
      return false;
    }
  }
  return true;
}

}  // namespace vormel::declaration
