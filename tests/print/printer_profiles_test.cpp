/*
 * Tests that a terminal's printer record is created on first use and then kept. CRIA_SEQ makes the
 * record with the virtual printer and asks the queue callback once for the network name.
 * write_terminal_printer stores changes, and a later CRIA_SEQ reads them back without asking
 * again. SEQ1's bracketed notation becomes the control bytes of strings.compressed. Each terminal
 * has its own record.
 */
#include "print/printer_profiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "storage/database.h"
#include "storage/reporter.h"

namespace vormel::print {
namespace {

namespace fs = std::filesystem;

class PrinterProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing empty component gives the folder a trailing slash, so folder_ + "CLIENTE.TXT"
    // forms a proper path.
    folder_ = fs::temp_directory_path() / ("vormel-printers-" + std::to_string(getpid())) / "";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Each step opens a fresh Database, and the scoped blocks destroy the previous one first, so
  // every read comes from what was stored on disk.
  std::unique_ptr<storage::Database> open(const std::string& terminal) {
    return std::make_unique<storage::Database>(reporter_, storage::StorageFolders{folder_, folder_, terminal});
  }

  std::string folder_;
  storage::QuietReporter reporter_;
};

TEST_F(PrinterProfiles, ATerminalsFirstUseMakesItsRecordWithTheVirtualPrinter) {
  TerminalPrinter printer;
  int asked = 0;
  auto queue = [&]() -> std::optional<std::string> {
    ++asked;
    return "escritorio";
  };
  {
    auto db = open("03");
    ASSERT_TRUE(CRIA_SEQ(*db, "03", printer, queue));
  }
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(is_virtual_printer(printer.settings));
  EXPECT_EQ(printer.settings.NOMEREDE, "escritorio");
  EXPECT_EQ(printer.settings.NROLPT, 1);
  EXPECT_EQ(printer.strings.compressed, "\x0f");
  EXPECT_EQ(printer.strings.expanded_off, "\x14");

  // Changed and written back, then read again by another start: the record holds it and the
  // default queue is not asked again.
  printer.settings.NOMEIMP = "EPSON LX";
  printer.settings.NROLPT = 0;
  printer.settings.SAIDAPR = "CLIENTE";
  printer.SEQ1 = "<ESC>(s16.66H";
  {
    auto db = open("03");
    ASSERT_TRUE(write_terminal_printer(*db, "03", printer));
  }
  TerminalPrinter again;
  {
    auto db = open("03");
    ASSERT_TRUE(CRIA_SEQ(*db, "03", again, queue));
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(again.settings.NOMEIMP, "EPSON LX");
  EXPECT_EQ(again.settings.SAIDAPR, "CLIENTE");
  EXPECT_EQ(again.settings.NROLPT, 0);
  EXPECT_EQ(again.strings.compressed, "\x1b(s16.66H");
  // With no port, SAIDAPR now names the file the printout goes to.
  EXPECT_EQ(resolve_destination(again.settings, folder_).path, folder_ + "CLIENTE.TXT");

  // Another terminal gets its own record.
  TerminalPrinter other;
  auto db = open("04");
  // When the callback offers no queue, the new record's network name stays empty.
  ASSERT_TRUE(CRIA_SEQ(*db, "04", other, [] { return std::optional<std::string>(); }));
  EXPECT_EQ(other.settings.NOMEIMP, "NAO DOS");
  EXPECT_EQ(other.settings.NOMEREDE, "");
}

}  // namespace
}  // namespace vormel::print
