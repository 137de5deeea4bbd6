// An independent reader of dBASE tables for the tests: the records of a file as raw
// bytes, straight from the header's lengths, without the program's storage code, so a
// test can compare what a save left on disk byte for byte.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vormel::testing {

struct RawTable {
  std::vector<std::string> records;  // each with its deleted mark first
  std::map<std::string, std::pair<size_t, size_t>> fields;  // name -> offset, width

  // The bytes of a field of record `i`, trailing blanks kept.
  std::string field(size_t i, const std::string& name) const {
    auto it = fields.find(name);
    if (it == fields.end() || i >= records.size()) return {};
    return records[i].substr(it->second.first, it->second.second);
  }
  bool live(size_t i) const { return i < records.size() && records[i][0] != '*'; }
};

inline RawTable read_raw_dbf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  RawTable t;
  if (bytes.size() < 32) return t;
  auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
  const size_t header = u16(8), length = u16(10);
  size_t offset = 1;
  for (size_t d = 32; d + 32 <= header && bytes[d] != '\x0D'; d += 32) {
    std::string name = bytes.substr(d, 11);
    name = name.substr(0, name.find('\0'));
    const char type = bytes[d + 11];
    const size_t width = type == 'C' ? u16(d + 16) : size_t(uint8_t(bytes[d + 16]));
    t.fields[name] = {offset, width};
    offset += width;
  }
  for (size_t at = header; length > 0 && at + length <= bytes.size(); at += length) t.records.push_back(bytes.substr(at, length));
  return t;
}

}  // namespace vormel::testing
