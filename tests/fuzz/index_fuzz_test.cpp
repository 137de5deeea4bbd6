// Index files damaged in every way a disk, a copy or another program may damage them:
// bytes changed (with and without their checksums mended), files cut short or grown,
// pages moved, pointers and record numbers made up, files of another table or of no
// table at all. Built with AddressSanitizer: whatever the file holds, the order is either
// refused with a message when it is opened, or gives exactly the table's rows in order
// (damage met on the way makes it again from the table), or stops with a message. It
// never crashes, never reads out of bounds, never allocates by a number it read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "storage/btree.h"
#include "storage/checksum.h"
#include "storage/index_order.h"
#include "storage/layout_text.h"
#include "storage/work_area.h"

namespace vormel::storage {
namespace {

constexpr size_t kPage = btree::kPageSize;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}
// The checksums of a tree page and of the slots made right again, so that only the
// checks of what they hold can find the damage.
void mend_page(std::string& s, size_t page) {
  if ((page + 1) * kPage > s.size() || page < 2) return;
  put32(s, page * kPage, crc32c(reinterpret_cast<const uint8_t*>(s.data() + page * kPage + 4), kPage - 4));
}
void mend_slots(std::string& s) {
  for (size_t slot : {kPage, kPage + btree::kSlotSize})
    if (slot + btree::kSlotSize <= s.size())
      put32(s, slot + btree::kSlotSize - 4, crc32c(reinterpret_cast<const uint8_t*>(s.data() + slot), btree::kSlotSize - 4));
}

class IndexFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vormel-fuzz-XXXXXX";
    folder_ = std::string(::mkdtemp(name)) + "/";
    Table::create(table_path(), parse_layout("CPF C11, NAME C20, N N6"));
    auto t = Table::open(table_path());
    std::mt19937 rng(16);
    t->lock_append();
    for (int i = 0; i < 2500; ++i) {
      std::string r = t->blank_record();
      t->put(*t->field("CPF"), r, std::to_string(10000000000ULL + rng() % 900));  // repeated keys too
      t->put(*t->field("NAME"), r, "NOME " + std::to_string(rng() % 5000));
      t->put(*t->field("N"), r, core::Decimal(i));
      if (i % 17 == 0) r[0] = '*';
      t->append(r);
    }
    t->unlock_append();
    IndexOrder::build(index_path(), "CPF", *t);
    IndexOrder::build(folder_ + "OTHER.CDX", "NAME", *t);
    good_ = read_file(index_path());
    other_ = read_file(folder_ + "OTHER.CDX");
    // What a walk by CPF must give: the live rows, by key and then record.
    std::string record;
    for (uint32_t r = 1; r <= t->record_count(); ++r) {
      t->read(r, record);
      if (!Table::is_deleted(record)) truth_.push_back(record.substr(1, 11) + "#" + std::to_string(r));
    }
    std::sort(truth_.begin(), truth_.end(), [](const std::string& a, const std::string& b) {
      const int c = a.compare(0, 11, b, 0, 11);
      return c < 0 || (c == 0 && std::stoul(a.substr(12)) < std::stoul(b.substr(12)));
    });
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string table_path() const { return folder_ + "ROWS.DBF"; }
  std::string index_path() const { return folder_ + "ROWS.CDX"; }

  // One damaged file, chosen by the seed.
  std::string damaged(uint32_t seed) const {
    std::mt19937 rng(seed);
    std::string s = good_;
    const size_t pages = s.size() / kPage;
    auto any_page = [&] { return 2 + rng() % (pages - 2); };
    switch (seed % 11) {
      case 0:  // bytes changed anywhere
        for (int k = 1 + int(rng() % 8); k > 0; --k) s[rng() % s.size()] ^= char(1 + rng() % 255);
        break;
      case 1:  // cut short
        s.resize(rng() % s.size());
        break;
      case 2: {  // grown with garbage
        const size_t n = 1 + rng() % 20000;
        for (size_t i = 0; i < n; ++i) s.push_back(char(rng()));
        break;
      }
      case 3: {  // a page's content changed, its checksum mended
        const size_t p = any_page();
        for (int k = 1 + int(rng() % 6); k > 0; --k) {
          const size_t at = 4 + rng() % (kPage - 4);
          s[p * kPage + at] = char(rng());
        }
        mend_page(s, p);
        break;
      }
      case 4: {  // a number of a slot made up, its checksum mended
        const size_t field = 8 + 4 * (rng() % 10);
        const uint32_t values[] = {uint32_t(rng()), 0xFFFFFFFFu, 0, 1, uint32_t(pages), uint32_t(pages + 1), 2};
        for (size_t slot : {kPage, kPage + btree::kSlotSize}) put32(s, slot + field, values[rng() % 7]);
        mend_slots(s);
        break;
      }
      case 5: {  // a page where another should be, with or without its number mended
        const size_t a = any_page(), b = any_page();
        s.replace(a * kPage, kPage, s, b * kPage, kPage);
        if (rng() % 2) {
          put32(s, a * kPage + 4, uint32_t(a));
          mend_page(s, a);
        }
        break;
      }
      case 6: {  // a file of another order, or of nothing
        const int which = int(rng() % 3);
        if (which == 0) s = other_;
        else if (which == 1) s = std::string(rng() % 9000, char(rng()));
        else s.clear();
        break;
      }
      case 7: {  // a run of zeros
        const size_t at = rng() % s.size(), n = std::min<size_t>(1 + rng() % 9000, s.size() - at);
        std::memset(s.data() + at, 0, n);
        break;
      }
      case 8: {  // the children of a branch page (or entries of a leaf) swapped
        const size_t p = any_page();
        const size_t item = 8 + 15;  // child, count and key of a branch item of this key length
        const size_t i = rng() % 20, j = rng() % 20;
        for (size_t k = 0; k < 4; ++k) std::swap(s[p * kPage + 24 + i * item + k], s[p * kPage + 24 + j * item + k]);
        mend_page(s, p);
        break;
      }
      case 9: {  // a record number made up inside an entry
        const size_t p = any_page();
        const size_t entry = 15, i = rng() % 50;
        const uint32_t values[] = {uint32_t(rng()), 0, 0xFFFFFFFFu, 2501, 99999};
        const uint32_t v = values[rng() % 5];
        for (int b = 0; b < 4; ++b) s[p * kPage + 24 + i * entry + 11 + size_t(b)] = char(uint8_t(v >> (8 * (3 - b))));
        mend_page(s, p);
        break;
      }
      default: {  // the counts of a page made up
        const size_t p = any_page();
        const uint16_t values[] = {0, 1, 0xFFFF, uint16_t(rng()), 271, 272};
        const uint16_t v = values[rng() % 6];
        s[p * kPage + 18] = char(v & 0xFF);
        s[p * kPage + 19] = char(v >> 8);
        mend_page(s, p);
        break;
      }
    }
    return s;
  }

  std::string folder_, good_, other_;
  std::vector<std::string> truth_;
};

TEST_F(IndexFuzz, EveryDamagedFileIsRefusedOrRebuiltNeverTrusted) {
  int refused = 0, rebuilt_or_sound = 0, told = 0;
  // FUZZ_SEED=n starts at seed n, to look at one case again.
  for (uint32_t seed = getenv("FUZZ_SEED") ? uint32_t(atoi(getenv("FUZZ_SEED"))) : 0; seed < 2200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    write_file(index_path(), damaged(seed));
    forget_shared(index_path());
    WorkArea area;
    area.attach(Table::open(table_path()), "ROWS", true);
    std::string why;
    std::unique_ptr<IndexOrder> order;
    try {
      order = IndexOrder::open(index_path(), "CPF", area.table(), &why);
    } catch (const StorageError& e) {
      why = e.what();
    }
    if (!order) {
      EXPECT_FALSE(why.empty());
      ++refused;
      continue;
    }
    area.add_order(std::move(order));
    area.set_order(1);
    try {
      std::vector<std::string> seen;
      for (area.go_top(); !area.eof(); area.skip()) {
        seen.push_back(area.text("CPF") + "#" + std::to_string(area.recno()));
      }
      if (seen != truth_) {
        std::vector<std::string> missing, extra;
        std::set_difference(truth_.begin(), truth_.end(), seen.begin(), seen.end(), std::back_inserter(missing));
        std::set_difference(seen.begin(), seen.end(), truth_.begin(), truth_.end(), std::back_inserter(extra));
        ADD_FAILURE() << "seen " << seen.size() << " truth " << truth_.size() << " missing " << missing.size()
                      << " extra " << extra.size() << (missing.empty() ? "" : " first missing " + missing[0]);
        return;
      }
      // Backwards from the end, and a few seeks, give the same rows.
      std::vector<std::string> back;
      for (area.go_bottom(); !area.bof() && !area.eof(); area.skip(-1)) {
        back.push_back(area.text("CPF") + "#" + std::to_string(area.recno()));
        if (back.size() > truth_.size()) break;
      }
      ASSERT_EQ(std::vector<std::string>(back.rbegin(), back.rend()), truth_);
      for (size_t k = 0; k < truth_.size(); k += 97) {
        ASSERT_TRUE(area.seek(truth_[k].substr(0, 11)));
        EXPECT_EQ(area.text("CPF"), truth_[k].substr(0, 11));
      }
      ++rebuilt_or_sound;
    } catch (const StorageError& e) {
      EXPECT_NE(std::string(e.what()), "");
      ++told;
    }
  }
  // Each kind of damage was met, and nothing was trusted that was wrong.
  EXPECT_GT(refused, 500);
  EXPECT_GT(rebuilt_or_sound, 100);
  RecordProperty("refused", refused);
  RecordProperty("rebuilt_or_sound", rebuilt_or_sound);
  RecordProperty("told", told);
  std::printf("refused %d, rebuilt or sound %d, stopped with a message %d\n", refused, rebuilt_or_sound, told);
}

}  // namespace
}  // namespace vormel::storage
