// The values of one row by field name: a declaration row, the memory variables of a
// declaration, the settings of a terminal. A name never set reads as empty (blank,
// zero, empty date, false), so missing data count as zeros.
//
// Kept flat: the names and values in one vector, in the order they were first set, and
// a small open-addressed table of positions by name. The rows of one table all have the
// same names, so they are made from a Shape, whose names are hashed once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/fixed.h"
#include "core/value.h"

namespace vormel::core {

class Record {
 public:
  // The names of a row layout, hashed once, for records made from them.
  class Shape {
   public:
    explicit Shape(std::vector<std::string> names);
    size_t size() const { return names_.size(); }
    const std::vector<std::string>& names() const { return names_; }

   private:
    friend class Record;
    std::vector<std::string> names_;
    std::vector<uint32_t> hashes_;
    std::vector<uint32_t> slots_;  // empty when a name repeats
    uint64_t id_;                  // tells the shape from any other, even one at the same address
  };

  Record() = default;
  explicit Record(size_t expected) { reserve(expected); }
  // A record of the shape's names with these values, exactly one per name, in its order
  // (a name that repeats keeps its last value, as setting them one by one would).
  Record(const Shape& shape, std::vector<Value> values);

  const Value* find(std::string_view name) const;
  void set(std::string_view name, Value value);
  bool has(std::string_view name) const { return find(name) != nullptr; }

  Decimal number(std::string_view name) const;
  Money money(std::string_view name) const;  // a number as cents (rounded half up)
  int integer(std::string_view name) const;
  std::string text(std::string_view name) const;  // trailing blanks removed
  Date date(std::string_view name) const;
  bool logical(std::string_view name) const;

  void set_money(std::string_view name, Money m) { set(name, m.to_decimal()); }
  void set_number(std::string_view name, const Decimal& d) { set(name, d); }
  void set_text(std::string_view name, std::string t) { set(name, std::move(t)); }

  // Every value of `other` whose name `wanted` accepts, set here (the names' hashes are
  // taken along, not computed again).
  template <typename Wanted>
  void take(const Record& other, Wanted wanted) {
    for (size_t i = 0; i < other.entries_.size(); ++i)
      if (wanted(std::string_view(other.entries_[i].first)))
        set_hashed(other.entries_[i].first, other.hashes_[i], other.entries_[i].second);
  }

  // Every name with its value, in the order the names were first set.
  using Values = std::vector<std::pair<std::string, Value>>;
  const Values& values() const { return entries_; }
  size_t size() const { return entries_.size(); }
  // Room for that many names without growing.
  void reserve(size_t expected);

  // Refilling a record of a shape in place, for a reader of many rows of one layout: no
  // name is copied and no value's room is given back. Whether this record was made from
  // the shape (its first names are the shape's, in order; it may have taken more since).
  bool made_from(const Shape& shape) const { return shape_id_ != 0 && shape_id_ == shape.id_; }
  // Back to the names of the shape it was made from, the later ones taken away.
  void cut_to_shape();
  // The value of the shape's i-th name, to be set in place.
  Value& shaped_value(size_t i) { return entries_[i].second; }

 private:
  void rebuild_slots(size_t capacity);
  void set_hashed(std::string_view name, uint32_t hash, Value value);
  // The position in entries_ of a name, or -1.
  long position(std::string_view name, uint32_t hash) const;

  Values entries_;
  std::vector<uint32_t> hashes_;  // of each entry's name
  std::vector<uint32_t> slots_;   // entry index + 1 by hash, 0 = free; a power of two long
  uint64_t shape_id_ = 0;         // the shape it was made from; 0: none
  size_t shape_size_ = 0;
};

}  // namespace vormel::core
