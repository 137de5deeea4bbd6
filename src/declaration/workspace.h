// The declaration being worked on: its rows in the working copies, its single-row
// values (identification, summary, first monthly row, rural summary) as memory
// variables, loaded from the folder's tables and saved back into them.
//
// A save replaces only the client's own rows, under a table lock, without packing:
// its old rows are overwritten in place, in the order the declaration keeps them, new
// ones appended, and rows left over are marked deleted with their CPF blanked (in one
// write), so that they are never taken for a deleted declaration to recover. Until a
// save has completed the working copies hold the whole declaration and the in-use mark
// stays, so a crash leaves it recoverable; the terminal's note in the folder names the
// client meanwhile, so no reader takes half of it (see cut_short.h). A save that fails
// puts back the rows it had written.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/record.h"
#include "declaration/working_copies.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/file_registry.h"
#include "tax/declaration_data.h"

namespace vormel::declaration {

struct SaveResult {
  bool ok = true;
  std::vector<std::string> failed;  // the tables (or "IMP09") that could not be written
  bool undone = false;              // failed, and the folder's rows were put back as before
};

// What the workspace asks of the screen while it loads and saves.
struct WorkspaceHooks {
  // A folder table another terminal holds ("IMP0216.DBF"): true to wait and try again.
  std::function<bool(const std::string& file)> wait_for_table;
  // What is being done ("Reprocessando...", "Salvando IMP02").
  std::function<void(const std::string& text)> stage;
  // How far: `done` of `total` tables.
  std::function<void(int done, int total)> progress;
  // The copies are as the save writes them and the folder is not touched yet (an import
  // seals them here, flushing `also_flush` with them: the folder's note of the save). A
  // StorageError thrown stops the save before the folder.
  std::function<void(const std::vector<storage::SharedFile>& also_flush)> copies_ready;
};

// A declaration's rows as a save writes them into the folder's tables (each row in its
// folder table's layout, in the order stored), taken from the copies once they are ready:
// several saves can then be written one after the other and flushed together.
struct PreparedSave {
  Owner owner;
  std::vector<std::pair<int, std::vector<std::string>>> tables;  // in the order written
};

// The values a new declaration starts with (identification and summary), for `cpf`.
core::Record new_declaration_values(const std::string& cpf);

class Workspace {
 public:
  Workspace(storage::Database& db, std::string work_files, WorkspaceHooks hooks = {})
      : hooks(std::move(hooks)), db_(db), work_files_(std::move(work_files)) {}

  WorkspaceHooks hooks;
  // A run of declarations one after the other on this terminal (an import): the folder's
  // tables and the working copies stay open from one declaration to the next, and the
  // copies are filled anew in place instead of being made again.
  bool keep_open = false;
  Owner owner;
  core::Record vars;          // the memory variables
  std::string operator_name;  // NOMEAG: who works on the declaration, saved as its last operator

  // INIC_VAR: copies the client's rows into fresh working copies and fills the variables
  // (new declaration: the defaults). Recovery uses the copies left on disk instead.
  // False (the operator told why) when a table was not available and the operator gave
  // up waiting, or a row of the client holds a value that is not of its field's type:
  // then nothing of the client is loaded and the copies are left marked unfinished.
  // `still_building`: the caller goes on building the declaration in the copies (an
  // import) and marks them whole itself, so they stay marked unfinished.
  bool load(const std::string& cpf, bool new_declaration, bool recovery = false, bool still_building = false);
  // The single-row values into the working copies of IMP09 and IMP01 (so a crash keeps
  // form edits as it keeps item edits).
  void keep_variables();
  // BALANCO: the whole declaration computed afresh, its figures in the variables and the
  // parts the computation decides in the rows (non-deductible parts, person numbers).
  void BALANCO(core::Date today);
  // SALVATUDO: `final` clears the in-use mark and closes the copies.
  SaveResult save(bool final);
  // The save's first half: the copies made what the save writes (the in-use mark set),
  // and their rows taken into `out`. False (the reporter told) when the copies could not.
  bool prepare_save(PreparedSave& out);
  // The save's second half for a prepared declaration (any client, in the folder the
  // tables are open on): the client's rows replaced by `rows`, then the in-use mark
  // cleared. Nothing is flushed: the caller flushes several at once, after its own note
  // named them. A failure puts back what was written (flushed then).
  SaveResult write_prepared(const PreparedSave& rows);
  // MUDA_ATV: the rural rows of the activity in hand go back to the folder and those of
  // the other activity (Brazil or abroad) come in; false when a table could not be used.
  bool swap_activity(const std::string& before, const std::string& after);
  // The data the computation works on, from the variables and the copies.
  tax::DeclarationData data();
  // Puts computed variables back, and what the computation wrote into the payment and
  // dependant rows (after BALANCO on data()).
  void take_results(const tax::DeclarationData& computed);

 private:
  bool open_folder_table(int table, bool lock_whole);
  // The working copy of `table` made anew, with the client's rows of the folder table
  // unless `from_folder` is false.
  bool copy_rows_in(int table, bool from_folder = true);
  bool read_folder_rows(int table, std::vector<std::string>& rows);
  bool replace_rows(int table);
  // The client's rows of the open folder table `table` replaced by `rows`.
  bool replace_open_rows(int table, const std::vector<std::string>& rows);
  // The rows of copy `table` as stored in the folder table (open): saving order, live.
  std::vector<std::string> rows_to_save(int table);
  std::vector<int> tables_to_save();
  bool clear_in_use_mark(SaveResult& result);
  // The records of the folder table that are the client's, in record order.
  std::vector<uint32_t> client_records(int table, storage::WorkArea& folder);
  // A folder table the save could not write: unlocked, told; false.
  bool table_failed(int table, const storage::StorageError& e);
  void fill_defaults();
  void write_single_row(int table, const core::Record& values);
  void prepare_copies();
  // The variables a save stores settled (the in-use mark, the operator, the summaries)
  // and the working copies given them; throws what the copies could not take.
  void settle_for_save();
  void write_rural_summary();
  std::vector<uint32_t> rows_in_saving_order(int table);
  void stage(const std::string& text) const {
    if (hooks.stage) hooks.stage(text);
  }
  void progress(int done, int total) const {
    if (hooks.progress) hooks.progress(done, total);
  }

  storage::Database& db_;
  std::string work_files_;
  // The folder's files a save wrote, kept until they are flushed.
  std::vector<storage::SharedFile> written_;
  // What the save changed in the folder's tables, in order: the row's bytes before (an
  // appended row: none), so a save that fails puts the folder back as it was.
  struct UndoRow {
    int table;
    uint32_t recno;
    std::string before;
  };
  std::vector<UndoRow> undo_;
  bool undo_save();
};

}  // namespace vormel::declaration
