/*
 * Runs GERA_BOLETO on a real database in temporary folders. The run takes the slips in table 67,
 * looks up each payer's address by CPF in table 9 of the work folders, writes a remittance file in
 * the program folder and empties table 67. The tests check the file, the outcome, what stays in
 * the table, and that the open client table is left as it was.
 */
#include "office/remittance_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/decimal.h"
#include "storage/reporter.h"

namespace vormel::office {
namespace {

namespace fs = std::filesystem;
using core::Date;
using core::Decimal;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A program folder and two work folders; a payer's client row lives in the second.
class RemittanceRun : public ::testing::Test {
 protected:
  // Table 9 is set up first in the second folder with ZELIA, then empty in the first. LOCARQ is
  // left on the first folder, so that is the current folder when a test starts.
  void SetUp() override {
    fs::remove_all(root_);
    for (const auto& f : {program_, first_, second_}) fs::create_directories(f);
    db_.folders.LOCARQ = second_;
    ASSERT_TRUE(db_.ABERTURA(9));
    add(9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")},
            {"TIPOEND", std::string("AVENIDA")}, {"ENDERECO", std::string("PAULISTA")},
            {"NUMERO", std::string("1000")}, {"BAIRRO", std::string("BELA VISTA")},
            {"CEP", std::string("01310100")}, {"MUNICIPIO", std::string("SAO PAULO")}, {"UF", std::string("SP")}});
    db_.close_area(9);
    db_.folders.LOCARQ = first_;
    ASSERT_TRUE(db_.ABERTURA(9));  // the current folder: a client list without her
    db_.close_area(9);
  }
  void TearDown() override {
    db_.close_all();
    fs::remove_all(root_);
  }
  void add(int table, const storage::WorkArea::FieldValues& values) {
    db_.select(table);
    ASSERT_TRUE(db_.ADD_REC(1, values));
    db_.area(table).unlock();
  }
  // Each slip is due ten days after today, takes its document number from the nosso número modulo
  // 1000, and names ZELIA's CPF.
  void add_slip(int64_t nosso, const char* amount) {
    ASSERT_TRUE(db_.ABERTURA(67));
    add(67, {{"NRODOCUM", Decimal(nosso % 1000)}, {"NOSSONRO", Decimal(nosso)}, {"DATADOC", today_ + 10},
             {"VALORDOC", *Decimal::parse(amount)}, {"NOMESAC", std::string("ZELIA")},
             {"CPFSAC", std::string("52998224725")}});
    db_.close_area(67);
  }
  int slips_left() {
    EXPECT_TRUE(db_.ABERTURA(67));
    int n = 0;
    db_.area(67).for_each_in_order([&] { ++n; });
    db_.close_area(67);
    return n;
  }
  std::vector<std::string> folders() const { return {first_, second_}; }

  // Folder strings end in "/" because LOCARQ is joined directly to file names, as the first_ +
  // "IMP0916.DBF" check shows.
  fs::path root_ = fs::temp_directory_path() / ("vormel-remessa-" + std::to_string(getpid()));
  std::string program_ = (root_ / "prog").string() + "/";
  std::string first_ = (root_ / "a").string() + "/";
  std::string second_ = (root_ / "b").string() + "/";
  Date today_ = *Date::from_ymd(2016, 12, 14);
  // reporter_ is declared before db_, so it already exists when db_ is built with it.
  storage::QuietReporter reporter_;
  storage::Database db_{reporter_, {program_, program_, "00"}};
};

TEST_F(RemittanceRun, WritesTheSlipsInNossoNumeroOrderWithTheAddressFoundInAnotherFolderAndEmptiesTheTable) {
  // The slips are added as 502 then 501 and written as 501 then 502. 20.5 becomes 2050 cents, and
  // the address, with AVENIDA cut to AVENI, comes from the second folder.
  add_slip(502, "150.00");
  add_slip(501, "20.5");
  const RemittanceOutcome outcome = GERA_BOLETO(db_, folders(), today_);
  ASSERT_EQ(outcome.result, RemittanceOutcome::Result::Written);
  EXPECT_EQ(outcome.path, fs::path(program_) / "C161214A.txt");
  EXPECT_EQ(outcome.slips, 2);
  EXPECT_TRUE(outcome.messages.empty());
  const std::string text = read_file(outcome.path);
  ASSERT_EQ(text.size(), 4u * 402u);
  EXPECT_EQ(text.substr(402 + 62, 8), "00000501");
  EXPECT_EQ(text.substr(402 + 126, 13), "0000000002050");
  EXPECT_EQ(text.substr(2 * 402 + 62, 8), "00000502");
  EXPECT_EQ(text.substr(2 * 402 + 126, 13), "0000000015000");
  EXPECT_EQ(text.substr(402 + 274, 40), "AVENI PAULISTA                    1000  ");
  EXPECT_EQ(text.substr(402 + 349, 2), "SP");
  EXPECT_EQ(slips_left(), 0);
}

TEST_F(RemittanceRun, TheCurrentFoldersClientListStaysOpenAsItWas) {
  add_slip(601, "10");
  // The search visits other folders, yet afterwards this same table must still be open with order
  // 2, and LOCARQ must be back on the first folder.
  ASSERT_TRUE(db_.ABERTURA(9));
  db_.area(9).set_order(2);
  ASSERT_EQ(GERA_BOLETO(db_, folders(), today_).result, RemittanceOutcome::Result::Written);
  ASSERT_TRUE(db_.area(9).used());
  EXPECT_EQ(db_.area(9).active_order(), 2u);
  EXPECT_EQ(db_.area(9).path(), first_ + "IMP0916.DBF");
  EXPECT_EQ(db_.folders.LOCARQ, first_);
}

TEST_F(RemittanceRun, AnEmptyTableWritesNoFile) {
  const RemittanceOutcome outcome = GERA_BOLETO(db_, folders(), today_);
  EXPECT_EQ(outcome.result, RemittanceOutcome::Result::NothingToSend);
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_FALSE(fs::exists(fs::path(program_) / "C161214A.txt"));
}

// A run stopped after its file was whole and before the table was emptied: the next run
// sends none of those nosso números again and says which file carried them.
TEST_F(RemittanceRun, SlipsAFileAlreadyCarriedAreNeverSentAgain) {
  add_slip(701, "10");
  add_slip(702, "10");
  SlipToSend s701, s702;
  s701.slip.nosso_numero = 701;
  s702.slip.nosso_numero = 702;
  // A file carrying 701 and 702 is already there, as a run stopped before emptying the table would
  // leave it.
  ASSERT_FALSE(write_remittance_file(program_, read_issuer(db_), {s701, s702}, today_).path.empty());
  add_slip(703, "30");  // registered after the stopped run

  // The run skips 701 and 702, writes only 703 under letter B, names A in its one message, and
  // removes all three records.
  const RemittanceOutcome outcome = GERA_BOLETO(db_, folders(), today_);
  ASSERT_EQ(outcome.result, RemittanceOutcome::Result::Written);
  EXPECT_EQ(outcome.path, fs::path(program_) / "C161214B.txt");
  EXPECT_EQ(outcome.slips, 1);
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_NE(outcome.messages[0].find("C161214A.txt"), std::string::npos);
  const std::string text = read_file(outcome.path);
  ASSERT_EQ(text.size(), 3u * 402u);
  EXPECT_EQ(text.substr(402 + 62, 8), "00000703");
  EXPECT_EQ(slips_left(), 0);

  // And with nothing new, nothing is written.
  add_slip(703, "30");
  // B already carries 703, so no file is written, and the record is still removed.
  const RemittanceOutcome again = GERA_BOLETO(db_, folders(), today_);
  EXPECT_EQ(again.result, RemittanceOutcome::Result::NothingToSend);
  EXPECT_FALSE(fs::exists(fs::path(program_) / "C161214C.txt"));
  EXPECT_EQ(slips_left(), 0);
}

TEST_F(RemittanceRun, AFileThatCannotBeWrittenKeepsTheSlips) {
  add_slip(801, "10");
  // Every letter from A to Z is taken for today, so no name is free; the run fails and the slip
  // stays in the table.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    std::ofstream(fs::path(program_) / (std::string("C161214") + letter + ".txt"));
  const RemittanceOutcome outcome = GERA_BOLETO(db_, folders(), today_);
  EXPECT_EQ(outcome.result, RemittanceOutcome::Result::Failed);
  EXPECT_FALSE(outcome.messages.empty());
  EXPECT_EQ(slips_left(), 1);
}

TEST_F(RemittanceRun, APayerFoundNowhereIsNamedAndStillSent) {
  ASSERT_TRUE(db_.ABERTURA(67));
  // This CPF is in no folder's client list, and ZELIA's name is not given either.
  add(67, {{"NOSSONRO", Decimal(901)}, {"NRODOCUM", Decimal(1)}, {"VALORDOC", Decimal(5)},
           {"CPFSAC", std::string("11144477735")}});
  db_.close_area(67);
  const RemittanceOutcome outcome = GERA_BOLETO(db_, folders(), today_);
  ASSERT_EQ(outcome.result, RemittanceOutcome::Result::Written);
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_NE(outcome.messages[0].find("11144477735"), std::string::npos);
  EXPECT_EQ(outcome.payers_not_found, 1);
}

}  // namespace
}  // namespace vormel::office
