// The work areas of one run and the routines that open tables in them: by number
// (ABERTURA), in general (ABREARQ), with the waits for other terminals (NETUSE,
// REC_LOCK, FIL_LOCK, ADD_REC), creating missing tables (CRIA) and building missing
// index orders on the way.
#pragma once
#include <array>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "storage/catalogue.h"
#include "storage/reporter.h"
#include "storage/work_area.h"

namespace vormel::storage {

struct StorageFolders {
  std::string ARQDEF;  // program folder, with a trailing "/"
  std::string LOCARQ;  // current work folder, with a trailing "/"
  std::string NUSU = "00";
  std::string ROTADEF() const;  // the program folder without its trailing "/"
};

class Database {
 public:
  static constexpr int kAreas = 80;
  Database(Reporter& reporter, StorageFolders folders);
  ~Database();

  StorageFolders folders;
  bool MOS_MENS = false;   // show the progress boxes while opening
  bool REFAZ_IND = false;  // rebuild the index orders on every open
  std::string APELIDO;     // alias for the next opens, when not empty
  // The program's tables are checked against their layouts when opened (off only for
  // the version update, which reads tables of earlier releases to rewrite them).
  bool check_layouts = true;
  // How long an open waits for another terminal's exclusive hold (below 0: one try,
  // no wait), and whether the operator is told when it runs out (a caller that asks
  // "Aguarde ?" itself is not).
  int open_wait = 10;
  bool tell_unavailable = true;
  // The last ABREARQ failed because another terminal held the table.
  bool unavailable() const { return unavailable_; }
  // Opens only read: files are opened for reading, shared; a missing table is not made
  // (the open fails); an index that is missing or must be rebuilt is built in memory and
  // nothing is written, so a folder the user may only read can be used.
  bool read_only = false;
  Reporter& reporter() { return reporter_; }

  WorkArea& area(int n);
  WorkArea& current() { return area(selected_); }
  int selected() const { return selected_; }
  void select(int n) { selected_ = n; }
  // The area holding the table of that alias; 0 when none.
  int area_of(const std::string& alias) const;

  bool ABERTURA(int number, bool exclusive = false);
  bool ABREARQ(const std::string& area, bool exclusive, const std::string& file, const std::string& key1 = "",
               const std::string& key2 = "", const std::string& file2 = "", const std::string& key3 = "",
               const std::string& file3 = "");
  bool NETUSE(const std::string& file, bool exclusive, int seconds);
  bool REC_LOCK(int seconds = 2);
  bool FIL_LOCK(int seconds);
  // Appends a record with these fields filled (the rest blank), written whole, and
  // leaves it locked and current.
  bool ADD_REC(int seconds, const WorkArea::FieldValues& values = {});
  bool SAI_ABRE(int number);
  template <typename T>
  T RET_FECHAJAN(T value) {
    if (MOS_MENS) reporter_.close_progress();
    return value;
  }
  void FECHA_PROV();
  void FECHA_TODO();
  void close_all();
  void close_area(int n) { area(n).close(); }
  bool CRIA(const std::string& number, const std::string& file);

  // Holds the terminal's folder list for the whole run, so a second program started
  // with the same terminal number is refused. False when another one holds it.
  bool hold_terminal();
  // Folder and base name of table `number` (without extension).
  std::string table_path(int number) const;

  // A live row of a declaration table whose CPF is not eleven digits is nobody's: every
  // open of such a table looks for them where they sort (see damaged_rows.h) and tells
  // each once per run, with table, record and field. How many were told.
  void report_damaged_row(WorkArea& a, uint32_t recno);
  size_t damaged_rows() const { return damaged_told_.size(); }

 private:
  bool open_orders(WorkArea& area, const std::string& name, const std::string& key1, const std::string& file2,
                   const std::string& key2, const std::string& file3, const std::string& key3, bool exclusive,
                   const std::string& file);
  bool create_missing(const std::string& area, const std::string& path, const std::string& display_name);
  void follow_source(const TableDef& def, const std::string& path);
  // A missing code list the program supplies, made for a reader: in `folder` when it can
  // be written, else in a folder of this run (then `folder` names that one).
  bool reference_for_reader(const std::string& name, std::string& folder);
  void not_available(const std::string& name);
  bool prune_folder_list();
  // The table just opened in `a` against the layout of its number: false (told) when
  // it cannot be used as it is; a settings table of an earlier release is brought up to
  // date on the way.
  bool layout_usable(WorkArea& a, int number, bool exclusive);

  Reporter& reporter_;
  std::array<WorkArea, kAreas + 1> areas_;
  int selected_ = 1;
  SharedFile terminal_file_;
  bool unavailable_ = false;
  std::set<std::string> sources_followed_;
  std::set<std::pair<std::string, uint32_t>> damaged_told_;  // file, record
  std::string reader_scratch_;  // code lists made for this run only, removed at its end  // code lists already compared with their source this run
};

// While it lives, one setting of the database has another value; the old one comes back.
template <auto Member>
class WhileAlive {
 public:
  using Value = std::remove_reference_t<decltype(std::declval<Database&>().*Member)>;
  WhileAlive(Database& db, Value value) : db_(db), was_(db.*Member) { db_.*Member = value; }
  ~WhileAlive() { db_.*Member = was_; }
  WhileAlive(const WhileAlive&) = delete;
  WhileAlive& operator=(const WhileAlive&) = delete;

 private:
  Database& db_;
  Value was_;
};

// While it lives, the tables open without their progress boxes and notices.
class QuietOpens : WhileAlive<&Database::MOS_MENS> {
 public:
  explicit QuietOpens(Database& db) : WhileAlive(db, false) {}
};

// While it lives, the opens wait `seconds` for a table another terminal holds and say
// nothing when it stays held: the caller asks the operator.
class ShortWaits {
 public:
  ShortWaits(Database& db, int seconds) : wait_(db, seconds), quiet_(db, false) {}

 private:
  WhileAlive<&Database::open_wait> wait_;
  WhileAlive<&Database::tell_unavailable> quiet_;
};

// While it lives, the opens check (or do not check) the tables' layouts.
using CheckedLayouts = WhileAlive<&Database::check_layouts>;

}  // namespace vormel::storage
