// The declaration an import builds: the client's rows in the terminal's working copies
// (table nn in area nn + 20) and its single-row values in the workspace's variables.
// Nothing here touches the folder's tables; the workspace's save carries the whole
// declaration there at the end.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/record.h"
#include "declaration/workspace.h"
#include "interchange/official_file.h"
#include "interchange/official_import.h"
#include "storage/database.h"

namespace vormel::interchange::importing {

// A file that cannot be taken as it stands; the import is refused with `reason` (CP850).
struct ImportFault {
  std::string reason;
};

class Target {
 public:
  Target(storage::Database& db, declaration::Workspace& workspace) : db_(db), workspace_(workspace) {}

  storage::Database& db() { return db_; }
  core::Record& vars() { return workspace_.vars; }
  const std::string& cpf() const { return workspace_.owner.cpf; }
  // The rural activity (Brazil "S", abroad "N") whose rows the declaration holds.
  void set_activity(const std::string& activity) {
    workspace_.owner.activity = activity;
    workspace_.vars.set_text("ATV_BRASIL", activity);
  }

  // The live rows of `table`'s working copy, in the copy's order.
  std::vector<core::Record> rows(int table);
  // Removes the rows of `table` that `drop` accepts (every row without one).
  void remove_rows(int table, const std::function<bool(const core::Record&)>& drop = {});
  // Appends a row of the client to `table` (CPF filled in).
  void add_row(int table, const core::Record& values);
  // Rewrites the rows of `table` that `change` changes (it answers true when it did).
  void update_rows(int table, const std::function<bool(core::Record&)>& change);

  // A field of a table from the file's text, by the field's type: numbers read with
  // their point, dates as DDMMYYYY, texts as they are.
  static void set_typed(core::Record& row, int table, const std::string& field, const std::string& text);

 private:
  storage::Database& db_;
  declaration::Workspace& workspace_;
};

// What one conversion knows besides the rows.
struct Conversion {
  Target& target;
  const OfficialDeclaration& file;
  ImportMode mode;
  ImportQuestions& questions;
  bool last_year() const { return file.header.year == 2015; }
};

// The parts of the conversion, each for its records.
void write_register(Conversion& c, bool new_client);                 // 16 and the header
void write_summary_records(Conversion& c);                           // 17, 19, 23, 24, 29, 30, 38, 39
void write_persons_and_payments(Conversion& c);                      // 25, 35, 58, 59; 26, 34, 90, 91
void write_income_items(Conversion& c);                              // 21, 31..37, 45, 47, 80..99
void write_individuals_income(Conversion& c);                        // 22 and 49
void write_assets_and_debts(Conversion& c);                          // 27, 28
void write_variable_income(Conversion& c);                           // 40, 42
void write_rural(Conversion& c);                                     // 50..56
void write_capital_gains(Conversion& c);                             // 60..69

// The carnê-leão entry rows of income from individuals, by person and month, and of the
// livro-caixa receipts, in place of those an earlier import made (which
// `imported_individuals_row` tells from the rows typed by the user).
bool imported_individuals_row(const core::Record& row);
void add_individuals_items(Target& target, const std::vector<MonthlyIndividuals>& months,
                           const std::vector<CashbookReceipt>& receipts);

// The records of that type kept as read (variable income, rural, gains, shares).
std::vector<const CheckedRecord*> records_of(const OfficialDeclaration& file, std::initializer_list<int> types);

// A DDMMYYYY text as a date; the empty date when it is none.
core::Date file_date(const std::string& ddmmyyyy);

}  // namespace vormel::interchange::importing
