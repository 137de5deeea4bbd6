// The table file: values in and out, the wide-field extension, and files that are not
// sound tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/dbf_table.h"
#include "storage/index_order.h"
#include "storage/file.h"
#include "core/cp850.h"
#include "core/text.h"
#include "storage/error.h"
#include "storage/layout_text.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

using core::Date;
using core::Decimal;
using core::Value;

// Each field is a name, a type letter and a width, with decimals after a point for numbers. LONG
// is wider than one byte can hold, which is what the wide-field test below relies on.
const char* kSample = "NAME C20, AMOUNT N12.2, RATE N18.8, WHEN D8, FLAG L1, LONG C512";

// Creates SAMPLE.DBF with no records in the folder and returns it opened.
std::unique_ptr<Table> sample(const testing::TempFolder& folder) {
  std::string path = folder / "SAMPLE.DBF";
  Table::create(path, parse_layout(kSample));
  return Table::open(path);
}

TEST(DbfTable, ExtremeValuesRoundTrip) {
  testing::TempFolder folder;
  auto table = sample(folder);
  struct Row {
    Value name, amount, rate, when, flag, text;
  } rows[] = {
      {std::string("JOÃO"), *Decimal::parse("-99999999.99"), *Decimal::parse("1234567.12345678"), Date(), true,
       std::string(512, 'x')},
      {std::string(""), *Decimal::parse("999999999.99"), Decimal(0), *Date::from_ymd(2015, 12, 31), false,
       std::string("curto")},
  };
  for (const auto& row : rows) {
    std::string record = table->blank_record();
    const auto& f = table->fields();
    table->put(f[0], record, row.name);
    table->put(f[1], record, row.amount);
    table->put(f[2], record, row.rate);
    table->put(f[3], record, row.when);
    table->put(f[4], record, row.flag);
    table->put(f[5], record, row.text);
    table->lock_append();
    table->append(record);
    table->unlock_append();
  }
  auto reopened = Table::open(folder / "SAMPLE.DBF");
  ASSERT_EQ(reopened->record_count(), 2u);
  for (uint32_t r = 1; r <= 2; ++r) {
    std::string record;
    ASSERT_TRUE(reopened->read(r, record));
    const auto& row = rows[r - 1];
    const auto& f = reopened->fields();
    // Text comes back padded with spaces to the field's 20 characters, so the expected value is
    // padded the same way.
    EXPECT_EQ(reopened->get(f[0], record), Value(core::pad_right(std::get<std::string>(row.name), 20)));
    EXPECT_EQ(reopened->get(f[1], record), row.amount);
    EXPECT_EQ(reopened->get(f[2], record), row.rate);
    EXPECT_EQ(reopened->get(f[3], record), row.when);
    EXPECT_EQ(reopened->get(f[4], record), row.flag);
    // The 512-wide field also comes back padded, so trailing spaces are trimmed before the
    // comparison.
    EXPECT_EQ(core::rtrim(std::get<std::string>(reopened->get(f[5], record))), std::get<std::string>(row.text));
  }
}

TEST(DbfTable, NumbersAreRightAlignedWithAPointAndNeverCut) {
  testing::TempFolder folder;
  auto table = sample(folder);
  const Field& amount = table->fields()[1];
  std::string record = table->blank_record();
  table->put(amount, record, *Decimal::parse("1234.5"));
  // 1234.5 is written with both of its decimals, right-aligned in 12 characters: five spaces, then
  // "1234.50".
  EXPECT_EQ(record.substr(size_t(amount.offset), 12), "     1234.50");
  // "1000000000.00" needs 13 characters, one more than AMOUNT's 12. The put throws rather than cut
  // the number, and the record is left untouched.
  EXPECT_THROW(table->put(amount, record, *Decimal::parse("1000000000.00")), StorageError);
  EXPECT_EQ(record.substr(size_t(amount.offset), 12), "     1234.50");  // left as it was
  try {
    // "-1000000000.00" needs 14 characters; the error text is checked for both the field name and
    // the file name.
    table->put(amount, record, *Decimal::parse("-1000000000"));
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("AMOUNT"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("SAMPLE.DBF"), std::string::npos);
  }
}

TEST(DbfTable, WideTextKeepsTheHighByteOfItsWidthInTheDecimalsByte) {
  testing::TempFolder folder;
  sample(folder);
  std::string bytes = testing::read_file(folder / "SAMPLE.DBF");
  // The header takes 32 bytes and each field descriptor 32 more, so the sixth field starts at 192.
  // Its name is at byte 0, its type at byte 11, its width at byte 16 and its decimals at byte 17.
  const size_t descriptor = 32 + 32 * 5;  // the sixth field, LONG C512
  EXPECT_EQ(bytes.substr(descriptor, 4), std::string("LONG"));
  EXPECT_EQ(bytes[descriptor + 11], 'C');
  // Width 512 is stored as its low byte (0) in the width byte and its high byte (2) in the
  // decimals byte; a numeric field such as RATE keeps its real decimals there.
  EXPECT_EQ(uint8_t(bytes[descriptor + 16]), 0);  // 512 = 2 * 256 + 0
  EXPECT_EQ(uint8_t(bytes[descriptor + 17]), 2);
  EXPECT_EQ(uint8_t(bytes[32 + 32 * 2 + 16]), 18);  // RATE N18.8
  EXPECT_EQ(uint8_t(bytes[32 + 32 * 2 + 17]), 8);
  EXPECT_EQ(uint8_t(bytes[0]), 0x03);
  // The file ends in the end-of-file byte, even with no records.
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(DbfTable, TheRecordCountFollowsTheFileNotACachedFigure) {
  testing::TempFolder folder;
  auto first = sample(folder);
  // A second Table on the same file sees the append made through the first, so the count is read
  // from the file and not kept from the open.
  auto second = Table::open(folder / "SAMPLE.DBF");
  EXPECT_EQ(second->record_count(), 0u);
  first->lock_append();
  first->append(first->blank_record());
  first->unlock_append();
  EXPECT_EQ(second->record_count(), 1u);
}

// Records appended together, after rows already there: the file is byte for byte the one
// the same records appended one at a time make (records, end-of-file byte, count).
TEST(DbfTable, RecordsAppendedTogetherMakeTheFileOneByOneAppendsMake) {
  testing::TempFolder one_by_one, together;
  auto a = sample(one_by_one);
  auto b = sample(together);
  std::vector<std::string> records;
  for (const char* name : {"ANA", "BRUNO", "CARLA"}) {
    records.push_back(a->blank_record());
    a->put(a->fields()[0], records.back(), Value(std::string(name)));
  }
  a->lock_append();
  for (const auto& r : records) a->append(r);
  a->unlock_append();
  b->lock_append();
  EXPECT_EQ(b->append(records[0]), 1u);
  // append takes one record and append_records takes several joined end to end; whichever way is
  // used, the file ends up with the same bytes.
  EXPECT_EQ(b->append_records(records[1] + records[2]), 2u);
  b->unlock_append();
  EXPECT_EQ(b->record_count(), 3u);
  EXPECT_EQ(testing::read_file(together / "SAMPLE.DBF"), testing::read_file(one_by_one / "SAMPLE.DBF"));
}

// A crash between an append's record and its header: the header is set right by the next
// holder of the table, not left to other readers to miss the record.
TEST(DbfTable, AHeaderLeftBehindByACutAppendIsSetRight) {
  testing::TempFolder folder;
  auto t = sample(folder);
  t->lock_append();
  t->append(t->blank_record());
  t->append(t->blank_record());
  t->unlock_append();
  auto header_count = [&] {
    uint8_t count[4] = {};
    // The record count is stored at offset 4 as four bytes, low byte first.
    EXPECT_EQ(t->file()->read_at(count, 4, 4), 4u);
    // The top byte is made unsigned before it is shifted by 24, so a value of 128 or more does not
    // overflow a signed int.
    return uint32_t(count[0] | count[1] << 8 | count[2] << 16 | uint32_t(count[3]) << 24);
  };
  // settle_header_count returns false when the header already matches the records in the file.
  EXPECT_FALSE(t->settle_header_count());
  const uint8_t one[4] = {1, 0, 0, 0};
  // Writing 1 into the header copies what a cut append leaves: the record is in the file, but the
  // count is not raised.
  t->file()->write_at(one, 4, 4);
  EXPECT_EQ(header_count(), 1u);
  EXPECT_TRUE(t->settle_header_count());
  EXPECT_EQ(header_count(), 2u);
  EXPECT_EQ(t->record_count(), 2u);
}

TEST(DbfTable, PackRemovesDeletedRecordsThroughARename) {
  testing::TempFolder folder;
  auto table = sample(folder);
  for (int i = 0; i < 5; ++i) {
    std::string record = table->blank_record();
    table->put(table->fields()[0], record, std::string(1, char('A' + i)));
    table->lock_append();
    table->append(record);
    table->unlock_append();
  }
  table->write_deleted_mark(2, true);
  table->write_deleted_mark(4, true);
  // Packing needs the table held in exclusive open mode.
  ASSERT_TRUE(table->lock_open_mode(true));
  EXPECT_EQ(table->pack(), 2u);
  EXPECT_EQ(table->record_count(), 3u);
  std::string record, names;
  for (uint32_t r = 1; r <= 3; ++r) {
    table->read(r, record);
    // Byte 0 of a record is its deletion mark, so byte 1 is the first letter of NAME.
    names += record[1];
  }
  EXPECT_EQ(names, "ACE");
  // A fresh open also sees 3 records, so the pack's renamed file has taken the place of the old
  // one.
  EXPECT_EQ(Table::open(folder / "SAMPLE.DBF")->record_count(), 3u);
}

// Files that are not sound tables: each is refused with a message naming the file,
// and is left exactly as it was.
TEST(DbfTable, UnsoundFilesAreRefusedAndLeftAlone) {
  testing::TempFolder folder;
  auto table = sample(folder);
  for (int i = 0; i < 3; ++i) {
    table->lock_append();
    table->append(table->blank_record());
    table->unlock_append();
  }
  table.reset();
  const std::string good = testing::read_file(folder / "SAMPLE.DBF");
  // The header is 32 bytes, plus 6 field descriptors of 32 bytes, plus one closing byte: 225. Each
  // record is 1 + 20 + 12 + 18 + 8 + 1 + 512 = 572 bytes, so header + 700 ends part way through
  // the second record.
  const size_t header = 32 + 32 * 6 + 1;
  // Returns a copy of the good file with a single change applied, leaving good itself untouched
  // for the next case.
  auto with = [&](auto change) {
    std::string bytes = good;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut in the middle of a record", good.substr(0, header + 700), "truncado"},
      {"cut inside the header", good.substr(0, 20), "truncado"},
      {"count above the file size", with([](std::string& b) { b[4] = 10; }), "anuncia 10"},
      {"impossible width", with([](std::string& b) { b[32 + 32 + 16] = 0; }), "campo imposs"},
      {"numeric field of width 99", with([](std::string& b) { b[32 + 32 + 16] = 99; }), "campo imposs"},
      {"not a table at all", std::string("Isto nao e uma tabela, e um texto qualquer.\n"), "não é uma tabela"},
      {"empty file", std::string(), "truncado"},
  };
  for (const auto& c : cases) {
    std::string path = folder / "BAD.DBF";
    testing::write_file(path, c.bytes);
    try {
      Table::open(path);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const StorageError& e) {
      std::string text = e.what();
      EXPECT_NE(text.find(path), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
    }
    // Even a refused file must keep exactly its bytes: no repair is written when the open fails.
    EXPECT_EQ(testing::read_file(path), c.bytes) << c.what;
  }
}

TEST(DbfTable, CreateNeverReplacesAnExistingTable) {
  testing::TempFolder folder;
  std::string path = folder / "ONE.DBF";
  // Each initial record string includes its leading mark byte, so " x" is one record of the single
  // C1 field; create returns false when the file already exists, and the first layout and record
  // are kept.
  ASSERT_TRUE(Table::create(path, parse_layout("A C1"), {" x"}));
  EXPECT_FALSE(Table::create(path, parse_layout("B C5")));
  auto table = Table::open(path);
  EXPECT_EQ(table->fields()[0].name, "A");
  EXPECT_EQ(table->record_count(), 1u);
}

}  // namespace
}  // namespace vormel::storage

namespace vormel::storage {
namespace {

// A write that fails in the middle of a pack or an index build (a full disk, an I/O
// error, a write cut short) leaves the table and its order as they were, and no
// temporary file behind.
TEST(DbfTable, AFailedWriteInARewriteLeavesEverythingAsItWas) {
  testing::TempFolder folder;
  std::string path = folder / "T.DBF";
  Table::create(path, parse_layout("A C600"));
  {
    auto t = Table::open(path);
    t->lock_append();
    // Each record is its mark byte plus 600 characters. Odd rows begin with '*', which marks them
    // deleted, so the pack has 2000 records to drop and has to write a great deal.
    for (int i = 0; i < 4000; ++i) t->append(std::string(601, i % 2 ? '*' : ' '));
    t->unlock_append();
    IndexOrder::build(folder / "T.CDX", "A", *t);
  }
  const std::string table = testing::read_file(path), index = testing::read_file(folder / "T.CDX");
  for (int nth = 1; nth <= 3; ++nth) {
    for (bool cut : {false, true}) {
      auto t = Table::open(path);
      ASSERT_TRUE(t->lock_open_mode(true));
      // The pack's nth write either fails outright or is cut short; then the build's first write
      // gets the same kind of fault.
      cut ? WriteFaults::cut_write(nth) : WriteFaults::fail_write(nth);
      EXPECT_THROW(t->pack(), StorageError) << nth;
      cut ? WriteFaults::cut_write(1) : WriteFaults::fail_write(1);
      EXPECT_THROW(IndexOrder::build(folder / "T.CDX", "A", *t), StorageError) << nth;
      WriteFaults::clear();
      // After each fault the table and its index are byte for byte as before, and only those two
      // files are in the folder, so no temporary file is left behind.
      EXPECT_EQ(testing::read_file(path), table) << nth;
      EXPECT_EQ(testing::read_file(folder / "T.CDX"), index) << nth;
      size_t files = 0;
      for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++files;
      EXPECT_EQ(files, 2u) << nth;
    }
  }
}

}  // namespace
}  // namespace vormel::storage
