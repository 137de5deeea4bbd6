/*
 * Keeps a record's names and values in one vector, their hashes in a parallel vector, and each
 * entry's index + 1 in a table a power of two long and at most half full, at the first free slot
 * of a linear probe from the name's hash. Every lookup, setter and typed reader goes through
 * position(). A Shape hashes and places a layout's names once, so records made from it copy its
 * hashes and table. cut_to_shape() returns such a record to the shape's names so it can be reused.
 */
#include "core/record.h"

#include <atomic>
#include <stdexcept>

namespace vormel::core {

namespace {

// FNV-1a: names are a few characters long, so a simple byte hash is the fastest.
uint32_t hash_of(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// Slots for `count` names: a power of two, at most half full.
size_t capacity_for(size_t count) {
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  return capacity;
}

// Puts entry `index` (of that hash) into the first free slot of its probe sequence.
void place(std::vector<uint32_t>& slots, uint32_t hash, size_t index) {
  // The mask wraps the probe past the end back to slot 0.
  const size_t mask = slots.size() - 1;
  for (size_t s = hash & mask;; s = (s + 1) & mask)
    if (slots[s] == 0) {
      slots[s] = uint32_t(index + 1);
      return;
    }
}

// The same, for names not known to be distinct: false when names[index] is already there.
bool place_distinct(std::vector<uint32_t>& slots, const std::vector<std::string>& names,
                    const std::vector<uint32_t>& hashes, size_t index) {
  const size_t mask = slots.size() - 1;
  for (size_t s = hashes[index] & mask;; s = (s + 1) & mask) {
    const uint32_t at = slots[s];
    if (at == 0) {
      slots[s] = uint32_t(index + 1);
      return true;
    }
    // Hashes are compared first, so most other names cost no string comparison.
    if (hashes[at - 1] == hashes[index] && names[at - 1] == names[index]) return false;
  }
}

// Names are a few characters long: compared in line, without a call to memcmp.
bool same_name(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A missing value, a value of another type, or text that does not parse all read as 0.
Decimal number_of(const Value* v) {
  if (!v) return 0;
  if (auto* d = std::get_if<Decimal>(v)) return *d;
  if (auto* t = std::get_if<std::string>(v)) return Decimal::parse(*t).value_or(Decimal(0));
  return 0;
}

uint64_t next_shape_id() {
  // Counting starts at 1, so 0 is never handed out and stays free to mean "no shape" in Record.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

Record::Shape::Shape(std::vector<std::string> names) : names_(std::move(names)), id_(next_shape_id()) {
  hashes_.reserve(names_.size());
  for (const auto& n : names_) hashes_.push_back(hash_of(n));
  slots_.assign(capacity_for(names_.size()), 0);
  for (size_t i = 0; i < names_.size(); ++i)
    if (!place_distinct(slots_, names_, hashes_, i)) {
      slots_.clear();  // a name repeats: its records are made name by name
      return;
    }
}

Record::Record(const Shape& shape, std::vector<Value> values) {
  if (values.size() != shape.size()) throw std::invalid_argument("a record of a shape needs one value per name");
  // Without a table to copy, setting name by name lets a repeated name keep its last value.
  if (shape.slots_.empty()) {
    reserve(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) set(shape.names_[i], std::move(values[i]));
    return;
  }
  entries_.reserve(shape.size());
  for (size_t i = 0; i < shape.size(); ++i) entries_.emplace_back(shape.names_[i], std::move(values[i]));
  hashes_ = shape.hashes_;
  slots_ = shape.slots_;
  shape_id_ = shape.id_;
  shape_size_ = shape.size();
}

void Record::cut_to_shape() {
  // Nothing to do for a record made from no shape, or one holding no names beyond the shape's.
  if (shape_id_ == 0 || entries_.size() == shape_size_) return;
  entries_.resize(shape_size_);
  hashes_.resize(shape_size_);
  // Rebuilt at its current length so the dropped names leave no slots behind.
  rebuild_slots(slots_.size());
}

void Record::reserve(size_t expected) {
  entries_.reserve(expected);
  hashes_.reserve(expected);
  if (slots_.size() < capacity_for(expected)) rebuild_slots(capacity_for(expected));
}

void Record::rebuild_slots(size_t capacity) {
  slots_.assign(capacity, 0);
  for (size_t i = 0; i < entries_.size(); ++i) place(slots_, hashes_[i], i);
}

long Record::position(std::string_view name, uint32_t hash) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t s = hash & mask;; s = (s + 1) & mask) {
    const uint32_t at = slots_[s];
    // A free slot ends the search, since entries leave the table only through a full rebuild.
    if (at == 0) return -1;
    if (hashes_[at - 1] == hash && same_name(entries_[at - 1].first, name)) return long(at - 1);
  }
}

const Value* Record::find(std::string_view name) const {
  const long at = position(name, hash_of(name));
  return at < 0 ? nullptr : &entries_[size_t(at)].second;
}

void Record::set(std::string_view name, Value value) { set_hashed(name, hash_of(name), std::move(value)); }

void Record::set_hashed(std::string_view name, uint32_t hash, Value value) {
  if (const long at = position(name, hash); at >= 0) {
    entries_[size_t(at)].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::string(name), std::move(value));
  hashes_.push_back(hash);
  // Growth keeps the table at most half full: with 16 slots, the 9th name gives 16 < 18, so all
  // names are placed again into 32 slots.
  if (slots_.size() < entries_.size() * 2) rebuild_slots(capacity_for(entries_.size()));
  else place(slots_, hash, entries_.size() - 1);
}

Decimal Record::number(std::string_view name) const { return number_of(find(name)); }

Money Record::money(std::string_view name) const {
  const Value* v = find(name);
  // Most amounts are kept in cents already: taken as they are.
  if (auto* d = v ? std::get_if<Decimal>(v) : nullptr; d && d->scale() == Money::kScale)
    return Money::from_units(int64_t(d->units()));
  // Other numbers, and numbers held as text, are rounded half up to cents; anything else gives
  // zero.
  return Money::from(number_of(v), Rounding::HalfUp);
}

int Record::integer(std::string_view name) const { return int(number_of(find(name)).to_int()); }

std::string Record::text(std::string_view name) const {
  const Value* v = find(name);
  if (!v) return {};
  auto* t = std::get_if<std::string>(v);
  if (!t) return {};
  // Only string values count; just trailing spaces are cut, and other whitespace stays.
  std::string s = *t;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

Date Record::date(std::string_view name) const {
  const Value* v = find(name);
  if (!v) return {};
  auto* d = std::get_if<Date>(v);
  return d ? *d : Date();
}

bool Record::logical(std::string_view name) const {
  const Value* v = find(name);
  if (!v) return false;
  auto* b = std::get_if<bool>(v);
  return b && *b;
}

}  // namespace vormel::core
