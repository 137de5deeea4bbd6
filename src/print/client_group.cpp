/*
 * Lists, writes and reads the ".grp" group files: a group is written to a side file that is then
 * renamed over the old one, and it is read back in 15-byte pieces from which only 11-digit CPFs
 * are kept.
 */
#include "print/client_group.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/text.h"

namespace vormel::print {

namespace fs = std::filesystem;

std::string group_file(const std::string& program_folder, const std::string& name) {
  return core::BAR_DIR(program_folder) + core::trim(name) + ".grp";
}

std::vector<std::string> group_names(const std::string& program_folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(program_folder, ec)) {
    const std::string file = entry.path().filename().string();
    // Only regular files whose name is longer than ".grp" and ends in it, with that exact case.
    if (entry.is_regular_file(ec) && file.size() > 4 && file.substr(file.size() - 4) == ".grp")
      names.push_back(file.substr(0, file.size() - 4));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool write_group(const std::string& file, const std::vector<std::string>& cpfs) {
  const std::string fresh = file + ".novo";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    for (const std::string& cpf : cpfs) out << '"' << core::pad_right(cpf, 11) << "\"\r\n";
    out.flush();
    // A failed write removes the side file and leaves the old group as it was.
    if (!out) {
      std::error_code ec;
      fs::remove(fresh, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(fresh, file, ec);
  return !ec;
}

std::optional<std::vector<std::string>> read_group(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> cpfs;
  char piece[15];
  for (;;) {
    in.read(piece, sizeof piece);
    const auto got = in.gcount();
    if (got <= 0) break;
    // The last piece may be short; with 12 bytes or more, characters 1 to 11 follow the opening
    // quote, and any non-digit among them drops the piece.
    if (got >= 12) {
      const std::string cpf(piece + 1, 11);
      if (std::all_of(cpf.begin(), cpf.end(), [](char c) { return c >= '0' && c <= '9'; })) cpfs.push_back(cpf);
    }
  }
  return cpfs;
}

}  // namespace vormel::print
