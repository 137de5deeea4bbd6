// The paged tree of the index orders: it agrees with a plain sorted set through any run
// of inserts, erases and commits; a commit cut short at any write leaves the tree of
// before or of after it; a reader on an older commit is told the tree moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "storage/btree.h"
#include "storage/file.h"
#include "temp_folder.h"

namespace vormel::storage::btree {
namespace {

// Entries of 300 bytes: 13 to a leaf, so a few thousand make a tree of four levels.
constexpr size_t kEntry = 300;

std::string entry(uint32_t n) {
  std::string e(kEntry, ' ');
  const std::string digits = std::to_string(n);
  e.replace(kEntry - 4 - digits.size(), digits.size(), digits);
  for (int b = 3; b >= 0; --b) e[kEntry - 4 + size_t(3 - b)] = char(uint8_t(n >> (8 * b)));
  return e;
}

std::vector<std::string> forward(Tree& t) {
  std::vector<std::string> out;
  Cursor c;
  for (bool ok = t.first(c); ok; ok = t.next(c)) out.push_back(c.entry);
  return out;
}

std::vector<std::string> backward(Tree& t) {
  std::vector<std::string> out;
  Cursor c;
  for (bool ok = t.last(c); ok; ok = t.prev(c)) out.push_back(c.entry);
  return {out.rbegin(), out.rend()};
}

TEST(Tree, AgreesWithASortedSetThroughChangesAndCommits) {
  Pages pages;
  Tree::bulk(pages, kEntry, {}, 0);
  Tree t(pages, kEntry);
  t.load_slot();
  std::set<std::string> model;
  std::mt19937 rng(2015);
  for (int round = 0; round < 300; ++round) {
    t.begin();
    const int changes = 1 + int(rng() % 40);
    for (int k = 0; k < changes; ++k) {
      const std::string e = entry(rng() % 6000);
      // Mostly inserts, so the tree grows to several levels and shrinks again at times.
      if (rng() % 3 != 0 || round > 250) {
        if (round > 250) EXPECT_EQ(t.erase(e), model.erase(e) == 1);
        else EXPECT_EQ(t.insert(e), model.insert(e).second);
      } else {
        EXPECT_EQ(t.erase(e), model.erase(e) == 1);
      }
    }
    t.commit();
    ASSERT_EQ(t.slot().entries, model.size());
    for (int probe = 0; probe < 20; ++probe) {
      const std::string target = entry(rng() % 6100);
      Cursor c;
      const auto it = model.lower_bound(target);
      ASSERT_EQ(t.seek(target, c), it != model.end());
      if (it != model.end()) {
        EXPECT_EQ(c.entry, *it);
      }
      EXPECT_EQ(t.contains(target), model.count(target) == 1);
    }
    if (round % 25 == 0 || round == 299) {
      const std::vector<std::string> all(model.begin(), model.end());
      ASSERT_EQ(forward(t), all) << "round " << round;
      ASSERT_EQ(backward(t), all) << "round " << round;
    }
  }
  EXPECT_GT(t.slot().height, 0u);
}

TEST(Tree, ABulkTreeIsReadBackFromItsFile) {
  testing::TempFolder folder;
  std::vector<std::string> sorted;
  for (uint32_t n = 0; n < 5000; ++n) sorted.push_back(entry(n));
  std::sort(sorted.begin(), sorted.end());
  {
    Pages pages(SharedFile(File::create_new(folder / "T.CDX")));
    pages.write(0, Page{});
    const Slot s = Tree::bulk(pages, kEntry, sorted, 5000);
    EXPECT_EQ(s.entries, 5000u);
    EXPECT_GE(s.height, 3u);
  }
  Pages pages(open_shared(folder / "T.CDX"));
  Tree t(pages, kEntry);
  t.load_slot();
  EXPECT_EQ(forward(t), sorted);
  Cursor c;
  ASSERT_TRUE(t.seek(entry(1234), c));
  EXPECT_EQ(c.entry, entry(1234));
}

TEST(Tree, ACommitCutAtAnyWriteLeavesTheTreeOfBeforeOrOfAfter) {
  testing::TempFolder folder;
  std::vector<std::string> before;
  for (uint32_t n = 0; n < 400; n += 2) before.push_back(entry(n));
  std::sort(before.begin(), before.end());
  {
    Pages pages(SharedFile(File::create_new(folder / "GOOD.CDX")));
    pages.write(0, Page{});
    Tree::bulk(pages, kEntry, before, 0);
  }
  std::set<std::string> after(before.begin(), before.end());
  for (uint32_t n = 1; n < 400; n += 8) after.insert(entry(n));
  for (uint32_t n = 0; n < 400; n += 10) after.erase(entry(n));
  const std::vector<std::string> expected_after(after.begin(), after.end());

  int cuts = 0;
  for (long nth = 1;; ++nth) {
    std::filesystem::copy_file(folder / "GOOD.CDX", folder / "T.CDX", std::filesystem::copy_options::overwrite_existing);
    bool finished = false;
    {
      Pages pages(SharedFile(File::open_existing(folder / "T.CDX")));
      Tree t(pages, kEntry);
      t.load_slot();
      // A commit made of two parts, as a long run of changes is.
      WriteFaults::cut_write(nth);
      try {
        for (uint32_t part = 0; part < 2; ++part) {
          t.begin();
          for (uint32_t n = 1 + part * 200; n < 200 + part * 200; n += 8) EXPECT_TRUE(t.insert(entry(n)));
          for (uint32_t n = part * 200; n < 200 + part * 200; n += 10) EXPECT_TRUE(t.erase(entry(n)));
          t.commit();
        }
        finished = true;
      } catch (const StorageError&) {
      }
      WriteFaults::clear();
    }
    Pages pages(open_shared(folder / "T.CDX"));
    Tree t(pages, kEntry);
    t.load_slot();
    const std::vector<std::string> seen = forward(t);
    if (finished) {
      EXPECT_EQ(seen, expected_after);
      break;
    }
    ++cuts;
    // Before, after the first part, or after both: never a tree in between.
    std::set<std::string> half(before.begin(), before.end());
    for (uint32_t n = 1; n < 200; n += 8) half.insert(entry(n));
    for (uint32_t n = 0; n < 200; n += 10) half.erase(entry(n));
    const bool whole = seen == before || seen == std::vector<std::string>(half.begin(), half.end()) || seen == expected_after;
    EXPECT_TRUE(whole) << "cut at write " << nth;
    forget_shared(folder / "T.CDX");
  }
  EXPECT_GT(cuts, 10);
}

TEST(Tree, AReaderOnAnOlderCommitIsToldTheTreeMoved) {
  testing::TempFolder folder;
  std::vector<std::string> sorted;
  for (uint32_t n = 0; n < 3000; ++n) sorted.push_back(entry(n));
  std::sort(sorted.begin(), sorted.end());
  SharedFile file(File::create_new(folder / "T.CDX"));
  {
    Pages pages(file);
    pages.write(0, Page{});
    Tree::bulk(pages, kEntry, sorted, 0);
  }
  Pages reader_pages(file), writer_pages(file);
  Tree reader(reader_pages, kEntry), writer(writer_pages, kEntry);
  reader.load_slot();
  writer.load_slot();
  // Commits that rewrite the first leaves and then reuse the pages they freed.
  for (int round = 0; round < 4; ++round) {
    writer.begin();
    for (uint32_t n = 0; n < 60; ++n) writer.erase(entry(n * 50 + uint32_t(round)));
    writer.commit();
  }
  EXPECT_TRUE(reader.moved());
  bool told = false;
  try {
    forward(reader);
  } catch (const Stale&) {
    told = true;
  }
  EXPECT_TRUE(told);
  EXPECT_TRUE(reader.load_slot());
  EXPECT_EQ(forward(reader).size(), 3000u - 240u);
}

}  // namespace
}  // namespace vormel::storage::btree
