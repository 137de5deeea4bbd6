// The journal of a group of saves: read back as written, and no journal at all when it
// was cut short or a byte of it changed (a crash while it was overwritten in place).
#include <gtest/gtest.h>

#include "declaration/save_group.h"

namespace vormel::declaration {
namespace {

SaveGroup two_clients() {
  SaveGroup group;
  group.folder = "/escritorio/2016/";
  PreparedSave ana;
  ana.owner.cpf = "11144477735";
  ana.owner.activity = "N";
  // Rows may hold newlines, the journal's own words and any byte.
  ana.tables = {{9, {" 1114\nFIM 0000", std::string(" 11144477735\0\xff", 14)}}, {1, {}}, {20, {" 11144477735X"}}};
  PreparedSave bruno;
  bruno.owner.cpf = "39053344705";
  bruno.tables = {{9, {" 39053344705BRUNO"}}};
  group.saves = {ana, bruno};
  return group;
}

bool same(const SaveGroup& a, const SaveGroup& b) {
  if (a.folder != b.folder || a.saves.size() != b.saves.size()) return false;
  for (size_t i = 0; i < a.saves.size(); ++i)
    if (a.saves[i].owner.cpf != b.saves[i].owner.cpf || a.saves[i].owner.activity != b.saves[i].owner.activity ||
        a.saves[i].tables != b.saves[i].tables)
      return false;
  return true;
}

TEST(SaveGroup, ReadsBackWhatWasWritten) {
  const SaveGroup group = two_clients();
  const auto read = parse_group_journal(group_journal_bytes(group));
  ASSERT_TRUE(read);
  EXPECT_TRUE(same(*read, group));
  const auto empty = parse_group_journal(group_journal_bytes(SaveGroup{"/p/", {}}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->saves.empty());
}

TEST(SaveGroup, AJournalCutShortOrChangedIsNone) {
  const std::string bytes = group_journal_bytes(two_clients());
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(parse_group_journal(bytes.substr(0, n))) << "cut at " << n;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string changed = bytes;
    changed[i] ^= 0x20;
    EXPECT_FALSE(parse_group_journal(changed)) << "byte " << i;
  }
  // A shorter journal written over a longer one and cut short before its truncation.
  SaveGroup one = two_clients();
  one.saves.pop_back();
  EXPECT_FALSE(parse_group_journal(group_journal_bytes(one) + bytes.substr(200)));
}

TEST(SaveGroup, RowsOfOneTableDifferingInWidthAreRefused) {
  SaveGroup group = two_clients();
  group.saves[1].tables[0].second.push_back("short");
  EXPECT_THROW(group_journal_bytes(group), storage::StorageError);
}

}  // namespace
}  // namespace vormel::declaration
