// File names found whatever their case: the program's own upper-case names, names
// copied in from other systems in any case, and names that are not there.
#include <gtest/gtest.h>

#include "storage/paths.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

TEST(FindFile, FindsTheEntryOfTheFolderWhateverCaseIsAskedFor) {
  testing::TempFolder folder;
  for (const char* name : {"IMP0916.DBF", "Imp0116.Cdx", "tmp_0201.dbf", "DIRET01.LCK"})
    testing::write_file(folder / name, "x");
  struct Case {
    const char* asked;
    const char* found;  // "" when none
  };
  const Case cases[] = {
      {"IMP0916.DBF", "IMP0916.DBF"}, {"IMP0916.dbf", "IMP0916.DBF"}, {"imp0916.dbf", "IMP0916.DBF"},
      {"IMP0116.CDX", "Imp0116.Cdx"}, {"imp0116.cdx", "Imp0116.Cdx"}, {"TMP_0201.DBF", "tmp_0201.dbf"},
      {"Tmp_0201.Dbf", "tmp_0201.dbf"}, {"diret01.lck", "DIRET01.LCK"}, {"IMP0216.dbf", ""},
      {"IMP0916.DB", ""},             {"IMP0916.DBF.tmp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const auto found = find_file(folder.path(), c.asked);
    EXPECT_EQ(found.value_or(""), *c.found ? folder / c.found : "");
    EXPECT_EQ(file_exists(folder.path(), c.asked), *c.found != 0);
    EXPECT_EQ(file_path(folder.path(), c.asked), folder / (*c.found ? c.found : c.asked));
  }
  EXPECT_TRUE(remove_file(folder.path(), "imp0916.dbf"));
  EXPECT_FALSE(file_exists(folder.path(), "IMP0916.DBF"));
  EXPECT_FALSE(remove_file(folder.path(), "IMP0916.DBF"));
}

}  // namespace
}  // namespace vormel::storage
