#include "print/office_sources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/decimal.h"
#include "storage/database.h"
#include "storage/reporter.h"

namespace vormel::print {
namespace {

namespace fs = std::filesystem;

class OfficeSources : public ::testing::Test {
 protected:
  static std::string scratch_folder() {
    return (fs::temp_directory_path() / ("vormel-office-" + std::to_string(getpid()))).string() + "/";
  }
  void SetUp() override {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    db_.close_all();
    fs::remove_all(folder_);
  }
  void add(int table, const storage::WorkArea::FieldValues& values) {
    db_.select(table);
    ASSERT_TRUE(db_.ADD_REC(1, values));
    db_.area(table).unlock();
  }

  std::string folder_ = scratch_folder();
  storage::QuietReporter reporter_;
  storage::Database db_{reporter_, {folder_, folder_, "07"}};
};

TEST_F(OfficeSources, TheClientTableInItsRecordOrderAndTheOrderKept) {
  ASSERT_TRUE(db_.ABERTURA(9));
  add(9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")}, {"ESTATUS", core::Decimal(2)}});
  add(9, {{"CPF", std::string("11144477735")}, {"NOMECONTR", std::string("ANTONIO")}});
  add(9, {{"CPF", std::string("39053344705")}, {"NOMECONTR", std::string("BEATRIZ")}, {"IMPRE", std::string("S")}});
  storage::WorkArea& clients = db_.area(9);
  clients.set_order(2);  // by name, on the second row of that order
  clients.go_top();
  clients.skip();
  const uint32_t at = clients.recno();
  const std::vector<core::Record> rows = client_rows(db_);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text("NOMECONTR"), "ZELIA");
  EXPECT_EQ(rows[0].integer("ESTATUS"), 2);
  EXPECT_EQ(rows[2].text("IMPRE"), "S");
  EXPECT_EQ(clients.active_order(), 2u);
  EXPECT_EQ(clients.recno(), at);
  ASSERT_TRUE(client_row(db_, "11144477735"));
  EXPECT_EQ(client_row(db_, "11144477735")->text("NOMECONTR"), "ANTONIO");
  EXPECT_FALSE(client_row(db_, "86288366757"));
}

TEST_F(OfficeSources, StatementsOfOneClientAndNoneWithoutTheirTable) {
  EXPECT_FALSE(income_statements_of(db_, "52998224725"));
  EXPECT_FALSE(fs::exists(folder_ + "FOLHAPG.DBF"));  // asking made no table
  ASSERT_TRUE(db_.ABERTURA(63));
  add(63, {{"CPF", std::string("52998224725")}, {"NOMEFONTE", std::string("METALURGICA")}});
  add(63, {{"CPF", std::string("11144477735")}, {"NOMEFONTE", std::string("OUTRA")}});
  add(63, {{"CPF", std::string("52998224725")}, {"NOMEFONTE", std::string("PADARIA")},
           {"RENDIMENT", *core::Decimal::parse("14400")}});
  db_.close_area(63);
  const auto rows = income_statements_of(db_, "52998224725");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].text("NOMEFONTE"), "METALURGICA");
  EXPECT_EQ((*rows)[1].number("RENDIMENT"), *core::Decimal::parse("14400"));
  EXPECT_TRUE(income_statements_of(db_, "86288366757")->empty());
}

TEST_F(OfficeSources, StatusDescriptionsByCode) {
  const StatusNames names = status_names(db_);
  ASSERT_TRUE(names.count(2));
  EXPECT_FALSE(names.at(2).empty());
}

}  // namespace
}  // namespace vormel::print
