// Fields of one checked record of an official file, by 1-based positions. A field that
// cannot be what the layout says (letters in an amount, bytes that are not Windows-1252)
// throws RecordFault with the record's line.
#pragma once
#include <string>
#include <string_view>

#include "core/decimal.h"

namespace vormel::interchange {

struct RecordFault {
  int line;
  std::string reason;  // CP850
};

class OfficialRecord {
 public:
  OfficialRecord(std::string_view text, int line) : text_(text), line_(line) {}

  int line() const { return line_; }
  // The bytes at from..to as they are; positions past the record's end read as nothing.
  std::string_view raw(size_t from, size_t to) const;
  // Codes, numbers, flags and other plain text, trailing blanks dropped.
  std::string plain(size_t from, size_t to) const;
  // A name or description, converted to CP850 and cut to the table's `width`.
  std::string name(size_t from, size_t to, size_t width) const;
  // Digits with `decimals` implied decimals; blanks read as zero.
  core::Decimal amount(size_t from, size_t to, int decimals = 2) const;
  // A CPF or CNPJ: bare digits get their punctuation ("999.999.999-99    ",
  // "99.999.999/9999-99"); one already punctuated is kept.
  std::string id(size_t from, size_t to) const;
  // A number right-aligned in `width` bytes, leading zeros dropped (telephones).
  std::string right_aligned(size_t from, size_t to, size_t width) const;

 private:
  std::string_view text_;
  int line_;
};

}  // namespace vormel::interchange
