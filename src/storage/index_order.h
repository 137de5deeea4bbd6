// One index order in its own file (the names the tables give their ".CDX", "B" and "C"
// files): a paged tree of the table's records by key (see btree.h), opened by reading
// its first page, its header slots and its root. Seeks and moves read the pages they pass
// (kept in memory until another terminal commits a change); a change touches the pages
// on one path and commits them with one header slot, under the index's write lock.
//
// The first page says what the order is: format, page size, key expression and length,
// and the table it was built for (its name and fields). An order that is foreign, of
// another table or key, damaged anywhere (a page, a count, a pointer) or behind its table
// in a way appends do not explain is never trusted: open() says so and it is rebuilt;
// damage found later rebuilds it in place, from the table. Every record of the table has
// exactly one entry (deleted records too); rows appended by a program that does not
// keep the order are taken in when the order sees the table grow.
//
// Writers lock the order before they write the table and commit the order before they
// unlock it, so a reader that meets a record whose key is not the order's waits for the
// lock and looks again before it calls the order damaged.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/btree.h"
#include "storage/dbf_table.h"
#include "storage/key_expression.h"

namespace vormel::storage {

using IndexCursor = btree::Cursor;

class IndexOrder {
 public:
  // Opens an existing order file; nullptr with `why` when it is missing or unusable
  // (foreign, damaged, for another expression or another table). `read_only` never
  // writes the file: rows appended without the order are then taken in memory.
  static std::unique_ptr<IndexOrder> open(const std::string& path, std::string_view expression, Table& table,
                                          std::string* why, bool read_only = false);
  // The order built from the table's records in memory only, with no file (for a reader
  // that may not write the folder: `path` only names it).
  static std::unique_ptr<IndexOrder> in_memory(const std::string& path, std::string_view expression, Table& table);
  // Builds the order from the table's records into a new file put in the old one's
  // place. The caller holds the table exclusively or its append lock.
  static void build(const std::string& path, std::string_view expression, Table& table, bool durable = true);

  ~IndexOrder();
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }  // the file's base name, upper case
  const KeyExpression& key() const { return key_; }

  // Takes in what other terminals committed since the last look, and, when asked, the
  // rows appended without this order.
  void refresh(bool look_for_appends = true);
  uint64_t size() const { return tree_.slot().entries; }

  // Moves: false when there is no such entry (the cursor is then cleared).
  bool first(IndexCursor& c);
  bool last(IndexCursor& c);
  // The first entry whose key is not less than `key_bytes` (compared over their length).
  bool seek(std::string_view key_bytes, IndexCursor& c);
  bool next(IndexCursor& c);
  bool prev(IndexCursor& c);
  // The entry of a record with that content.
  std::string entry_of(uint32_t recno, const std::string& record) const;
  // Whether `entry` is the entry of record `recno` with that content.
  bool fits(uint32_t recno, const std::string& record, std::string_view entry) const;
  static uint32_t recno_of(const IndexCursor& c);
  std::string_view key_of(const IndexCursor& c) const { return std::string_view(c.entry).substr(0, size_t(key_.length())); }

  // A record reached through the order has another key than its entry: true when that
  // holds once no other terminal is changing the order (the order is then rebuilt from
  // the table, and the caller looks again); false when it was a change under way.
  bool rebuilt_for_mismatch(uint32_t recno, IndexCursor& c);

  // Changes, in three steps around the table's own write: lock, write the table, commit.
  void lock_for_change();
  // The record's entry follows its new content (`old_record` nullptr for an append).
  void record_changed(uint32_t recno, const std::string* old_record, const std::string& new_record);
  void unlock_after_change();
  // A run of changes under one hold of the order (rows written together): locked once,
  // each row's change taken in by record_changed, committed once by end_batch (a long
  // run in parts). abandon_batch drops what was not committed and unlocks; the order
  // then answers for an older state of the table and is rebuilt at its next look.
  void begin_batch();
  void end_batch();
  void abandon_batch();

  // Rebuilt from the table in place while other terminals go on (they take the new file
  // at their next look).
  void rebuild();
  // Made again from the table's records inside its own file, for a table this process
  // holds exclusively (a scratch copy filled anew): no new file and no rename.
  void refill();
  // Gets back the pages changes could not list as free, while the table is ours alone.
  void compact();
  uint32_t leaked_pages() const { return tree_.slot().leaked; }
  // A terminal's scratch copy: its file is never flushed.
  void mark_scratch();
  const SharedFile& file() const { return pages_.shared_file(); }

 private:
  IndexOrder(std::string path, KeyExpression key, Table& table, btree::Pages pages);
  bool load(std::string* why);
  // Whether the order answers for the table as it is now (see change_stamp).
  bool answers_for_table();
  void reopen();
  void catch_up();
  template <typename F>
  bool reading(F&& f);
  template <typename F>
  bool moving(IndexCursor& c, F&& f);

  std::string path_, name_;
  KeyExpression key_;
  Table& table_;
  btree::Pages pages_;
  btree::Tree tree_;
  bool read_only_ = false;
  bool looked_for_appends_ = false;
  bool locked_ = false;
  // The batch in hand: the records taken in so far (its commits included), whether it
  // changed an entry, and whether a rebuild made the order from the table meanwhile
  // (the table holds every row of the batch before the order takes any in).
  bool batch_ = false;
  uint32_t batch_covered_ = 0;
  bool batch_changed_ = false;
  bool batch_rebuilt_ = false;
  mutable std::string key_buffer_;
  bool scratch_ = false;
};

}  // namespace vormel::storage
