/*
 * Checks the print module's table helpers against a throwaway database: usage sessions, notes and
 * client rows picked by CPF or by the print mark, and status names read from a table the program
 * folder supplies. Each test gets a fresh temporary folder whose tables 9, 11 and 73 are created
 * in SetUp and deleted in TearDown, so no test sees another's rows.
 */
#include "print/printout_tables.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/database.h"
#include "storage/reporter.h"

namespace vormel::print {
namespace {

using core::Decimal;

class PrintoutTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place with a unique suffix, so the name must be a writable
    // array and not a string literal.
    char name[] = "/tmp/vm-office-XXXXXX";
    folder_ = std::string(::mkdtemp(name)) + "/";
    db_ = std::make_unique<storage::Database>(reporter_, storage::StorageFolders{folder_, folder_, "00"});
    for (int n : {9, 11, 73}) ASSERT_TRUE(db_->ABERTURA(n, true));
  }
  void TearDown() override {
    // The database is destroyed before its folder is removed.
    db_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Selects the table and appends one row to it; a failing ASSERT here leaves only this helper,
  // not the calling test.
  void add(int table, storage::WorkArea::FieldValues values) {
    db_->select(table);
    ASSERT_TRUE(db_->ADD_REC(1, values));
  }

  storage::QuietReporter reporter_;
  std::string folder_;
  std::unique_ptr<storage::Database> db_;
};

TEST_F(PrintoutTables, TheClientsRowsOfEachTable) {
  const std::string ana = "11144477735", bia = "52998224725";
  add(73, {{"NOMEAG", std::string("ANA")}, {"CPF", ana}, {"DATAUSO", *core::Date::from_ymd(2016, 3, 1)},
           {"INIUSO", std::string("09:00:00")}, {"FIMUSO", std::string("09:30:00")}, {"TEMUSO", std::string("00:30:00")}});
  // BETO's row carries the other CPF, so it must not appear among ana's sessions.
  add(73, {{"NOMEAG", std::string("BETO")}, {"CPF", bia}, {"INIUSO", std::string("10:00:00")}});
  add(73, {{"NOMEAG", std::string("CAIO")}, {"CPF", ana}, {"INIUSO", std::string("11:00:00")}});
  // Of the three rows only ANA's and CAIO's carry ana's CPF, which gives the two sessions
  // expected.
  const std::vector<UsageSession> sessions = usage_sessions(db_->area(73), ana);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].NOMEAG, "ANA");
  EXPECT_EQ(sessions[0].TEMUSO, "00:30:00");
  EXPECT_EQ(sessions[1].NOMEAG, "CAIO");
  EXPECT_EQ(sessions[1].FIMUSO, "");  // never ended

  add(11, {{"CPF", ana}, {"CODERR", Decimal(7)}, {"OBSERV", std::string("SEGUNDA")}});
  add(11, {{"CPF", bia}, {"CODERR", Decimal(1)}, {"OBSERV", std::string("DE OUTRO")}});
  add(11, {{"CPF", ana}, {"CODERR", Decimal(2)}, {"OBSERV", std::string("PRIMEIRA")}});
  // The rows were added with CODERR 7 before CODERR 2, yet the note with CODERR 2 is expected
  // first, so the result does not follow insertion order.
  EXPECT_EQ(client_notes(db_->area(11), ana), (std::vector<std::string>{"PRIMEIRA", "SEGUNDA"}));

  add(9, {{"CPF", ana}, {"NOMECONTR", std::string("ANA")}, {"IMPRE", std::string("S")}});
  add(9, {{"CPF", bia}, {"NOMECONTR", std::string("BIA")}});
  // With false both clients come back; with true, only the row whose IMPRE is "S".
  EXPECT_EQ(client_rows(db_->area(9), false).size(), 2u);
  const std::vector<core::Record> marked = client_rows(db_->area(9), true);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].text("NOMECONTR"), "ANA");
}

TEST_F(PrintoutTables, TheNameOfAStatus) {
  ASSERT_TRUE(db_->ABERTURA(66));  // the program folder's status names
  EXPECT_EQ(status_name(db_->area(66), 2), "Em andamento");
  // A code with no entry in the table gives an empty name.
  EXPECT_EQ(status_name(db_->area(66), 98), "");
}

}  // namespace
}  // namespace vormel::print
