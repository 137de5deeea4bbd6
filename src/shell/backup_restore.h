// The restore of a work folder from its archive. The archive's listing is checked (plain
// names, the tables it should hold), then it is extracted whole into a scratch folder
// inside the target by one run of the archiver, which checks every file's CRC and fails
// on damage; every table there is checked and flushed; only then, with every table of
// the target held alone by this process, are the tables put in place one by one by
// renames. A note written and flushed before the first rename names the scratch folder
// and the files, so that a restore cut short by a crash is finished by the next start
// of the program or the next batch command on the folder (finish_interrupted_restore).
// The index files of the restored tables are removed before the renames, and by the
// replay of the note too: the index engine builds them from the new tables when they
// are first opened, so no index of the old rows is ever used.
#pragma once
#include <string>

#include "shell/backup_archive.h"

namespace vormel::storage {
class Database;
}

namespace vormel::shell::backup {

// The note of a restore in progress, in the target folder. Its text, one item a line:
//   VORMEL RESTAURA 1
//   PASTA <scratch folder name inside the target>
//   ARQUIVO <file name>            one per file to put in place, in order
//   FIM                            the note is whole (it is written under another name,
//                                  flushed and renamed, so a note without it is never read)
//   FEITO <file name>              appended after each rename, for whoever reads the note
constexpr const char* kRestoreNote = "VMREST16.NOT";
constexpr const char* kRestoreScratchPrefix = "VMREST16.";

// VOMANUAL's work: the archive in `origin` restored into `target` (both folders with
// their "/"). Refused, with the folder untouched, when the archive is missing or
// damaged, when the target has too little room, or when another terminal holds one of
// the target's tables.
Result restore_archive(const std::string& origin, const std::string& target, Contents contents,
                       const Archiver& archiver);

// TRAZ_COPIA's work: the tables of `origin` (a copy made table by table, "IMP??16.DBF")
// put in place in `target` the same way as an archive's: copied beside the tables,
// checked, then renamed under the note. NoData when the origin holds no table.
Result restore_copy(const std::string& origin, const std::string& target);

enum class Interrupted {
  None,      // no restore was cut short in the folder
  Finished,  // one was, and its tables are all in place now
  Busy,      // one was, but another terminal holds the folder's tables: not yet
  Failed,    // the note cannot be read or a rename failed: said on `why`
};
// The restore a crash cut short in `folder` finished (every table of its note put in
// place, the note and scratch folder removed); scratch folders of killed runs without a
// note are removed.
Interrupted finish_interrupted_restore(const std::string& folder, std::string* why = nullptr);

// Builds the index files of the declaration tables of db's work folder again (after a
// restore removed them), opening each table once.
void rebuild_indexes(storage::Database& db);

}  // namespace vormel::shell::backup
