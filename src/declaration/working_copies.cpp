#include "declaration/working_copies.h"

#include <unistd.h>

#include <cstdio>

#include "core/text.h"
#include "storage/catalogue.h"
#include "storage/checksum.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/file_registry.h"
#include "storage/paths.h"

namespace vormel::declaration {

namespace {

// Room for the state with its seal; it stays within one disk sector.
constexpr size_t kStateLimit = 1024;

std::string state_path(const std::string& work_files, const std::string& terminal) {
  return work_files + "TMP_CP" + terminal + ".TXT";
}

void write_state(const std::string& work_files, const std::string& terminal, const std::string& cpf, bool whole) {
  // Written beside and renamed over: a crash leaves the old state or the new, never half.
  storage::write_key_values(state_path(work_files, terminal), {{"CPF", core::trim(cpf)}, {"INTEIRAS", whole ? "S" : "N"}});
}

// A sealed state ends with the checksum of its lines: one overwritten in place and cut
// short by a crash (old bytes after the new, or some sectors old) is no state at all.
std::string lines_checksum(const storage::KeyValues& values) {
  const std::string text = storage::key_values_text(values);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", storage::crc32c(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return hex;
}

void overwrite_sealed(const std::string& path, storage::KeyValues state, storage::SharedFile* file = nullptr,
                      bool* made = nullptr) {
  state.emplace_back("FIM", lines_checksum(state));
  storage::SharedFile written = storage::overwrite_key_values(path, state, made);
  if (file) *file = written;
}

const std::string* value_in(const storage::KeyValues& values, const std::string& key) {
  for (const auto& [k, v] : values)
    if (k == key) return &v;
  return nullptr;
}

// The state's lines; a seal counts up to its closing line, when that line's checksum is
// right (a state overwritten in place by a shorter one keeps old lines after it).
std::optional<storage::KeyValues> read_state(const std::string& work_files, const std::string& terminal) {
  auto values = storage::read_key_values(state_path(work_files, terminal), kStateLimit);
  if (!values) return std::nullopt;
  if (!value_in(*values, "SELO")) return values;
  for (size_t i = 0; i < values->size(); ++i)
    if ((*values)[i].first == "FIM") {
      const std::string checksum = (*values)[i].second;
      values->resize(i);
      if (checksum != lines_checksum(*values)) return std::nullopt;
      return values;
    }
  return std::nullopt;  // a seal without its end
}

// The state when it is a seal (its own lines: CPF, INTEIRAS, SELO; the rest are notes).
std::optional<storage::KeyValues> read_sealed(const std::string& work_files, const std::string& terminal) {
  auto state = read_state(work_files, terminal);
  if (!state || !value_in(*state, "SELO")) return std::nullopt;
  return state;
}

bool seal_line(const std::string& key) { return key == "CPF" || key == "INTEIRAS" || key == "SELO"; }

// Each copy's table number, size and checksum, from the bytes of its file: the open
// area's file when open, else the file in the folder. "" when a copy is missing.
std::string seal_of(storage::Database* db, const std::string& work_files, const std::string& terminal) {
  std::string seal;
  for (int table : copied_tables()) {
    storage::SharedFile file;
    if (db && db->area(table + 20).used()) file = db->area(table + 20).table().file();
    if (!file) {
      auto [folder, name] = storage::split_path(working_copy_path(work_files, table, terminal));
      const std::optional<std::string> path = storage::find_file(folder, name + ".DBF");
      if (!path) return "";
      file = storage::open_shared(*path, true);  // the process's own handle, if it holds the file
      if (!file) return "";
    }
    std::string bytes(size_t(file->size()), '\0');
    bytes.resize(file->read_at(bytes.data(), bytes.size(), 0));
    char part[32];
    std::snprintf(part, sizeof part, "%s%d:%zu:%08x", seal.empty() ? "" : ",", table, bytes.size(),
                  storage::crc32c(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    seal += part;
  }
  return seal;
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

bool copies_unfinished(const std::string& work_files, const std::string& terminal) {
  const auto values = read_state(work_files, terminal);
  if (!values || value_in(*values, "SELO")) return false;
  const std::string* whole = value_in(*values, "INTEIRAS");
  return whole && *whole == "N";
}

void mark_copies_unfinished(const std::string& work_files, const std::string& terminal, const std::string& cpf) {
  write_state(work_files, terminal, cpf, false);
}

void seal_copies_whole(storage::Database& db, const std::string& work_files, const std::string& terminal,
                       const std::string& cpf, const storage::KeyValues& notes,
                       const std::vector<std::shared_ptr<storage::File>>& also_flush) {
  storage::KeyValues state{{"CPF", core::trim(cpf)}, {"INTEIRAS", "S"}, {"SELO", seal_of(&db, work_files, terminal)}};
  state.insert(state.end(), notes.begin(), notes.end());
  // Every copy this process changed, or has not flushed yet (one left by an earlier
  // program may never have reached the disk).
  std::vector<storage::SharedFile> files = also_flush;
  for (int table : copied_tables()) {
    storage::WorkArea& copy = db.area(table + 20);
    if (!copy.used()) continue;
    const storage::SharedFile& f = copy.table().file();
    if (f->dirty() || !f->flushed_once()) files.push_back(f);
  }
  // The state and the copies are flushed together: whichever of them a crash keeps, the
  // state holds only if every copy is as it says.
  bool made = false;
  storage::SharedFile written;
  overwrite_sealed(state_path(work_files, terminal), state, &written, &made);
  files.push_back(written);
  storage::sync_files(files);
  if (made) storage::sync_folder(work_files);
}

bool copies_sealed(const std::string& work_files, const std::string& terminal) {
  return read_sealed(work_files, terminal).has_value();
}

std::optional<SealedState> sealed_state(const std::string& work_files, const std::string& terminal) {
  const auto state = read_sealed(work_files, terminal);
  if (!state) return std::nullopt;
  SealedState sealed;
  if (const std::string* cpf = value_in(*state, "CPF")) sealed.cpf = *cpf;
  for (const auto& [k, v] : *state)
    if (!seal_line(k)) sealed.notes.emplace_back(k, v);
  return sealed;
}

void drop_sealed_notes(const std::string& work_files, const std::string& terminal) {
  auto state = read_sealed(work_files, terminal);
  if (!state) return;
  std::erase_if(*state, [](const auto& kv) { return !seal_line(kv.first); });
  overwrite_sealed(state_path(work_files, terminal), *state);
}

void mark_copies_whole(const std::string& work_files, const std::string& terminal, const std::string& cpf) {
  write_state(work_files, terminal, cpf, true);
}

std::optional<std::string> whole_copies_cpf(const std::string& work_files, const std::string& terminal) {
  const auto values = read_state(work_files, terminal);
  if (!values) return std::nullopt;
  const std::string* cpf = value_in(*values, "CPF");
  const std::string* whole = value_in(*values, "INTEIRAS");
  if (!cpf || !whole || *whole != "S" || cpf->empty() || cpf->size() > 11) return std::nullopt;
  // A seal holds while every copy is as it was sealed.
  if (const std::string* seal = value_in(*values, "SELO"); seal && *seal != seal_of(nullptr, work_files, terminal))
    return std::nullopt;
  return core::pad_right(*cpf, 11);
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
