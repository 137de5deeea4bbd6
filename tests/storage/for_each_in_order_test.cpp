// A whole table walked in its order with the records read in runs: the same records in
// the same order as going from the top record by record, deleted ones left out, whether
// the order follows the records or not, opened alone or shared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "storage/catalogue.h"
#include "storage/database.h"
#include "temp_folder.h"

namespace {

using namespace vormel;
using core::Decimal;
using core::Value;

struct ForEachInOrder : ::testing::Test {
  storage::testing::TempFolder dir;
  storage::QuietReporter reporter;
  storage::Database db{reporter, {dir.path(), dir.path(), "00"}};
  int made = 0;

  // Notes "E", "B", "D", "A", "C" in that record order, the second one deleted.
  void make(bool exclusive, const std::string& key) {
    const std::string base = dir / ("NOTAS" + std::to_string(++made));
    storage::Table::create(base + ".DBF", storage::layout_of(11));
    ASSERT_TRUE(db.ABREARQ("31", exclusive, base, key));
    storage::WorkArea& a = db.area(31);
    for (const char* note : {"E", "B", "D", "A", "C"}) {
      ASSERT_TRUE(a.try_append(a.new_record({{"CPF", std::string("11144477735")}, {"OBSERV", std::string(note)}})));
      a.unlock();
    }
    a.go_to(2);
    ASSERT_TRUE(a.try_lock_record());
    a.erase();
    a.unlock();
  }
  std::vector<std::string> walked() {
    storage::WorkArea& a = db.area(31);
    std::vector<std::string> out;
    a.for_each_in_order([&] { out.push_back(core::trim(a.text("OBSERV")) + std::to_string(a.recno())); });
    EXPECT_TRUE(a.eof());
    return out;
  }
  std::vector<std::string> stepped() {
    storage::WorkArea& a = db.area(31);
    std::vector<std::string> out;
    for (a.go_top(); !a.eof(); a.skip()) out.push_back(core::trim(a.text("OBSERV")) + std::to_string(a.recno()));
    return out;
  }
};

TEST_F(ForEachInOrder, TheSameRecordsInTheSameOrderAsStepping) {
  struct Case {
    const char* name;
    bool exclusive;
    const char* key;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"alone, an order that follows the records", true, "CPF", {"E1", "D3", "A4", "C5"}},
      {"alone, an order of its own", true, "OBSERV", {"A4", "C5", "D3", "E1"}},
      {"shared", false, "OBSERV", {"A4", "C5", "D3", "E1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.close_area(31);
    make(c.exclusive, c.key);
    EXPECT_EQ(walked(), c.order);
    EXPECT_EQ(stepped(), c.order);
  }
  // Without an active order: record order.
  db.area(31).set_order(0);
  EXPECT_EQ(walked(), (std::vector<std::string>{"E1", "D3", "A4", "C5"}));
}

}  // namespace
