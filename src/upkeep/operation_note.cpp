/*
 * Turns an OperationNote into key/value lines and back, keeps one copy of it in each folder it
 * names, removes those copies, and lists the note files found in a folder. The writer emits keys
 * in a fixed order and adds keys that apply to a single operation only for that operation. The
 * reader takes keys in any order and ignores unknown ones. It then rejects notes that fail its
 * checks, so a caller never sees a half-valid note. The file name built here is the one the
 * directory scan matches by its length and its prefix and suffix.
 */
#include "upkeep/operation_note.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "core/text.h"
#include "declaration/cut_short.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "upkeep/whole_declarations.h"

namespace vormel::upkeep {

namespace {

const char* word_of(Operation op) {
  switch (op) {
    case Operation::Delete: return "EXCLUI";
    case Operation::DeleteRural: return "EXCLUI_RURAL";
    case Operation::Recover: return "RECUPERA";
    case Operation::Transfer: return "TRANSFERE";
    case Operation::ChangeCpf: return "MUDA_CPF";
    case Operation::CopyPart: return "COPIA_PARTE";
    case Operation::EstateShares: return "BENS_ESPOLIO";
  }
  // Reached only for a value outside the listed enumerators; no listed operation word is empty, so
  // such a note reads back as unknown.
  return "";
}

// Scans every operation through word_of, so the reading and writing words cannot drift apart; an
// unrecognised word gives nullopt.
std::optional<Operation> operation_of(const std::string& word) {
  for (Operation op : {Operation::Delete, Operation::DeleteRural, Operation::Recover, Operation::Transfer,
                       Operation::ChangeCpf, Operation::CopyPart, Operation::EstateShares})
    if (word == word_of(op)) return op;
  return std::nullopt;
}

const char* word_of(TransferRange range) {
  switch (range) {
    case TransferRange::Whole: return "TUDO";
    case TransferRange::IncomeTax: return "IR";
    case TransferRange::RuralAnnex: return "AAR";
  }
  return "";
}

}  // namespace

std::string operation_note_path(const std::string& folder, const std::string& terminal) {
  // With the two-character terminal the reader demands, the name is 11 characters, such as
  // "MANUT01.TXT", which is exactly what operation_notes_in looks for.
  return storage::file_path(core::BAR_DIR(folder), "MANUT" + terminal + ".TXT");
}

void write_operation_note(const OperationNote& note) {
  storage::KeyValues lines{{"OPERACAO", word_of(note.operation)}, {"TERMINAL", note.terminal}};
  for (const auto& folder : note.folders) lines.emplace_back("PASTA", folder);
  lines.emplace_back("MOVE", note.move ? "S" : "N");
  if (note.operation == Operation::Transfer) lines.emplace_back("FAIXA", word_of(note.range));
  lines.emplace_back("FASE", std::to_string(note.phase));
  // CPFs are trimmed here and padded back to 11 characters on reading.
  for (const auto& cpf : note.cpfs) lines.emplace_back("CPF", core::trim(cpf));
  if (note.operation == Operation::CopyPart) {
    lines.emplace_back("PARTE", std::to_string(note.part));
    lines.emplace_back("ACRESCENTA", note.keep ? "S" : "N");
    lines.emplace_back("ATIVIDADE", note.activity);
  }
  // Written for any operation, but checked on reading only for estate shares.
  for (int at : note.heir_folders) lines.emplace_back("PASTA_HERDEIRO", std::to_string(at));
  // Every copy carries all PASTA lines, so the note read from any one folder names every folder
  // involved.
  for (const auto& folder : note.folders) declaration::write_note_whole(operation_note_path(folder, note.terminal), lines);
}

std::optional<OperationNote> read_operation_note(const std::string& path, bool* unreadable) {
  bool torn = false;
  const auto lines = declaration::note_lines(path, &torn);
  // Set from a torn file first; a note that parses but fails the checks below also sets it to
  // true.
  if (unreadable) *unreadable = torn;
  if (!lines) return std::nullopt;
  OperationNote note;
  bool known = false;
  for (const auto& [key, value] : *lines) {
    if (key == "OPERACAO") {
      const auto op = operation_of(value);
      if (op) note.operation = *op;
      // A later OPERACAO line overrides an earlier one, including turning a known operation back
      // to unknown.
      known = op.has_value();
    } else if (key == "TERMINAL") {
      note.terminal = value;
    } else if (key == "PASTA") {
      note.folders.push_back(value);
    } else if (key == "MOVE") {
      note.move = value == "S";
    } else if (key == "FAIXA") {
      // A note without it is one of a whole transfer.
      for (TransferRange r : {TransferRange::Whole, TransferRange::IncomeTax, TransferRange::RuralAnnex})
        if (value == word_of(r)) note.range = r;
    } else if (key == "PASTA_HERDEIRO") {
      // atoi yields 0 for text that is not a number, which still passes the index check whenever
      // there is a folder.
      note.heir_folders.push_back(std::atoi(value.c_str()));
    } else if (key == "FASE") {
      note.phase = std::atoi(value.c_str());
    } else if (key == "PARTE") {
      note.part = std::atoi(value.c_str());
    } else if (key == "ACRESCENTA") {
      note.keep = value == "S";
    } else if (key == "ATIVIDADE") {
      note.activity = value;
    } else if (key == "CPF") {
      note.cpfs.push_back(core::pad_right(value, 11));
    }
  }
  // Estate shares need one folder index per heir. For example, an estate and 3 heirs give 4 CPFs
  // and exactly 3 indices, each below folders.size(). An empty CPF list fails.
  const bool heirs_placed =
      note.operation != Operation::EstateShares ||
      (!note.cpfs.empty() && note.heir_folders.size() == note.cpfs.size() - 1 &&
       std::all_of(note.heir_folders.begin(), note.heir_folders.end(),
                   [&](int at) { return at >= 0 && size_t(at) < note.folders.size(); }));
  if (!known || note.folders.empty() || note.terminal.size() != 2 || !heirs_placed) {
    if (unreadable) *unreadable = true;
    return std::nullopt;
  }
  return note;
}

void remove_operation_note(const OperationNote& note) {
  for (const auto& folder : note.folders) {
    // A folder whose note was not removed is not flushed.
    if (!storage::remove_file(core::BAR_DIR(folder), "MANUT" + note.terminal + ".TXT")) continue;
    storage::sync_folder(core::BAR_DIR(folder));
  }
}

std::vector<std::string> operation_notes_in(const std::string& folder) {
  std::vector<std::string> found;
  const std::string dir = core::BAR_DIR(folder);
  DIR* d = ::opendir(dir.c_str());
  // A folder that cannot be opened yields an empty list.
  if (!d) return found;
  while (const dirent* entry = ::readdir(d)) {
    std::string name = entry->d_name;
    std::string upper = name;
    // Only the comparison copy is upper-cased; the returned path keeps the name as found.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Positions 7 to 10 hold the extension after "MANUT" and the two terminal characters.
    if (upper.size() == 11 && upper.rfind("MANUT", 0) == 0 && upper.compare(7, 4, ".TXT") == 0)
      found.push_back(dir + name);
  }
  ::closedir(d);
  return found;
}

}  // namespace vormel::upkeep
