#include "storage/row_reader.h"

#include <optional>

#include "storage/work_area.h"

namespace vormel::storage {

namespace {

std::vector<std::string> names_of(const std::vector<Field>& fields) {
  std::vector<std::string> names;
  names.reserve(fields.size());
  for (const auto& f : fields) names.push_back(f.name);
  return names;
}

bool blank(char c) { return c == ' ' || c == '\0'; }

bool all_blank(std::string_view raw) {
  for (char c : raw)
    if (!blank(c)) return false;
  return true;
}

// The plain numbers the program writes ("  -1234.50", blanks around, at most as many
// decimals as the field has, at most 18 digits), read at the field's scale; nullopt for
// anything else, which the table's own reader then reads (or refuses).
std::optional<core::Decimal> plain_number(std::string_view raw, int decimals) {
  size_t i = 0, end = raw.size();
  while (i < end && blank(raw[i])) ++i;
  while (end > i && blank(raw[end - 1])) --end;
  if (i == end) return core::Decimal::from_units(0, decimals);
  const bool negative = raw[i] == '-';
  if (negative) ++i;
  int64_t units = 0;
  int digits = 0, fraction = -1;  // fraction: decimals read after the point, -1 before it
  for (; i < end; ++i) {
    const char c = raw[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 18) return std::nullopt;
      units = units * 10 + (c - '0');
      if (fraction >= 0 && ++fraction > decimals) return std::nullopt;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  core::Decimal::Rep scaled = negative ? -units : units;
  for (int n = fraction < 0 ? 0 : fraction; n < decimals; ++n) scaled *= 10;
  return core::Decimal::from_units(scaled, decimals);
}

}  // namespace

RowReader::RowReader(const Table& table)
    : table_(&table), path_(table.path()), record_length_(table.record_length()), shape_(names_of(table.fields())) {
  slots_.reserve(table.fields().size());
  for (const Field& f : table.fields()) {
    Kind kind = Kind::Other;
    if (f.type == 'C') kind = Kind::Text;
    else if (f.type == 'N' && f.decimals <= core::Decimal::kMaxScale) kind = Kind::Number;
    else if (f.type == 'D') kind = Kind::Date;
    else if (f.type == 'L') kind = Kind::Logical;
    slots_.push_back({f, kind});
  }
}

bool RowReader::reads(const Table& table) const {
  return &table == table_ && table.record_length() == record_length_ && table.fields().size() == slots_.size() &&
         table.path() == path_;
}

core::Record RowReader::read(WorkArea& area) const {
  core::Record record;
  read_into(area, record);
  return record;
}

void RowReader::read_into(WorkArea& area, core::Record& into) const {
  const std::string& record = area.record_bytes();
  const bool whole = record.size() >= size_t(record_length_);
  if (!into.made_from(shape_)) into = core::Record(shape_, std::vector<core::Value>(slots_.size()));
  if (whole && into.made_from(shape_)) {
    into.cut_to_shape();
    for (size_t i = 0; i < slots_.size(); ++i) decode(area, slots_[i], record, into.shaped_value(i));
    return;
  }
  // No record here (read as the work area reads it), or names that repeat (a record made
  // name by name).
  std::vector<core::Value> values(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (whole) decode(area, slots_[i], record, values[i]);
    else values[i] = area.get(slots_[i].field);
  }
  into = core::Record(shape_, std::move(values));
}

void RowReader::decode(WorkArea& area, const Slot& s, const std::string& record, core::Value& value) const {
  const std::string_view raw(record.data() + s.field.offset, size_t(s.field.width));
  switch (s.kind) {
    case Kind::Text:
      if (auto* text = std::get_if<std::string>(&value)) text->assign(raw);
      else value.emplace<std::string>(raw);
      return;
    case Kind::Logical: value = raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y'; return;
    case Kind::Number:
      if (auto n = plain_number(raw, s.field.decimals)) {
        value = *n;
        return;
      }
      break;
    case Kind::Date:
      if (all_blank(raw)) {
        value = core::Date();
        return;
      }
      break;
    case Kind::Other: break;
  }
  // Anything unusual is read (or refused, naming the record) by the work area itself.
  value = area.get(s.field);
}

}  // namespace vormel::storage
