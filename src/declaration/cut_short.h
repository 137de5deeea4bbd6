// The notes a work folder keeps of clients whose rows a write under way may leave half
// written: "SALVAtt.TXT" for the saves of terminal tt (a declaration saved, an import),
// "GRAVA.TXT" for `calcula --grava`, "MANUTtt.TXT" for an operation on whole declarations
// (upkeep/whole_declarations.h). A writer names the client in its note, flushed,
// before the first row of it changes, and takes it out once its rows are on the disk
// whole (or put back as they were). A write cut short (the program killed, the machine
// stopped, a write that failed and could not be undone) leaves the client named: every
// reader then says so instead of reading half of it, until the save is completed.
#pragma once
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/file.h"
#include "storage/file_registry.h"
#include "storage/work_area.h"

namespace vormel::declaration {

// "SALVA" + terminal + ".TXT" in `folder`.
std::string save_note_path(const std::string& folder, const std::string& terminal);
// "GRAVA.TXT" in `folder`.
std::string results_note_path(const std::string& folder);

// The CPFs (11 characters) a note names; empty when there is no note. A note whose
// closing checksum is wrong (overwritten in place and cut short) names "*": every client.
std::vector<std::string> note_cpfs(const std::string& path);
// The note written in place with these CPFs (made when missing), handed back for the
// caller to flush before the first change it covers; `made`: the folder needs a flush.
storage::SharedFile write_note(const std::string& path, const std::vector<std::string>& cpfs, bool* made = nullptr);

// A note with these lines (and its closing checksum) written through a temporary file,
// flushed and renamed into place, the folder flushed: there whole or not at all.
void write_note_whole(const std::string& path, storage::KeyValues lines);
// The lines of a note before its checksum; nullopt when there is no note or (`unreadable`
// set) when it cannot be read or its checksum is wrong.
std::optional<storage::KeyValues> note_lines(const std::string& path, bool* unreadable = nullptr);

// The message a reader gives for a client the note `note_name` names (UTF-8): a save of
// terminal tt cut short, or a `calcula --grava`.
std::string cut_short_message(const std::string& note_name);

// What the readers of a folder ask before they read a client: the notes of the folder,
// listed (and opened) again only when the folder changed, each read again at every
// question (a few hundred bytes, from the open file).
class FolderNotes {
 public:
  // The file name of a note of `folder` naming `cpf` ("SALVA07.TXT"); "" when none does.
  // `ignored`: a note the caller completes itself.
  std::string naming(const std::string& folder, const std::string& cpf, const std::string& ignored = "");

 private:
  void list(const std::string& folder);
  struct Note {
    std::string name;  // upper case
    std::unique_ptr<storage::File> file;
  };
  std::string folder_;
  timespec listed_at_{};
  bool settled_ = false;  // listed well after the folder's last change: its time tells
  std::vector<Note> notes_;
};

// A terminal's save note while a save writes: the client named (and flushed by the
// caller) before the first change, taken out after.
class SaveNote {
 public:
  SaveNote(const std::string& folder, const std::string& terminal) : path_(save_note_path(folder, terminal)) {}
  // The client added to the note: the file to flush before the first change (with its
  // folder when `made`).
  storage::SharedFile add(const std::string& cpf, bool* made);
  // The client taken out (not flushed: a note a crash keeps only makes the readers wait
  // for the completion, which changes nothing).
  void remove(const std::string& cpf);

 private:
  std::string path_;
};

// `bytes` written over the current row of `area` (locked) to put it back as it was; true
// when the table holds them now, even when an order could not follow (a full disk): the
// row then goes into the table alone, and an order older than its table is made again
// from it before its next use.
bool put_row_back(storage::WorkArea& area, const std::string& bytes);

// calcula --grava's note over a run: each batch of clients is named, flushed, before the
// first of them is stored, once what the run stored before is on the disk; the clients a
// run cut short left named stay named until a run stores them. One run at a time holds it.
class ResultsNote {
 public:
  explicit ResultsNote(const std::string& folder) : folder_(folder), path_(results_note_path(folder)) {}
  // Takes the note for this run; false when another run holds it. StorageError when it
  // cannot be made.
  bool take();
  // Names `batch` (the clients about to be stored), with what is still cut short; the
  // caller has flushed what it stored before.
  void name(const std::vector<std::string>& batch);
  // `cpf` stored whole (its rows on the disk at the next name or finish).
  void stored(const std::string& cpf);
  // `cpf` left half stored (a failed store that could not be put back).
  void torn(const std::string& cpf);
  // The run's end, what it stored flushed: only what is still cut short stays named.
  void finish();

 private:
  void write(const std::vector<std::string>& cpfs);
  std::string folder_, path_;
  storage::SharedFile held_;
  std::vector<std::string> cut_short_;  // named by an earlier run or torn by this one
  std::vector<std::string> stored_;     // stored by this run since the last name
};

}  // namespace vormel::declaration
