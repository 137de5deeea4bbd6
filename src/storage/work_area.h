// A work area: one open table with its index orders, the active order, the record
// pointer and this area's locks. Deleted records are hidden from every move (top,
// bottom, skip, seek); go_to reaches any record. Every write goes to the file at once
// and keeps every open order right; reads see what other terminals wrote.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/dbf_table.h"
#include "storage/index_order.h"

namespace vormel::storage {

enum class Seek { Prefix, Exact, Soft };

class WorkArea {
 public:
  WorkArea() = default;
  WorkArea(WorkArea&&) = default;
  WorkArea& operator=(WorkArea&&) = default;
  ~WorkArea() { close(); }

  bool used() const { return table_ != nullptr; }
  void attach(std::unique_ptr<Table> table, std::string alias, bool exclusive);
  void add_order(std::unique_ptr<IndexOrder> order) { orders_.push_back(std::move(order)); }
  void close();

  Table& table() { return *table_; }
  const std::string& alias() const { return alias_; }
  bool exclusive() const { return exclusive_; }
  const std::string& path() const { return table_->path(); }

  // Orders: 0 = record order, 1.. = the orders in their opening order.
  size_t order_count() const { return orders_.size(); }
  IndexOrder& order(size_t n) { return *orders_[n - 1]; }
  void set_order(size_t n);
  size_t active_order() const { return active_; }

  void go_top();
  void go_bottom();
  void skip(long n = 1);
  void go_to(uint32_t recno);
  // Positions on the first record whose key starts with `value` (or, Exact, equals it
  // padded to the key's length). Soft: when not found, stays on the next greater key.
  bool seek(const core::Value& value, Seek how = Seek::Prefix);
  // Every live record whose key in the active order starts with `prefix`, in that order.
  // The entries say where the run ends, so no record past it is read; the area is left
  // on the last record visited, or at the end when there was none.
  void for_each_with_key(const core::Value& prefix, const std::function<void()>& visit);
  // Every live record in the active order (record order without one), the area placed on
  // each in turn, for what must look at a whole table (a list's rows): the records are
  // read a large run at a time. `visit` only reads the record; the area is left at the end.
  void for_each_in_order(const std::function<void()>& visit);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  // At the end: one past the last record (counted when first asked, not at every move).
  uint32_t recno() const;
  uint32_t record_count() const { return table_->record_count(); }
  bool deleted() const { return Table::is_deleted(record_); }
  // Re-reads the current record (after a lock, or to see another terminal's write).
  void reread();

  // A field of the current record; StorageError naming table, record and field when its
  // bytes are not a value of its type.
  core::Value get(std::string_view field) const;
  core::Value get(const Field& field) const;
  // The message for the first field of the current record that holds no value of its
  // type; "" when the record is sound.
  std::string unsound_record() const;
  std::string text(std::string_view field) const;
  core::Decimal number(std::string_view field) const;
  // Writes a field of the current record; the record (or the table) must be locked
  // unless the table is open exclusively.
  void set(std::string_view field, const core::Value& value);
  // Writes a whole record (same layout) over the current one, keeping every order right;
  // the same locking rule as set().
  void replace_record(const std::string& record);
  // The current record's bytes (the deleted mark first).
  const std::string& record_bytes() const { return record_; }
  // Every record replaced by these (same layout, already encoded), the orders made
  // again from them; the area must hold its table exclusively. The area is left on top.
  void replace_all_records(const std::vector<std::string>& records);
  void erase();   // marks the current record deleted
  // The current record as a declaration lets it go: deleted and, in a table with a CPF,
  // without it; written with replace_record, one write, so no crash leaves a live row
  // without its CPF and no reader takes it for the client's.
  std::string released_record() const;
  void recall();  // takes the mark away

  // Locks. A new record lock releases this area's previous one.
  bool try_lock_record();
  bool try_lock_table();
  // Appends a record, written whole in one write, and leaves it locked and current;
  // false when the append lock is held elsewhere.
  bool try_append(const std::string& record);
  bool try_append_blank() { return try_append(table_->blank_record()); }
  // A blank record with these fields filled, for try_append.
  using FieldValues = std::vector<std::pair<std::string, core::Value>>;
  std::string new_record(const FieldValues& values) const;
  // Every live record of this area must have this field filled (the CPF of the
  // declaration tables): a write that would leave a live record without it is refused.
  void require_filled(const std::string& field) { required_ = field; }
  // Several rows written together, the table locked (or held exclusively): each row
  // whole in one write (`recno` 0 appends), then every order takes them all in and is
  // committed once, held from before the first table write to after its commit as for
  // one row. The area is left on the last row written.
  struct RowWrite {
    uint32_t recno = 0;
    std::string record;
  };
  void write_rows(const std::vector<RowWrite>& rows);
  void unlock();
  bool holds_lock() const { return locked_recno_ != 0 || table_locked_; }
  // A terminal's scratch copy: its files are never flushed (see sync_written_files).
  void mark_scratch();
  // The files of the table and its orders (holding them keeps them open).
  std::vector<SharedFile> files() const;

 private:
  void load(uint32_t recno);
  void position_at_end();
  // From the cursor of the active order (or the record number) on to a record that is
  // not deleted, forward or back: found, at the end, or to be done again (an entry did
  // not fit its record).
  enum class Settled { Live, End, Again };
  Settled settle(int direction);
  // The record of the active order's cursor, when its entry fits it.
  bool load_at_cursor();
  // The same, for an entry of a run whose records were read together when they lie close
  // (see read_run).
  bool load_in_run(const std::string& entry);
  // The records of these entries, read with one read when they lie close together in the
  // table (a client's rows mostly do); the others are read one by one as they come.
  void read_run(const std::vector<std::string>& entries);
  // Places the cursor (`place` false: no entry there) and settles, again when needed.
  bool move_in_order(const std::function<bool()>& place, int direction);
  // One live record on from the current one; false when there is none.
  bool step(int direction);
  void cursor_at_record();  // the active order's cursor on the current record
  void require_lock(const char* what) const;
  void require_table() const;
  void check_required(const std::string& record) const;
  // A write of `record` over the current record (or an append when `append`): the orders
  // whose key it may move are locked before the table is written and committed after.
  void write_through_orders(const std::string& record, const Field* changed, bool append);

  std::unique_ptr<Table> table_;
  std::vector<std::unique_ptr<IndexOrder>> orders_;
  std::string alias_;
  bool exclusive_ = false;
  size_t active_ = 0;
  mutable uint32_t recno_ = 0;  // 0 at the end: not counted yet
  IndexCursor cursor_;  // in the active order
  std::string record_;
  bool eof_ = true, bof_ = true, found_ = false;
  uint32_t locked_recno_ = 0;
  bool table_locked_ = false;
  std::string required_;
  std::string scratch_;  // a record read before it is known to be the one wanted
  std::vector<std::string> run_entries_;  // of the run for_each_with_key is visiting
  std::string run_;                      // their records, when read together
  uint32_t run_first_ = 0, run_count_ = 0;
};

}  // namespace vormel::storage
