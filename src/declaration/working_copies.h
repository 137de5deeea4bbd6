// The working copies of one declaration: for each declaration table nn (13 excepted,
// whose rows belong to the monthly bookkeeping) a table "TMP_" + nn + terminal in the
// terminal's work-file folder, with the client's rows only, open in work area nn + 20.
// They stay on disk until the next load, so an interrupted declaration can be recovered.
//
// Beside them a small state file says whose declaration the copies hold and whether
// they are whole: a load marks them unfinished before it touches the first copy and
// whole after the last, so copies left by an abandoned load are never taken for any
// client's declaration.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "storage/file.h"

namespace vormel::declaration {

// The declaration tables that have working copies, in the order they are loaded (the
// identification first: it tells which rural activity the declaration has).
const std::vector<int>& copied_tables();
// "TMP_09" + terminal (without extension) in the work-file folder.
std::string working_copy_path(const std::string& work_files, int table, const std::string& terminal);
// The order of working copy `table`: the rows of a declaration in the order they are
// kept (assets by number, capital gains by operation, the rest by CPF, in their order).
std::string working_copy_key(int table);

// Which rows of a folder table belong to the declaration: the CPF, and for the rural
// tables 15 to 19 also the activity (IMP20's heirs belong to the client by CPF alone).
struct Owner {
  std::string cpf;
  std::string activity = "S";  // ATV_BRASIL
  bool owns(int table, storage::WorkArea& area) const;
};

// Opens working copy `table` in its area (table + 20) exclusively, creating it empty when
// missing, with its order (checked on opening like every order, and built again when
// `rebuild`: a recovery, as the orders of the copies are never flushed). False with the
// reporter told when it cannot.
bool open_working_copy(storage::Database& db, const std::string& work_files, int table, bool rebuild = false);

// An import's mark: the copies sealed whole for `cpf`. They are scratch files a save never
// flushes; before they are trusted to complete a save cut short, their rows go to the disk
// together with a state that records each copy's checksum (their orders are not flushed: a
// recovery makes them again). The state then holds only while every copy is as sealed, so
// the next fill of the copies undoes it by itself, with no mark of its own. `notes` are
// further lines kept with the state (the import's folder).
// `also_flush`: files flushed together with the copies and the state.
void seal_copies_whole(storage::Database& db, const std::string& work_files, const std::string& terminal,
                       const std::string& cpf, const storage::KeyValues& notes = {},
                       const std::vector<std::shared_ptr<storage::File>>& also_flush = {});
// True when the state is a seal: a fill of the copies needs no unfinished mark first.
bool copies_sealed(const std::string& work_files, const std::string& terminal);
// A sealed state as written (not checked against the copies): its CPF and further lines.
struct SealedState {
  std::string cpf;
  storage::KeyValues notes;
};
std::optional<SealedState> sealed_state(const std::string& work_files, const std::string& terminal);
// Drops them, the seal kept. Not flushed: a note a crash leaves only makes the import
// complete its save again from the same copies.
void drop_sealed_notes(const std::string& work_files, const std::string& terminal);

// The state of the copies of a terminal.
// True when the state says the copies are nobody's (a fill may go on without a new mark).
bool copies_unfinished(const std::string& work_files, const std::string& terminal);
void mark_copies_unfinished(const std::string& work_files, const std::string& terminal, const std::string& cpf);
void mark_copies_whole(const std::string& work_files, const std::string& terminal, const std::string& cpf);
// The CPF whose declaration the copies hold whole; nullopt when they are not whole (an
// abandoned load, a folder of copies made before the state file existed).
std::optional<std::string> whole_copies_cpf(const std::string& work_files, const std::string& terminal);
// True when the copies hold `cpf`'s declaration whole: the state says so (a seal only while
// every copy is as sealed), every copy is there and every row of every copy is that
// client's.
bool copies_hold(const std::string& work_files, const std::string& terminal, const std::string& cpf);

}  // namespace vormel::declaration
