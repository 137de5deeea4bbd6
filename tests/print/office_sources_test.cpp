/*
 * Exercises the office's data sources and printouts against a real Database kept in a scratch
 * folder per process. The fixture opens tables with ABERTURA and appends rows through add. The
 * queries are then checked: the client rows in the table's current order, one client's income
 * statements, and the status names. The last test sends the register, media labels and income
 * receipts through one PageWriter into a string sink, then reads the sink back as pages. TearDown
 * closes every area before deleting the folder's files.
 */
#include "print/office_sources.h"
#include "print/office_printouts.h"
#include "print/income_receipt.h"
#include "print/media_labels.h"
#include "print/printed_pages.h"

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
  // The process id keeps concurrent test processes out of each other's folder.
  static std::string scratch_folder() {
    return (fs::temp_directory_path() / ("vormel-office-" + std::to_string(getpid()))).string() + "/";
  }
  void SetUp() override {
    // Clears anything a crashed earlier run left under the same name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Areas are closed before their files are removed.
    db_.close_all();
    fs::remove_all(folder_);
  }
  // select makes the table current for ADD_REC. Unlocking afterwards leaves each added row's area
  // unlocked for the next call.
  void add(int table, const storage::WorkArea::FieldValues& values) {
    db_.select(table);
    ASSERT_TRUE(db_.ADD_REC(1, values));
    db_.area(table).unlock();
  }

  // folder_ is declared before db_, so it is initialized first; db_ uses it for both of its
  // folders.
  std::string folder_ = scratch_folder();
  storage::QuietReporter reporter_;
  storage::Database db_{reporter_, {folder_, folder_, "07"}};
};

// By name the order is ANTONIO, BEATRIZ, ZELIA, and go_top plus skip leaves the area on BEATRIZ.
// client_table_rows must return rows in that order and afterwards restore both order 2 and that
// record number. client_row finds a client by CPF and gives nothing for a CPF not on the table.
TEST_F(OfficeSources, TheClientTableInItsCurrentOrderAndTheRowKept) {
  ASSERT_TRUE(db_.ABERTURA(9));
  add(9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")}, {"ESTATUS", core::Decimal(2)}});
  add(9, {{"CPF", std::string("11144477735")}, {"NOMECONTR", std::string("ANTONIO")}});
  add(9, {{"CPF", std::string("39053344705")}, {"NOMECONTR", std::string("BEATRIZ")}, {"IMPRE", std::string("S")}});
  storage::WorkArea& clients = db_.area(9);
  clients.set_order(2);  // by name, on the second row of that order
  clients.go_top();
  clients.skip();
  const uint32_t at = clients.recno();
  const std::vector<core::Record> rows = client_table_rows(db_);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text("NOMECONTR"), "ANTONIO");
  EXPECT_EQ(rows[1].text("IMPRE"), "S");
  EXPECT_EQ(rows[2].text("NOMECONTR"), "ZELIA");
  EXPECT_EQ(rows[2].integer("ESTATUS"), 2);
  EXPECT_EQ(clients.active_order(), 2u);
  EXPECT_EQ(clients.recno(), at);
  ASSERT_TRUE(client_row(db_, "11144477735"));
  EXPECT_EQ(client_row(db_, "11144477735")->text("NOMECONTR"), "ANTONIO");
  EXPECT_FALSE(client_row(db_, "86288366757"));
}

// Without the statements table the query gives no value and creates no file. Once the table
// exists, it returns only the matching CPF's rows in insertion order. An unknown CPF then yields
// an empty list rather than no value.
TEST_F(OfficeSources, StatementsOfOneClientAndNoneWithoutTheirTable) {
  EXPECT_FALSE(income_statements_of(db_, "52998224725"));
  EXPECT_FALSE(fs::exists(folder_ + "FOLHAPG.DBF"));  // asking made no table
  ASSERT_TRUE(db_.ABERTURA(63));
  add(63, {{"CPF", std::string("52998224725")}, {"NOMEFONTE", std::string("METALURGICA")}});
  add(63, {{"CPF", std::string("11144477735")}, {"NOMEFONTE", std::string("OUTRA")}});
  add(63, {{"CPF", std::string("52998224725")}, {"NOMEFONTE", std::string("PADARIA")},
           {"RENDIMENT", *core::Decimal::parse("14400")}});
  // The area is closed before querying, so the query works with the table not open.
  db_.close_area(63);
  const auto rows = income_statements_of(db_, "52998224725");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].text("NOMEFONTE"), "METALURGICA");
  EXPECT_EQ((*rows)[1].number("RENDIMENT"), *core::Decimal::parse("14400"));
  EXPECT_TRUE(income_statements_of(db_, "86288366757")->empty());
}

// A description for status 2 exists even in a folder where no table was filled.
TEST_F(OfficeSources, StatusDescriptionsByCode) {
  const StatusNames names = status_names(db_);
  ASSERT_TRUE(names.count(2));
  EXPECT_FALSE(names.at(2).empty());
}

// The register with OPC_CAD 'S' prints both clients and returns 2. Receipts report false before
// the statements table exists, and 1 after one statement is added. Labels go only to the listed
// CPF, so "Nome: ZELIA" must not appear.
TEST_F(OfficeSources, AFolderPrintsItsRegisterLabelsAndReceipts) {
  ASSERT_TRUE(db_.ABERTURA(9));
  add(9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")}, {"ESTATUS", core::Decimal(2)}});
  add(9, {{"CPF", std::string("11144477735")}, {"NOMECONTR", std::string("ANTONIO")}, {"ESTATUS", core::Decimal(2)}});
  const std::string description = status_names(db_).at(2);
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter out(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  const core::Date today = *core::Date::from_ymd(2016, 4, 20);
  RegisterChoice everybody;
  everybody.OPC_CAD = 'S';
  EXPECT_EQ(print_register(db_, out, everybody, {}, true, today, clients_of_run(db_, 3, "")), 2);
  // The labels of a batch command's list: only the CPFs listed.
  std::vector<core::Record> listed = clients_of_run(db_, 2, "");
  mark_listed(listed, {"11144477735"});
  print_media_labels(out, kEightPerSheet, 2, MediaLabels::media_label_settings(kEightPerSheet, true, {}), true, listed);
  EXPECT_FALSE(print_income_receipts(db_, out, "52998224725", "RESPONSAVEL", today, true));
  ASSERT_TRUE(db_.ABERTURA(63));
  add(63, {{"CPF", std::string("52998224725")}, {"NOMEFONTE", std::string("METALURGICA")}});
  db_.close_area(63);
  EXPECT_EQ(print_income_receipts(db_, out, "52998224725", "RESPONSAVEL", today, true), 1);
  // Ends the last page, so the reader finds all three pages.
  out.end_page();
  const auto pages = printed_text(sink.text());
  ASSERT_EQ(pages.size(), 3u);
  std::string all;
  for (const auto& page : pages)
    for (const std::string& line : page) all += line + "\n";
  EXPECT_NE(all.find("ANTONIO                               111.444.777-35            2 " + description), std::string::npos)
      << all;
  EXPECT_NE(all.find("RELACAO TOTAL/RESUMIDO DE PESSOAS NA PASTA " + folder_), std::string::npos);
  EXPECT_NE(all.find("Nome: ANTONIO"), std::string::npos);
  EXPECT_EQ(all.find("Nome: ZELIA"), std::string::npos);
  EXPECT_NE(all.find("   529.982.247-25        ZELIA"), std::string::npos);
}

}  // namespace
}  // namespace vormel::print
