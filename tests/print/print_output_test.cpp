/*
 * Tests PrintOutput on files, ports and print queues. A file receives a batch only when finish is
 * called; an output destroyed unfinished leaves the earlier file as it was. Errors throw
 * PrintError: at construction for a missing folder or device, and at finish for a device that
 * refuses bytes or a queue that does not exist. The queue test starts its own print service and is
 * skipped where that cannot run.
 */
#include "print/print_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "print/pdf_printout.h"
#include "print_service.h"

namespace vormel::print {
namespace {

namespace fs = std::filesystem;

class PrintOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vormel-output-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  Destination file(const std::string& name) const {
    // The name and the path are both the full file path.
    return {DestinationKind::File, (folder_ / name).string(), (folder_ / name).string()};
  }
  fs::path folder_;
};

TEST_F(PrintOutputs, AFileTakesTheBatchWholeOnlyWhenItEnds) {
  const fs::path text = folder_ / "NAO-DOS.TXT";
  std::ofstream(text) << "anterior";
  {
    PrintOutput output(file("NAO-DOS.TXT"));
    output.channel().write_at(1, 2, "X");
    EXPECT_EQ(read(text), "anterior");  // the other terminal's reprint still finds the last whole one
    output.finish();
  }
  EXPECT_EQ(read(text), "\r\n  X");
  {
    PrintOutput abandoned(file("NAO-DOS.TXT"));
    abandoned.channel().write_at(0, 0, "Y");
  }
  EXPECT_EQ(read(text), "\r\n  X");
  // Only the final file remains, so neither output leaves another file in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(PrintOutputs, WhatCannotBeWrittenSaysSo) {
  EXPECT_THROW(PrintOutput({DestinationKind::File, "/nenhuma/pasta/RELATOR.TXT", "/nenhuma/pasta/RELATOR.TXT"}),
               PrintError);
  EXPECT_THROW(PrintOutput({DestinationKind::Port, "LPT9", (folder_ / "nenhum-dispositivo").string()}), PrintError);
  // A device that takes nothing (a full disk): the end of the batch says the printout is not whole.
  PrintOutput full({DestinationKind::Port, "LPT1", "/dev/full"});
  full.channel().write_at(0, 0, "X");
  EXPECT_THROW(full.finish(), PrintError);
}

TEST_F(PrintOutputs, AQueueGetsTheBatchWhenItEnds) {
  // Skips with the reason given when the test's print service cannot run.
  if (const std::string why = testing::PrintService::unavailable(); !why.empty()) GTEST_SKIP() << why;
  testing::PrintService service;
  ASSERT_TRUE(service.add_queue("escritorio"));
  {
    PrintOutput output({DestinationKind::Queue, "escritorio", ""}, 1);
    output.channel().write_at(0, 0, "PRIMEIRA");
    output.channel().eject();
    output.channel().write_at(0, 0, "SEGUNDA");
    output.finish();
  }
  // The 17 bytes are PRIMEIRA (8), the eject's form feed and CR (2), and SEGUNDA (7).
  EXPECT_EQ(service.printed("escritorio", 17), "PRIMEIRA\x0c\rSEGUNDA");
  // The queue was never added; the refusal shows up only at finish, not when the output is built.
  PrintOutput refused({DestinationKind::Queue, "nenhuma", ""});
  refused.channel().write_at(0, 0, "X");
  EXPECT_THROW(refused.finish(), PrintError);
}

}  // namespace
}  // namespace vormel::print
