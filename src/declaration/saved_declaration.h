// A saved declaration read from the folder's tables into the data the computation works
// on, and the computed figures written back, the way the workspace loads and saves.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "declaration/cut_short.h"
#include "storage/database.h"
#include "storage/row_reader.h"
#include "tax/declaration_data.h"

namespace vormel::declaration {

// The fields of the current row of a work area, by name.
tax::Record record_of(storage::WorkArea& area);

// A row's fields into the memory variables; CPF, NOMEAG and ATV_BRASIL keep their values.
void take_fields(core::Record& vars, const core::Record& row);
// The variables into the fields of the current row (locked, or in an exclusive table):
// only the fields that differ change, CPF never; the row is written whole in one write.
void write_fields(storage::WorkArea& area, const core::Record& vars);

// Reads the declaration of `cpf` from the declaration tables open in areas 1–20 (each
// on its CPF order): the memory variables from IMP09, IMP01, the first IMP12 row and the
// IMP15 row of the declaration's ATV_BRASIL, in that order (CPF, NOMEAG and ATV_BRASIL
// keep the identification's values), and the rows of the multi-row sections. Deleted
// rows are not read. False when IMP09 has no row for the CPF.
bool load_saved(storage::Database& db, const std::string& cpf, tax::DeclarationData& out);

// The same for many declarations in a row (a whole folder): each table's layout is
// compiled once into a row reader, then every row is read by field slots, into the
// records `out` holds from the declaration before (refilled in place: no name copied,
// the room of the texts kept).
// A client a note of the folder names (a save cut short, see cut_short.h) is not read:
// load throws StorageError with the note's message.
class SavedDeclarationReader {
 public:
  explicit SavedDeclarationReader(storage::Database& db) : db_(db) {}
  bool load(const std::string& cpf, tax::DeclarationData& out);
  // The note of a writer that completes what it names itself (calcula --grava its own).
  std::string completed_note;

 private:
  // The rows of `cpf` in area n, in its order, into `rows`.
  void rows_of(int n, const std::string& cpf, std::vector<tax::Record>& rows);
  const storage::RowReader& reader_of(int n);

  storage::Database& db_;
  std::array<std::optional<storage::RowReader>, 21> readers_;  // by area
  std::array<bool, 21> keyed_by_cpf_{};                         // whether its table has a CPF, by area
  std::array<std::vector<tax::Record>, 21> spare_;              // rows kept for the next declaration
  std::vector<tax::Record> first_rows_;                        // IMP01, IMP15: the rows of one section
  FolderNotes notes_;
};

// The office's dollar rate (DEFINE), which the rural activity abroad is converted at; 0
// when the program folder has none.
core::Decimal office_dollar_rate(storage::Database& db);
// Opens the declaration tables a saved declaration is read from (IMP09 first); read
// only, a table the folder does not have yet is skipped. False when one cannot be opened.
bool open_saved_tables(storage::Database& db);

// The values only a save writes: the carnê-leão and quota summary of the list of
// declarations (counted afresh from the rows), into `vars`.
void add_save_summary(const tax::DeclarationData& data, core::Record& vars);
// The identification row's view of the figures: the withheld taxes together, the paid
// total without the RRA's, the balance and cash index within what their fields hold.
core::Record identification_values(const core::Record& vars);

// Writes the computed declaration into its IMP09 and IMP01 rows (IMP01 added when
// missing) and the non-deductible parts into its IMP06 rows, each under a record lock and
// each row whole in one write. False, with the message given to the reporter, when a row
// could not be locked; a StorageError when one could not be written. Either way the rows
// it had written are put back as they were first; `torn` says they could not be (the
// client is then half stored: the caller's note must keep naming it).
bool store_results(storage::Database& db, const tax::DeclarationData& data, bool* torn = nullptr);

}  // namespace vormel::declaration
