// A saved declaration checked as the batch checks it: each capital gain counted once,
// and the rural properties of the activity in hand found under their order's key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "declaration/consistency_run.h"

namespace vormel::declaration {
namespace {

using core::Decimal;
using storage::WorkArea;

const std::string kAna = "11144477735";

class CheckSaved : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vm-check-XXXXXX";
    folder_ = std::string(::mkdtemp(name)) + "/";
    db_ = std::make_unique<storage::Database>(reporter_, storage::StorageFolders{folder_, folder_, "00"});
    for (int n : {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16}) ASSERT_TRUE(db_->ABERTURA(n, true));
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(folder_);
  }
  void add(int table, WorkArea::FieldValues values) {
    values.insert(values.begin(), {"CPF", kAna});
    db_->select(table);
    ASSERT_TRUE(db_->ADD_REC(1, values));
    db_->area(table).unlock();
  }
  // How many times the check of ANA's saved declaration finds each code.
  std::map<int, int> codes_found() {
    SavedDeclarationReader reader(*db_);
    const auto problems = check_saved(reader, *db_, kAna, *core::Date::from_ymd(2016, 4, 15), CheckReferences{});
    std::map<int, int> found;
    if (problems)
      for (const auto& p : *problems) ++found[p.code];
    return found;
  }

  storage::QuietReporter reporter_;
  std::string folder_;
  std::unique_ptr<storage::Database> db_;
};

TEST_F(CheckSaved, EachGainIsCheckedOnce) {
  add(9, {{"NOMECONTR", std::string("ANA")}});
  add(7, {{"TIPO_BEM", Decimal(1)}, {"BEM_NRO", Decimal(1)}});  // a property sold, not described
  EXPECT_EQ(codes_found()[60], 1);
}

// A property of the activity in hand with its name missing is told as such; the activity
// is not said to have no property. One of the other activity does not count.
TEST_F(CheckSaved, TheRuralPropertiesOfTheActivityAreFoundAndChecked) {
  add(9, {{"NOMECONTR", std::string("ANA")}, {"TEMRURAL", std::string("S")}, {"ATV_BRASIL", std::string("S")}});
  add(16, {{"ATV_BRASIL", std::string("S")}, {"I2R_02", Decimal(10)}, {"I2R_03", std::string("1234567")},
           {"I2R_04", Decimal(100)}, {"I2R_05", Decimal(1)}, {"I2R_06", std::string("SITIO")}, {"I2R_07", Decimal(1)}});
  add(16, {{"ATV_BRASIL", std::string("N")}});
  std::map<int, int> found = codes_found();
  EXPECT_EQ(found[65], 0);
  EXPECT_EQ(found[66], 1);  // the name
  for (int code = 67; code <= 72; ++code) EXPECT_EQ(found[code], 0) << code;
}

}  // namespace
}  // namespace vormel::declaration
