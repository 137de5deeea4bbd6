// How the files of an archive are shared among the archiver's runs of a restore: each
// file in exactly one run, the runs about even, and nothing but plain table names ever
// handed to the archiver as names.
#include "shell/backup_extract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace vormel::shell::backup;

TEST(BackupExtract, EachTableGoesToOneRunAndTheRunsAreAboutEven) {
  const std::vector<ListedFile> files{{"IMP0116.DBF", 18'000'000}, {"IMP0216.DBF", 19'000'000},
                                      {"IMP0416.DBF", 17'000'000}, {"IMP0916.DBF", 11'000'000},
                                      {"IMP0616.DBF", 7'000'000},  {"IMP1216.DBF", 2'000'000},
                                      {"IMP0316.DBF", 1'000'000},  {"IMP0516.DBF", 300'000}};
  std::map<std::string, uint64_t> size_of;
  for (const ListedFile& f : files) size_of[f.path] = f.size;
  for (unsigned runs : {2u, 3u, 4u}) {
    SCOPED_TRACE(runs);
    const auto shares = extraction_shares(files, runs);
    ASSERT_EQ(shares.size(), runs);
    std::vector<std::string> named;
    uint64_t lightest = UINT64_MAX, heaviest = 0;
    for (const auto& share : shares) {
      uint64_t bytes = 0;
      for (const std::string& name : share) bytes += size_of.at(name);
      named.insert(named.end(), share.begin(), share.end());
      lightest = std::min(lightest, bytes), heaviest = std::max(heaviest, bytes);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named.size(), files.size());
    EXPECT_TRUE(std::adjacent_find(named.begin(), named.end()) == named.end());
    // No run waits for another by more than the largest table.
    EXPECT_LE(heaviest - lightest, 19'000'000u);
  }
}

TEST(BackupExtract, AnythingButPlainTablesIsExtractedWholeByOneRun) {
  const std::vector<std::vector<ListedFile>> cases{
      {{"IMP0916.DBF", 10}, {"*.DBF", 10}},      // a pattern
      {{"IMP0916.DBF", 10}, {"-ao", 10}},        // an option
      {{"IMP0916.DBF", 10}, {"DECL.DEC", 10}},   // the tax authority's files
      {{"IMP0916.DBF", 10}},                     // one file
  };
  for (const auto& files : cases) {
    SCOPED_TRACE(files.back().path);
    EXPECT_EQ(extraction_shares(files, 4), std::vector<std::vector<std::string>>{{}});
  }
  EXPECT_EQ(extraction_shares({{"IMP0916.DBF", 10}, {"IMP0116.DBF", 10}}, 1), std::vector<std::vector<std::string>>{{}});
}

}  // namespace
