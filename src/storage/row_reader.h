// A table's rows read whole into records by field slots: the layout is compiled once
// (each field's place, width and kind, the names hashed once), then every row is read
// straight from its bytes. The values are those WorkArea::get gives field by field, and
// bytes that are not a value of their field's type are refused with the same message,
// at the same (first) field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/record.h"
#include "storage/field.h"

namespace vormel::storage {

class Table;
class WorkArea;

class RowReader {
 public:
  explicit RowReader(const Table& table);
  // Whether this reader was compiled for that open table (the same object, file and
  // record; a reader is kept only while its tables stay open).
  bool reads(const Table& table) const;
  // Every field of the current record of `area`, whose table this reader reads.
  core::Record read(WorkArea& area) const;
  // The same into `into`: a record this reader made before is refilled in place (the
  // names it took since are taken away), so a run of rows copies no name and keeps the
  // room of its texts; any other record is replaced.
  void read_into(WorkArea& area, core::Record& into) const;

 private:
  enum class Kind { Text, Number, Date, Logical, Other };
  struct Slot {
    Field field;
    Kind kind;
  };
  // One field of a whole record into `value` (its room kept when it holds a text).
  void decode(WorkArea& area, const Slot& slot, const std::string& record, core::Value& value) const;
  const Table* table_;
  std::string path_;
  int record_length_;
  std::vector<Slot> slots_;
  core::Record::Shape shape_;
};

}  // namespace vormel::storage
