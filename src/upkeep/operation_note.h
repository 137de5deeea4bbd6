// The note of an operation on whole declarations ("MANUTtt.TXT"), kept in every folder
// the operation changes: what it does, where, in which phase, to which CPFs. Written
// whole through a temporary file before the first change of each phase; the readers of
// a folder refuse the clients it names (declaration/cut_short.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vormel::upkeep {

enum class Operation { Delete, DeleteRural, Recover, Transfer, ChangeCpf, CopyPart };

struct OperationNote {
  Operation operation = Operation::Delete;
  std::string terminal;              // whose note it is
  std::vector<std::string> folders;  // with "/": the folder, or the origin then the destination
  bool move = false;                 // a transfer that gives the origin's rows up
  int phase = 1;
  std::vector<std::string> cpfs;     // 11 characters; a CPF change, a part copied: the origin then the other
  // A part copied: its number, whether the destination keeps its rows of the part, the
  // origin's rural activity.
  int part = 0;
  bool keep = false;
  std::string activity;
};

// Room for the CPFs of one note (a note is read in its first 4 KiB).
constexpr size_t kCpfsPerNote = 150;

// Writes the note in each of its folders (flushed, renamed into place, folder flushed).
void write_operation_note(const OperationNote& note);
// The note at `path`; nullopt when there is none, `unreadable` when one is there but
// cannot be read as a note.
std::optional<OperationNote> read_operation_note(const std::string& path, bool* unreadable = nullptr);
// The note removed from each of its folders (the folders flushed).
void remove_operation_note(const OperationNote& note);
// The notes of operations ("MANUT??.TXT", any case) in `folder`, as paths.
std::vector<std::string> operation_notes_in(const std::string& folder);

}  // namespace vormel::upkeep
