// Builds files in the official program's fixed-position layout for the tests: a header,
// records filled position by position, each closed by its control number (the CRC-32 of
// the zlib polynomial over the record's preceding bytes, in 10 decimal digits).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vormel::interchange::testing {

// A bit-by-bit CRC-32 of its own, so that the tests do not trust the program's.
inline uint32_t reference_crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline std::string control_digits(std::string_view body) {
  char out[11];
  std::snprintf(out, sizeof out, "%010u", static_cast<unsigned>(reference_crc32(body)));
  return out;
}

// One line of the file: blanks of `length` bytes, filled by 1-based positions.
class Line {
 public:
  explicit Line(size_t length) : text_(length, ' ') {}
  // A record: type at 1..2 and the declarant's CPF at 3..13.
  Line(std::string_view type, std::string_view cpf, size_t length) : Line(length) {
    put(1, type);
    put(3, cpf);
  }

  Line& put(size_t position, std::string_view text) {
    text_.replace(position - 1, text.size(), text);
    return *this;
  }
  // An amount in cents, zero-filled over `width` digits.
  Line& amount(size_t position, long long cents, int width = 13) {
    std::string digits = std::to_string(cents);
    return put(position, std::string(width - digits.size(), '0') + digits);
  }

  const std::string& body() const { return text_; }
  // The record with its control number and the line end.
  std::string record() const { return text_ + control_digits(text_) + "\r\n"; }
  // A header line has no control number.
  std::string header() const { return text_ + "\r\n"; }

 private:
  std::string text_;
};

inline std::string header_line(std::string_view year = "2016", std::string_view code = "2600",
                               std::string_view receipt = "0000000000",
                               std::string_view previous = "0000000000") {
  Line h(957);
  h.put(1, "IRPF    ").put(9, year).put(13, "2015").put(17, code).put(165, receipt).put(204, previous);
  return h.header();
}

inline std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l;
  return out;
}

}  // namespace vormel::interchange::testing
