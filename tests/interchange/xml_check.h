// What the interchange tests share: a scratch folder, reading a file, and xmllint's verdict
// on the documents written (the official program reads them with a real XML parser).
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/scratch_cleanup.h"

extern char** environ;

namespace interchange_test {

inline std::filesystem::path fresh_dir(const std::string& name) {
  static const std::filesystem::path scratch = vormel::testing::removed_when_passed(
      std::filesystem::temp_directory_path() / ("vormel-interchange-" + std::to_string(getpid())));
  auto dir = scratch / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// True when `xmllint --noout` finds every one of `files` well-formed.
inline bool xmllint_accepts(const std::vector<std::string>& files) {
  std::vector<std::string> words = {"xmllint", "--noout"};
  words.insert(words.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace interchange_test
