// Key expressions, index orders and moving through a work area in key order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <chrono>
#include <cstdio>
#include <thread>

#include "../support/later_write.h"
#include "core/cp850.h"
#include "core/text.h"
#include "storage/error.h"
#include "storage/file.h"
#include "storage/index_order.h"
#include "storage/layout_text.h"
#include "storage/lock_layout.h"
#include "storage/work_area.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

using core::Date;
using core::Decimal;
using core::Value;

const char* kLayout = "CPF C11, ITEM N4, NAME C20, DT D8, HORA C5, AMOUNT N12.2";

class Orders : public ::testing::Test {
 protected:
  void SetUp() override { Table::create(path(), parse_layout(kLayout)); }
  std::string path() const { return folder / "ROWS.DBF"; }

  // A work area on the table with the orders given, open exclusively.
  WorkArea open(const std::vector<std::pair<std::string, std::string>>& orders) {
    WorkArea area;
    auto table = Table::open(path());
    EXPECT_TRUE(table->lock_open_mode(true));
    area.attach(std::move(table), "ROWS", true);
    for (const auto& [expression, file] : orders) {
      std::string index = folder / (file + ".CDX");
      std::string why;
      auto order = IndexOrder::open(index, expression, area.table(), &why);
      if (!order) {
        IndexOrder::build(index, expression, area.table());
        order = IndexOrder::open(index, expression, area.table(), &why);
      }
      EXPECT_TRUE(order) << why;
      area.add_order(std::move(order));
    }
    area.set_order(orders.empty() ? 0 : 1);
    return area;
  }

  static void add(WorkArea& area, const std::string& cpf, int item, const std::string& name = "",
                  Date dt = Date(), const std::string& hora = "", const char* amount = "0") {
    ASSERT_TRUE(area.try_append(area.new_record({{"CPF", cpf}})));
    area.set("ITEM", Decimal(item));
    area.set("NAME", name);
    area.set("DT", dt);
    area.set("HORA", hora);
    area.set("AMOUNT", *Decimal::parse(amount));
  }

  static std::string walk(WorkArea& area, const char* field = "NAME") {
    std::string out;
    for (area.go_top(); !area.eof(); area.skip()) out += core::rtrim(area.text(field)) + ",";
    return out;
  }

  testing::TempFolder folder;
};

TEST_F(Orders, KeyExpressionsOfTheTables) {
  WorkArea area = open({});
  add(area, "12345678901", 7, "joão", *Date::from_ymd(2015, 3, 9), "0930", "-12.5");
  const Table& t = area.table();
  std::string record;
  t.read(1, record);
  struct Case {
    const char* expression;
    std::string key;
  } cases[] = {
      {"CPF", "12345678901"},
      {"CPF+str(ITEM,4)", "12345678901   7"},
      {"cpf + STR(item, 2)", "12345678901 7"},
      {"STRZERO(ITEM,2)+STRZERO(ITEM,3)", "07007"},
      {"STRZERO(AMOUNT,8,2)", "-0012.50"},
      {"UPPER(NAME)", core::pad_right(core::cp850::upper("joão"), 20)},
      {"CPF+DTOS(DT)", "1234567890120150309"},
      {"HORA+DTOC(DT)", "0930 09/03/2015"},
  };
  for (const auto& c : cases) {
    auto key = KeyExpression::compile(c.expression, t);
    EXPECT_EQ(key.evaluate(record), c.key) << c.expression;
    EXPECT_EQ(key.length(), int(c.key.size())) << c.expression;
  }
  for (const char* wrong : {"NOPE", "CPF+ITEM", "UPPER(ITEM)", "LEFT(CPF,3)", "STR(CPF)", "CPF+"})
    EXPECT_THROW(KeyExpression::compile(wrong, t), StorageError) << wrong;
}

TEST_F(Orders, NumericKeysSortByValue) {
  WorkArea area = open({{"AMOUNT", "ROWS"}});
  const char* amounts[] = {"10", "-3.5", "2", "-100", "0", "99999999.99"};
  for (const char* a : amounts) add(area, "1", 0, a, Date(), "", a);
  EXPECT_EQ(walk(area), "-100,-3.5,0,2,10,99999999.99,");
  EXPECT_TRUE(area.seek(Decimal(2)));
  EXPECT_EQ(core::rtrim(area.text("NAME")), "2");
  EXPECT_FALSE(area.seek(Decimal(3)));
  EXPECT_TRUE(area.eof());
}

TEST_F(Orders, SeeksExactPrefixAndSoft) {
  WorkArea area = open({{"CPF+str(ITEM,4)", "ROWS"}});
  add(area, "22222222222", 2, "b2");
  add(area, "11111111111", 1, "a1");
  add(area, "22222222222", 1, "b1");
  add(area, "33333333333", 1, "c1");

  EXPECT_TRUE(area.seek(std::string("22222222222")));
  EXPECT_EQ(core::rtrim(area.text("NAME")), "b1");
  area.skip();
  EXPECT_EQ(core::rtrim(area.text("NAME")), "b2");

  EXPECT_TRUE(area.seek(std::string("22222222222   2"), Seek::Exact));
  EXPECT_FALSE(area.seek(std::string("22222222222"), Seek::Exact));  // exact means the whole key
  EXPECT_FALSE(area.seek(std::string("15")));
  EXPECT_TRUE(area.eof());
  EXPECT_FALSE(area.seek(std::string("15"), Seek::Soft));
  EXPECT_EQ(core::rtrim(area.text("NAME")), "b1");  // on the next greater key
  EXPECT_FALSE(area.seek(std::string("9"), Seek::Soft));
  EXPECT_TRUE(area.eof());
}

TEST_F(Orders, EqualKeysKeepRecordOrderAndDeletedRecordsAreHidden) {
  WorkArea area = open({{"CPF", "ROWS"}});
  for (const char* name : {"x1", "y1", "x2", "x3", "y2"}) add(area, name[0] == 'x' ? "X" : "Y", 0, name);
  EXPECT_EQ(walk(area), "x1,x2,x3,y1,y2,");
  ASSERT_TRUE(area.seek(std::string("X")));
  area.skip();
  ASSERT_TRUE(area.try_lock_record());
  area.erase();  // x2
  area.go_to(1);
  ASSERT_TRUE(area.try_lock_record());
  area.erase();  // x1
  EXPECT_EQ(walk(area), "x3,y1,y2,");
  EXPECT_TRUE(area.seek(std::string("X")));
  EXPECT_EQ(core::rtrim(area.text("NAME")), "x3");
  area.go_bottom();
  EXPECT_EQ(core::rtrim(area.text("NAME")), "y2");
  area.skip(-1);
  area.skip(-1);
  EXPECT_EQ(core::rtrim(area.text("NAME")), "x3");
  area.skip(-1);
  EXPECT_TRUE(area.bof());
  EXPECT_EQ(core::rtrim(area.text("NAME")), "x3");
  area.set_order(0);
  EXPECT_EQ(walk(area), "y1,x3,y2,");
}

TEST_F(Orders, AtTheEndTheRecordNumberIsOnePastTheLastRecord) {
  WorkArea area = open({{"CPF", "ROWS"}});
  add(area, "1", 0, "ana");
  add(area, "2", 0, "bruno");
  // Run off the end by a search, a walk, a move past the last record.
  EXPECT_FALSE(area.seek(std::string("9")));
  EXPECT_TRUE(area.eof());
  EXPECT_EQ(area.recno(), 3u);
  area.go_bottom();
  area.skip();
  EXPECT_EQ(area.recno(), 3u);
  EXPECT_EQ(area.record_bytes(), area.table().blank_record());
  area.go_to(7);
  EXPECT_EQ(area.recno(), 3u);
  int visited = 0;
  area.for_each_with_key(std::string("5"), [&] { ++visited; });
  EXPECT_EQ(visited, 0);
  add(area, "3", 0, "carla");  // and it follows the table
  EXPECT_FALSE(area.seek(std::string("9")));
  EXPECT_EQ(area.recno(), 4u);
}

TEST_F(Orders, EveryWriteKeepsEveryOrderRight) {
  WorkArea area = open({{"CPF", "ROWS"}, {"UPPER(NAME)", "ROWSB"}});
  add(area, "3", 0, "carla");
  add(area, "1", 0, "bruno");
  add(area, "2", 0, "ana");
  area.go_to(2);
  area.set("CPF", std::string("9"));
  area.set("NAME", std::string("zeca"));
  EXPECT_EQ(walk(area), "ana,carla,zeca,");
  area.set_order(2);
  EXPECT_EQ(walk(area), "ana,carla,zeca,");
  EXPECT_TRUE(area.seek(std::string("ZE")));
  EXPECT_EQ(area.recno(), 2u);

  // The orders on disk say the same after a reopen.
  area.close();
  WorkArea again = open({{"CPF", "ROWS"}, {"UPPER(NAME)", "ROWSB"}});
  EXPECT_EQ(walk(again), "ana,carla,zeca,");
}

// A scratch copy filled anew in place: the old rows gone (more of them or fewer), the
// orders right in memory and on disk, and writes after the refill kept in them too.
TEST_F(Orders, ReplacingEveryRecordInPlaceRemakesTheOrders) {
  WorkArea area = open({{"CPF", "ROWS"}, {"UPPER(NAME)", "ROWSB"}});
  for (int i = 0; i < 300; ++i) add(area, std::to_string(500 + i), i, "old" + std::to_string(i));
  auto row = [&](const std::string& cpf, const std::string& name) {
    return area.new_record({{"CPF", cpf}, {"NAME", name}});
  };
  struct Case {
    std::vector<std::string> rows;
    const char* by_cpf;
    const char* by_name;
  } cases[] = {
      {{row("3", "carla"), row("1", "bruno"), row("2", "ana")}, "bruno,ana,carla,", "ana,bruno,carla,"},
      {{}, "", ""},
      {{row("7", "zeca"), row("6", "yara")}, "yara,zeca,", "yara,zeca,"},
  };
  for (const Case& c : cases) {
    area.replace_all_records(c.rows);
    EXPECT_EQ(area.record_count(), c.rows.size());
    area.set_order(1);
    EXPECT_EQ(walk(area), c.by_cpf);
    area.set_order(2);
    EXPECT_EQ(walk(area), c.by_name);
  }
  add(area, "5", 0, "xico");
  EXPECT_TRUE(area.seek(std::string("XI")));
  area.close();
  WorkArea again = open({{"CPF", "ROWS"}, {"UPPER(NAME)", "ROWSB"}});
  EXPECT_EQ(again.record_count(), 3u);
  EXPECT_EQ(walk(again), "xico,yara,zeca,");
  again.set_order(2);
  EXPECT_EQ(walk(again), "xico,yara,zeca,");
}

TEST_F(Orders, AnotherAreaSeesTheChangesWithoutReopening) {
  WorkArea writer = open({{"CPF", "ROWS"}});
  add(writer, "5", 0, "e");
  WorkArea reader;
  {
    auto table = Table::open(path());
    reader.attach(std::move(table), "ROWS", true);
    std::string why;
    reader.add_order(IndexOrder::open(folder / "ROWS.CDX", "CPF", reader.table(), &why));
    reader.set_order(1);
  }
  EXPECT_EQ(walk(reader), "e,");
  add(writer, "1", 0, "a");
  writer.set("CPF", std::string("0"));
  EXPECT_EQ(walk(reader), "a,e,");
  EXPECT_TRUE(reader.seek(std::string("0")));
}

TEST_F(Orders, AnOrderThatDoesNotMatchItsTableIsNotTrusted) {
  {
    WorkArea area = open({{"CPF", "ROWS"}});
    for (int i = 0; i < 20; ++i) add(area, std::to_string(100 + i), i, "n" + std::to_string(i));
    IndexOrder::build(folder / "ROWS.CDX", "CPF", area.table());  // the entries in the base
  }
  const std::string index = folder / "ROWS.CDX";
  const std::string good = testing::read_file(index);
  auto table = Table::open(path());
  auto opens = [&](const std::string& bytes, const char* expression = "CPF") {
    testing::write_file(index, bytes);
    std::string why;
    return IndexOrder::open(index, expression, *table, &why) != nullptr;
  };
  EXPECT_TRUE(opens(good));
  EXPECT_FALSE(opens(good, "NAME"));           // built for another key
  EXPECT_FALSE(opens("CDX of somebody else"));  // foreign
  EXPECT_FALSE(opens(good.substr(0, good.size() - 3)));
  std::string flipped = good;
  flipped[520] ^= 0x20;  // a key byte in the base
  EXPECT_FALSE(opens(flipped));
  std::string header = good;
  header[12] = 3;  // key length
  EXPECT_FALSE(opens(header));
}

TEST_F(Orders, AnOrderOfAnEarlierStateOfItsTableIsRebuiltButOneKeptByEveryWriteIsTrusted) {
  const std::string index = folder / "ROWS.CDX";
  std::string earlier;
  {
    WorkArea area = open({{"CPF", "ROWS"}, {"NAME", "ROWSB"}});
    for (int i = 0; i < 3; ++i) add(area, std::to_string(100 + i), i, "n" + std::to_string(i));
    earlier = testing::read_file(index);
    // Later writes through the area (a clock tick later, as any later day of work), each
    // moving one order or none: both stay trusted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(area.seek(std::string("100")));
    area.set("CPF", std::string("200"));
    area.set("ITEM", Decimal(7));
    area.erase();
    ASSERT_TRUE(area.seek(std::string("101")));
    area.set("NAME", std::string("m1"));
  }
  auto table = Table::open(path());
  std::string why;
  EXPECT_NE(IndexOrder::open(index, "CPF", *table, &why), nullptr) << why;
  EXPECT_NE(IndexOrder::open(folder / "ROWSB.CDX", "NAME", *table, &why), nullptr) << why;
  // The file of the earlier state put back (as from an older copy of the folder): its
  // record count and everything in its header fit the table.
  testing::write_file(index, earlier);
  EXPECT_EQ(IndexOrder::open(index, "CPF", *table, &why), nullptr);
  {
    WorkArea area = open({{"CPF", "ROWS"}});
    EXPECT_EQ(walk(area, "CPF"), "101,102,");
  }
  // A row changed in place by a program that does not keep the order.
  std::string record;
  ASSERT_TRUE(table->read(3, record));
  record.replace(1, 11, "300        ");
  ASSERT_TRUE(vormel::testing::write_record_later(path(), 3, record));
  EXPECT_EQ(IndexOrder::open(index, "CPF", *table, &why), nullptr);
  WorkArea area = open({{"CPF", "ROWS"}});
  EXPECT_EQ(walk(area, "CPF"), "101,300,");
}

TEST_F(Orders, RowsAppendedByAnotherProgramAreAddedToTheOrder) {
  {
    WorkArea area = open({{"CPF", "ROWS"}});
    add(area, "2", 0, "b");
  }
  {
    // Append behind the index's back, as a program that knows nothing of it would.
    auto table = Table::open(path());
    std::string record = table->blank_record();
    table->put(*table->field("CPF"), record, std::string("1"));
    table->put(*table->field("NAME"), record, std::string("a"));
    table->lock_append();
    table->append(record);
    table->unlock_append();
  }
  WorkArea area = open({{"CPF", "ROWS"}});
  EXPECT_EQ(walk(area), "a,b,");
  EXPECT_TRUE(area.seek(std::string("1")));
}

TEST_F(Orders, WritesNeedALockUnlessTheTableIsOurs) {
  WorkArea exclusive = open({});
  add(exclusive, "1", 0);
  exclusive.close();
  WorkArea shared;
  auto table = Table::open(path());
  ASSERT_TRUE(table->lock_open_mode(false));
  shared.attach(std::move(table), "ROWS", false);
  shared.go_top();
  EXPECT_THROW(shared.set("NAME", std::string("x")), StorageError);
  ASSERT_TRUE(shared.try_lock_record());
  shared.set("NAME", std::string("x"));
  EXPECT_EQ(core::rtrim(shared.text("NAME")), "x");
}

TEST_F(Orders, ChangesReusePagesAndKeepTheTreeRight) {
  // Thousands of appends and key changes: the file keeps to the pages the tree needs
  // (pages a change frees are used again), and the order stays right to the last entry.
  {
    WorkArea area = open({{"CPF", "ROWS"}});
    for (int i = 0; i < 3000; ++i) add(area, core::pad_left(std::to_string(i * 7919 % 3000), 5, '0'), i);
    for (int round = 0; round < 3; ++round)
      for (uint32_t r = 1; r <= 3000; r += 3) {
        area.go_to(r);
        area.set("CPF", core::pad_left(std::to_string((r * 31 + round) % 5000), 5, '0'));
      }
  }
  WorkArea area = open({{"CPF", "ROWS"}});
  EXPECT_EQ(area.order(1).size(), 3000u);
  EXPECT_EQ(area.order(1).leaked_pages(), 0u);
  EXPECT_LT(std::filesystem::file_size(folder / "ROWS.CDX"), 400u * 1024);  // a fresh build: ~130 KiB
  std::string last;
  int seen = 0;
  for (area.go_top(); !area.eof(); area.skip(), ++seen) {
    const std::string cpf = area.text("CPF");
    EXPECT_LE(last, cpf);
    last = cpf;
  }
  EXPECT_EQ(seen, 3000);
}

// Rows rewritten, appended, deleted and one written twice, all in one batch: both orders
// follow every row, and on disk they answer for the table as the batch left it (opened
// again, they are trusted, not rebuilt).
TEST_F(Orders, RowsWrittenTogetherKeepEveryOrderRightAndTrusted) {
  {
    WorkArea area = open({{"CPF", "ROWS"}, {"UPPER(NAME)", "ROWSB"}});
    add(area, "3", 0, "carla");
    add(area, "1", 0, "bruno");
    add(area, "2", 0, "ana");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the batch's writes a clock tick later
    auto row = [&](const std::string& cpf, const std::string& name) {
      return area.new_record({{"CPF", cpf}, {"NAME", name}});
    };
    std::string gone = row("1", "bruno");
    gone[0] = '*';
    area.write_rows({{2, row("9", "zeca")}, {0, row("5", "bia")}, {0, row("0", "xavier")}, {1, gone}, {2, row("8", "zeca")}});
    EXPECT_EQ(area.recno(), 2u);
    EXPECT_EQ(area.record_count(), 5u);
    EXPECT_EQ(walk(area), "xavier,ana,bia,zeca,");
    area.set_order(2);
    EXPECT_EQ(walk(area), "ana,bia,xavier,zeca,");
  }
  auto table = Table::open(path());
  std::string why;
  EXPECT_NE(IndexOrder::open(folder / "ROWS.CDX", "CPF", *table, &why), nullptr) << why;
  EXPECT_NE(IndexOrder::open(folder / "ROWSB.CDX", "UPPER(NAME)", *table, &why), nullptr) << why;
  WorkArea again = open({{"CPF", "ROWS"}, {"UPPER(NAME)", "ROWSB"}});
  EXPECT_EQ(walk(again), "xavier,ana,bia,zeca,");
  EXPECT_TRUE(again.seek(std::string("8")));
  EXPECT_EQ(again.recno(), 2u);
}

// A batch that frees more pages than one commit can list is committed in parts; the
// order ends right, trusted and with no page lost.
TEST_F(Orders, ALongBatchIsCommittedInPartsAndEndsRight) {
  {
    WorkArea area = open({{"CPF", "ROWS"}});
    std::vector<WorkArea::RowWrite> rows;
    for (int i = 0; i < 3000; ++i)
      rows.push_back({0, area.new_record({{"CPF", core::pad_left(std::to_string(i * 7919 % 3000), 5, '0')}})});
    area.write_rows(rows);
    rows.clear();
    for (uint32_t r = 1; r <= 3000; r += 3)
      rows.push_back({r, area.new_record({{"CPF", core::pad_left(std::to_string((r * 31) % 5000), 5, '0')}})});
    area.write_rows(rows);
  }
  auto table = Table::open(path());
  std::string why;
  EXPECT_NE(IndexOrder::open(folder / "ROWS.CDX", "CPF", *table, &why), nullptr) << why;
  WorkArea area = open({{"CPF", "ROWS"}});
  EXPECT_EQ(area.order(1).size(), 3000u);
  EXPECT_EQ(area.order(1).leaked_pages(), 0u);
  std::string last;
  int seen = 0;
  for (area.go_top(); !area.eof(); area.skip(), ++seen) {
    const std::string cpf = area.text("CPF");
    EXPECT_LE(last, cpf);
    last = cpf;
  }
  EXPECT_EQ(seen, 3000);
  ASSERT_TRUE(area.seek(core::pad_left(std::to_string(31 % 5000), 5, '0'), Seek::Exact));
  EXPECT_EQ(area.recno(), 1u);
}

// A write of a batch that fails, or is cut short, at any of its writes: the rows
// written before it stay, and the orders are never trusted with what they did not take
// in: at their next look they follow the table as it is.
TEST_F(Orders, ABatchCutShortAtAnyWriteLeavesOrdersThatFollowTheTable) {
  for (long nth = 1; nth <= 6; ++nth) {
    for (bool cut : {false, true}) {
      std::filesystem::remove(path());
      std::filesystem::remove(folder / "ROWS.CDX");
      Table::create(path(), parse_layout(kLayout));
      {
        WorkArea area = open({{"CPF", "ROWS"}});
        add(area, "3", 0, "c");
        add(area, "1", 0, "a");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<WorkArea::RowWrite> rows{{1, area.new_record({{"CPF", std::string("0")}, {"NAME", std::string("c")}})},
                                             {0, area.new_record({{"CPF", std::string("2")}, {"NAME", std::string("b")}})},
                                             {2, area.new_record({{"CPF", std::string("9")}, {"NAME", std::string("a")}})}};
        cut ? WriteFaults::cut_write(nth) : WriteFaults::fail_write(nth);
        try {
          area.write_rows(rows);
        } catch (const StorageError&) {
        }
        WriteFaults::clear();
      }
      WorkArea area = open({{"CPF", "ROWS"}});
      std::string by_cpf, last;
      for (area.go_top(); !area.eof(); area.skip()) {
        const std::string cpf = area.text("CPF");
        EXPECT_LE(last, cpf) << nth << cut;
        last = cpf;
        by_cpf += core::rtrim(area.text("NAME"));
      }
      area.set_order(0);
      std::string by_record;
      for (area.go_top(); !area.eof(); area.skip()) by_record += core::rtrim(area.text("NAME"));
      std::sort(by_cpf.begin(), by_cpf.end());
      std::sort(by_record.begin(), by_record.end());
      EXPECT_EQ(by_cpf, by_record) << nth << cut;  // every row in the order once
    }
  }
}

// Whether another open file description (another terminal) could take a lock now.
bool others_can_lock(const std::string& path, off_t at) {
  const int fd = ::open(path.c_str(), O_RDWR);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  const bool free = ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
  ::close(fd);
  return free;
}

// Rows written under the table lock, one by one or together: the lock keeps every other
// terminal from appending and from any record until it is let go; an append's own record
// and append locks never open a gap in it.
TEST_F(Orders, TheTableLockHoldsWholeThroughTheWritesMadeUnderIt) {
  open({{"CPF", "ROWS"}}).close();
  WorkArea area;
  auto table = Table::open(path());
  ASSERT_TRUE(table->lock_open_mode(false));
  area.attach(std::move(table), "ROWS", false);
  std::string why;
  area.add_order(IndexOrder::open(folder / "ROWS.CDX", "CPF", area.table(), &why));
  area.set_order(1);
  EXPECT_THROW(area.write_rows({{0, area.new_record({{"CPF", std::string("7")}})}}), StorageError);
  EXPECT_EQ(area.record_count(), 0u);
  ASSERT_TRUE(area.try_lock_table());
  ASSERT_TRUE(area.try_append(area.new_record({{"CPF", std::string("1")}})));
  ASSERT_TRUE(area.try_append(area.new_record({{"CPF", std::string("2")}})));
  area.write_rows({{0, area.new_record({{"CPF", std::string("3")}})}, {1, area.new_record({{"CPF", std::string("0")}})}});
  for (off_t at : {kAppendByte, record_lock_offset(1), record_lock_offset(2), record_lock_offset(3)})
    EXPECT_FALSE(others_can_lock(path(), at)) << at;
  area.unlock();
  for (off_t at : {kAppendByte, record_lock_offset(1), record_lock_offset(2)}) EXPECT_TRUE(others_can_lock(path(), at)) << at;
  EXPECT_EQ(walk(area, "CPF"), "0,2,3,");
}

}  // namespace
}  // namespace vormel::storage
