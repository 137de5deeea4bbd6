// The note of an operation on whole declarations ("MANUTtt.TXT"), kept in every folder
// the operation changes: what it does, where, in which phase, to which CPFs. Written
// whole through a temporary file before the first change of each phase; the readers of
// a folder refuse the clients it names (declaration/cut_short.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vormel::upkeep {

enum class Operation { Delete, DeleteRural, Recover, Transfer, ChangeCpf, CopyPart, EstateShares };

// What a transfer carries: the whole declaration, the income tax alone (IMP01..IMP14 and
// IMP20) or the rural annex alone (IMP15..IMP19); the identification goes with each.
enum class TransferRange { Whole, IncomeTax, RuralAnnex };

struct OperationNote {
  Operation operation = Operation::Delete;
  std::string terminal;              // whose note it is
  std::vector<std::string> folders;  // with "/": the folder, or the origin then the destination
  bool move = false;                 // a transfer that gives the origin's rows up
  int phase = 1;
  // 11 characters; a CPF change, a part copied: the origin then the other; an estate's
  // shares: the estate then its heirs.
  std::vector<std::string> cpfs;
  // A part copied: its number, whether the destination keeps its rows of the part, the
  // origin's rural activity.
  int part = 0;
  bool keep = false;
  std::string activity;
  // An estate's shares: for each heir (cpfs[1], ...), the index in `folders` of the folder
  // that holds (or receives) his declaration.
  std::vector<int> heir_folders;
  TransferRange range = TransferRange::Whole;  // a transfer's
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
