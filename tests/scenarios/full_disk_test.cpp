// `importa` into a work folder on a disk that fills up in the middle of the save: the
// client refused is not in the folder at all (nothing a reader could compute half of),
// the client already there does not move, and with room enough the client comes in
// whole. The disk is a small tmpfs the test mounts, so it runs as root only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../interchange/official_file_writer.h"
#include "../support/raw_dbf.h"
#include "core/text.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using vormel::interchange::testing::header_line;
using vormel::interchange::testing::join;
namespace r = vormel::interchange::testing::records;

constexpr std::string_view kAna = "11144477735", kBruno = "39053344705";

std::string declaration_file(const fs::path& at, std::string_view cpf, std::string_view name,
                             const std::vector<std::string>& body) {
  std::vector<std::string> lines{header_line("2016", "2600"), r::identification(cpf, name).record()};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back(r::closing(cpf).record());
  std::ofstream(at, std::ios::binary) << join(lines);
  return at.string();
}

// The live rows of a client in every declaration table, as bytes.
std::map<int, std::vector<std::string>> rows_of(const fs::path& folder, std::string_view cpf) {
  std::map<int, std::vector<std::string>> out;
  for (int n = 1; n <= 20; ++n) {
    const auto t = vormel::testing::read_raw_dbf((folder / ("IMP" + vormel::core::pad_left(std::to_string(n), 2, '0') + "16.DBF")).string());
    out[n];
    for (size_t i = 0; i < t.records.size(); ++i)
      if (t.live(i) && t.field(i, "CPF") == cpf) out[n].push_back(t.records[i]);
  }
  return out;
}

// Fills the disk of `folder` and gives `pages` pages of it back.
void fill_leaving(const fs::path& folder, long pages) {
  const fs::path filler = folder / "ENCHE.BIN";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'x');
  off_t size = 0;
  while (::write(fd, block.data(), block.size()) == ssize_t(block.size())) size += off_t(block.size());
  ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - pages * 4096)), 0);
  ::close(fd);
}

struct SmallDisk {
  fs::path at = scenario::fresh_dir("disco-pequeno");
  bool mounted = false;
  SmallDisk() { mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m") == 0; }
  ~SmallDisk() {
    if (mounted) ::umount2(at.c_str(), MNT_DETACH);
  }
};

TEST(FullDisk, AnImportRefusedForWantOfRoomLeavesNothingOfTheClient) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting the small tmpfs this test fills needs root";
  SmallDisk disk;
  if (!disk.mounted) GTEST_SKIP() << "mount -t tmpfs refused here: " << strerror(errno);
  const fs::path program = scenario::fresh_dir("disco-programa"), files = scenario::fresh_dir("disco-arquivos");
  const fs::path kept = scenario::fresh_dir("disco-modelo") / "pasta", folder = disk.at / "pasta";
  auto importa = [&](const std::string& file, std::string* out) {
    return scenario::run_command({"env", "DVORMEL=" + program.string(), "TERMINAL=05", VORMEL_BIN, "importa",
                                  "--pasta", folder.string(), file},
                                 out);
  };
  // The folder with BRUNO, its tables made, kept off the small disk.
  fs::create_directories(folder);
  std::string out;
  ASSERT_EQ(importa(declaration_file(files / "BRUNO.DEC", kBruno, "BRUNO",
                                     {r::employer(kBruno, 3000000, 0, 0).record(), r::asset(kBruno, "11", 500000, 500000, "TERRENO").record()}),
                    &out),
            0)
      << out;
  fs::copy(folder, kept, fs::copy_options::recursive);
  const fs::path program_kept = scenario::fresh_dir("disco-programa-modelo") / "programa";
  fs::copy(program, program_kept, fs::copy_options::recursive);
  const auto bruno = rows_of(kept, kBruno);
  // ANA: seven incomes, a dependant, three assets and a debt.
  std::vector<std::string> body;
  for (int n = 1; n <= 7; ++n) body.push_back(r::employer(kAna, 1000000 * n, 0, 10000 * n).record());
  body.push_back(r::dependant(kAna, "00001", "21", "LUIZA", "01012005", "98765432100").record());
  for (const char* code : {"11", "12", "21"}) body.push_back(r::asset(kAna, code, 100000, 200000, "BEM").record());
  body.push_back(r::debt(kAna, "11", 0, 50000).record());
  const std::string ana = declaration_file(files / "ANA.DEC", kAna, "ANA", body);

  int refused = 0;
  long pages = 0;
  for (; pages < 200; ++pages) {
    fs::remove_all(folder);
    fs::remove(disk.at / "ENCHE.BIN");
    fs::copy(kept, folder, fs::copy_options::recursive);
    fs::remove_all(program);  // the terminal's working copies as they were too
    fs::copy(program_kept, program, fs::copy_options::recursive);
    fill_leaving(disk.at, pages);
    SCOPED_TRACE(std::to_string(pages) + " pages free");
    const int status = importa(ana, &out);
    EXPECT_EQ(rows_of(folder, kBruno), bruno);
    if (scenario::contains(out, "SITUACAO=incluido")) {
      EXPECT_EQ(status, 0) << out;
      break;
    }
    ++refused;
    EXPECT_EQ(status, 1) << out;
    EXPECT_TRUE(scenario::contains(out, "SITUACAO=recusado")) << out;
    // Refused: not a row of her is left, so nothing computes half of her.
    for (const auto& [table, rows] : rows_of(folder, kAna)) EXPECT_TRUE(rows.empty()) << "IMP" << table << " " << out;
    std::string figures;
    EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder.string(), "--cpf", std::string(kAna)}, &figures), 1);
    EXPECT_EQ(figures, "");
    if (HasFailure()) break;
  }
  EXPECT_GT(refused, 3) << "the disk was full at several writes of the save";
  EXPECT_LT(pages, 200) << "with room enough the client comes in";
  // With room, she is whole: every income.
  fs::remove(disk.at / "ENCHE.BIN");
  std::string figures;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder.string(), "--cpf", std::string(kAna)}, &figures), 0);
  EXPECT_TRUE(scenario::contains(figures, "I13_01=280000.00")) << figures;
}

}  // namespace
