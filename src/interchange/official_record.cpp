/*
 * Reads the fields of one fixed-width official record by 1-based, inclusive positions over a view
 * of its text, which the record does not own. raw cuts the bytes. plain, name and id pass them
 * through cp1252_to_cp850, so their text comes out in CP850 without trailing blanks. amount builds
 * a Decimal from the digits, and right_aligned pads a number on the left. A byte that cannot
 * belong to its field throws RecordFault with the record's line, so the caller can say where the
 * file is bad.
 */
#include "interchange/official_record.h"

#include "core/check_digits.h"
#include "core/cp850.h"
#include "interchange/official_text.h"

namespace vormel::interchange {
using namespace core::literals;

std::string_view OfficialRecord::raw(size_t from, size_t to) const {
  // Position 0, or a start past the end, gives an empty view. substr clamps an end past the
  // record, so a short last line reads only what it has; from 5 to 8 gives substr(4, 4).
  if (from == 0 || from > text_.size()) return {};
  return text_.substr(from - 1, to - from + 1);
}

std::string OfficialRecord::plain(size_t from, size_t to) const {
  const auto t = raw(from, to);
  // The width is the field's own length, so nothing is cut: bytes are only converted and trailing
  // blanks dropped.
  auto converted = cp1252_to_cp850(t, t.size());
  if (!converted) throw RecordFault{line_, std::string("caracteres inválidos no registro"_cp)};
  return *converted;
}

std::string OfficialRecord::name(size_t from, size_t to, size_t width) const {
  auto converted = cp1252_to_cp850(raw(from, to), width);
  if (!converted)
    throw RecordFault{line_, std::string("nome que não está em Windows-1252 (UTF-8?)"_cp)};
  return *converted;
}

core::Decimal OfficialRecord::amount(size_t from, size_t to, int decimals) const {
  __int128 units = 0;
  for (char c : raw(from, to)) {
    // Blanks anywhere are skipped, so an all-blank field reads as zero and " 12" reads as 12.
    if (c == ' ') continue;
    if (c < '0' || c > '9')
      throw RecordFault{line_, std::string("valor com caracteres que não são algarismos (posições "_cp) +
                                   std::to_string(from) + " a " + std::to_string(to) + ")"};
    units = units * 10 + (c - '0');
  }
  // With the default two implied decimals, digits 12345 give 123.45.
  return core::Decimal::from_units(units, decimals);
}

std::string OfficialRecord::id(size_t from, size_t to) const {
  const std::string t = plain(from, to);
  // A text whose third or fourth byte is a dot, or whose fourth byte is a blank, counts as already
  // punctuated and is returned unchanged.
  if (t.size() > 3 && (t[2] == '.' || t[3] == '.' || t[3] == ' ')) return t;
  if (t.size() == 11 && core::all_digits(t))
    return t.substr(0, 3) + "." + t.substr(3, 3) + "." + t.substr(6, 3) + "-" + t.substr(9, 2) + "    ";
  if (t.size() == 14 && core::all_digits(t))
    return t.substr(0, 2) + "." + t.substr(2, 3) + "." + t.substr(5, 3) + "/" + t.substr(8, 4) + "-" +
           t.substr(12, 2);
  return t;
}

std::string OfficialRecord::right_aligned(size_t from, size_t to, size_t width) const {
  const std::string t = plain(from, to);
  // Leading zeros and blanks are skipped, and a field holding only those gives an empty string
  // rather than padding.
  const size_t lead = t.find_first_not_of("0 ");
  if (lead == std::string::npos) return "";
  const std::string digits = t.substr(lead);
  // Digits longer than the width come back whole, never cut.
  return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

}  // namespace vormel::interchange
