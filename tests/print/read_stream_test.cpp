/*
 * Checks READSTREAM on small files. In these cases it returns false for an empty or absent file
 * and true otherwise. It rewrites the file in place just when the file ends in a form feed
 * followed by a carriage return, and then only that form feed becomes a space.
 */
#include "print/read_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace vormel::print {
namespace {

namespace fs = std::filesystem;

TEST(READSTREAM, DropsTheEmptyLastSheetInPlace) {
  // The process id keeps test runs that happen at the same time from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("vormel-readstream-" + std::to_string(getpid()));
  fs::create_directories(folder);
  struct Case {
    const char* name;
    std::string bytes;
    bool answer;
    std::string after;
  };
  const Case cases[] = {
      {"ends with a new sheet", "A\r\nB\x0c\r", true, "A\r\nB \r"},
      {"ends without one", "A\x0c\rB", true, "A\x0c\rB"},
      {"one byte", "\x0c", true, "\x0c"},
      {"empty", "", false, ""},
  };
  for (const Case& test : cases) {
    const fs::path file = folder / "NAO-DOS.TXT";
    // The file is written in binary so the carriage returns and the form feed reach it unchanged.
    std::ofstream(file, std::ios::binary) << test.bytes;
    EXPECT_EQ(READSTREAM(file), test.answer) << test.name;
    std::ifstream in(file, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), test.after) << test.name;
  }
  // A file that does not exist gives false.
  EXPECT_FALSE(READSTREAM(folder / "NENHUM.TXT"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vormel::print
