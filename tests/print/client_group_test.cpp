/*
 * Checks the client group files: a trimmed group name becomes a .grp file in the folder, and the
 * CPFs written to it are read back in order and listed by group name.
 */
#include "print/client_group.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace vormel::print {
namespace {

namespace fs = std::filesystem;

TEST(ClientGroup, ThreeClientsMakeAFileOf45BytesReadBackInOrder) {
  // The process id keeps each run of the test in a folder of its own.
  const fs::path folder = fs::temp_directory_path() / ("vormel-group-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string file = group_file(folder.string(), "  Clientes  ");
  EXPECT_EQ(file, folder.string() + "/Clientes.grp");
  ASSERT_TRUE(write_group(file, {"11144477735", "00000000191", "52998224725"}));
  // Each CPF is written quoted and ended by CR LF, so 11 digits plus 4 bytes make 15, and three of
  // them make 45.
  EXPECT_EQ(fs::file_size(file), 45u);
  std::ifstream in(file, std::ios::binary);
  std::string first(15, '\0');
  in.read(first.data(), 15);
  EXPECT_EQ(first, "\"11144477735\"\r\n");
  EXPECT_EQ(read_group(file), (std::vector<std::string>{"11144477735", "00000000191", "52998224725"}));
  EXPECT_EQ(group_names(folder.string()), (std::vector<std::string>{"Clientes"}));
  // A damaged piece is passed over; a missing file reads as nothing.
  std::ofstream(file, std::ios::binary | std::ios::app) << "\"ABCDEFGHIJK\"\r\n\"5299";
  EXPECT_EQ(read_group(file)->size(), 3u);
  EXPECT_FALSE(read_group((folder / "nenhum.grp").string()));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vormel::print
