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

// The records of a declaration, filled with plain figures, for the tests that import
// whole files. Amounts are in cents; names are Windows-1252.
namespace records {

inline Line identification(std::string_view cpf, std::string_view name, bool complete_model = true) {
  Line r("16", cpf, 497);
  r.put(14, name).put(74, "RUA").put(89, "DAS FLORES").put(129, "10").put(156, "CENTRO").put(175, "20040002")
      .put(183, "0").put(184, "6001").put(188, "RIO DE JANEIRO").put(228, "RJ").put(361, "15031970")
      .put(382, "255").put(385, "11").put(387, "1").put(388, complete_model ? "S" : "N").put(389, "N")
      .put(390, "S").put(391, "N").put(411, "N").put(412, "N").put(428, "N").put(454, "A");
  return r;
}

inline Line employer(std::string_view cpf, long long income, long long social_security, long long withheld,
                     long long thirteenth = 0) {
  Line r("21", cpf, 160);
  r.put(14, "12345678000195").put(28, "EMPRESA EXEMPLO LTDA").amount(88, income).amount(101, social_security)
      .amount(114, thirteenth).amount(127, withheld).put(140, "31122015").amount(148, 0);
  return r;
}

inline Line dependant(std::string_view cpf, std::string_view number, std::string_view code, std::string_view name,
                      std::string_view birth, std::string_view dependant_cpf) {
  Line r("25", cpf, 111);
  r.put(14, number).put(19, code).put(21, name).put(81, birth).put(89, dependant_cpf).put(100, "1");
  return r;
}

// A payment; `person` is the dependant's official number ("00000" for the declarant).
inline Line payment(std::string_view cpf, std::string_view code, long long cents, std::string_view person = "00000",
                    std::string_view name = "COLEGIO") {
  Line r("26", cpf, 133);
  r.put(14, code).put(16, person).put(21, "11222333000181").put(35, name).amount(106, cents).amount(119, 0)
      .put(133, person == "00000" ? " " : "D");
  return r;
}

inline Line asset(std::string_view cpf, std::string_view code, long long before, long long after,
                  std::string_view description = "APARTAMENTO") {
  Line r("27", cpf, 896);
  r.put(14, code).put(16, "0").put(17, "105").put(20, description).amount(532, before).amount(545, after)
      .put(892, "00001");
  return r;
}

inline Line debt(std::string_view cpf, std::string_view code, long long before, long long after) {
  Line r("28", cpf, 553);
  r.put(14, code).put(16, "FINANCIAMENTO").amount(528, before).amount(541, after);
  return r;
}

// Record 22: a month of the declarant's income from individuals.
inline Line individuals(std::string_view cpf, int month, long long rents, long long other, long long paid) {
  Line r("22", cpf, 157);
  char mm[3];
  std::snprintf(mm, sizeof mm, "%02d", month);
  r.put(14, "N").put(26, mm).amount(41, rents).amount(54, other).amount(145, paid);
  return r;
}

inline Line closing(std::string_view cpf) { return Line("T9", cpf, 60); }

}  // namespace records

inline std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l;
  return out;
}

}  // namespace vormel::interchange::testing
