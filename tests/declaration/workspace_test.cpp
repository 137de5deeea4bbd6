// Loading a declaration into its working copies and saving it back into the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/text.h"
#include "declaration/working_copies.h"
#include "declaration/workspace.h"
#include "storage/file.h"
#include "../storage/temp_folder.h"

namespace vormel::declaration {
namespace {

using core::Decimal;

class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vm-ws-XXXXXX";
    folder_ = std::string(::mkdtemp(name)) + "/";
    std::filesystem::create_directory(folder_ + "work");
    db_ = std::make_unique<storage::Database>(reporter_, storage::StorageFolders{folder_, folder_, "07"});
    add_client("11111111111", "ANA", 2, 3);
    add_client("22222222222", "BRUNO", 1, 1);
    add_client("33333333333", "CAIO", 1, 2);
    // CAIO's declaration was deleted (as the deletion command does): recoverable.
    for (int n : {9, 2, 4}) {
      storage::WorkArea& a = db_->area(n);
      for (bool f = a.seek(std::string("33333333333")); f && !a.eof() && a.text("CPF") == "33333333333";) {
        a.erase();
        a.skip();
      }
    }
    db_->close_all();
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(folder_);
  }

  void add_client(const std::string& cpf, const std::string& name, int incomes, int assets) {
    for (int n : {9, 2, 4}) ASSERT_TRUE(db_->ABERTURA(n, true));
    auto add = [&](int n) {
      db_->select(n);
      EXPECT_TRUE(db_->ADD_REC(1, {{"CPF", cpf}}));
      return &db_->area(n);
    };
    add(9)->set("NOMECONTR", name);
    for (int i = 0; i < incomes; ++i) add(2)->set("I1_4", Decimal(1000 * (i + 1)));
    for (int i = 0; i < assets; ++i) add(4)->set("I7_0", Decimal(10 * (i + 1)));
  }

  // The folder's rows of a CPF (not deleted) in table n.
  int rows_of(int n, const std::string& cpf) {
    storage::QuietReporter r;
    storage::Database db(r, {folder_, folder_, "99"});
    db.ABERTURA(n);
    int count = 0;
    for (bool f = db.area(n).seek(cpf); f && !db.area(n).eof() && db.area(n).text("CPF") == cpf; db.area(n).skip())
      ++count;
    return count;
  }

  std::string work() const { return folder_ + "work/"; }

  std::string folder_;
  storage::QuietReporter reporter_;
  std::unique_ptr<storage::Database> db_;
};

TEST_F(Saving, TheClientsRowsAreReplacedAndNothingElseMoves) {
  Workspace w(*db_, work());
  ASSERT_TRUE(w.load("11111111111", false));
  EXPECT_EQ(core::trim(w.vars.text("NOMECONTR")), "ANA");
  EXPECT_EQ(db_->area(22).record_count(), 2u);
  EXPECT_EQ(db_->area(24).record_count(), 3u);

  // Edits: a new name, one income row deleted, one asset added.
  w.vars.set_text("NOMECONTR", "ANA MARIA");
  storage::WorkArea& incomes = db_->area(22);
  incomes.go_top();
  incomes.erase();
  storage::WorkArea& assets = db_->area(24);
  ASSERT_TRUE(assets.try_append(assets.new_record({{"CPF", std::string("11111111111")}})));
  assets.set("I7_0", Decimal(40));

  const uint32_t incomes_before = [&] {
    db_->ABERTURA(2);
    uint32_t n = db_->area(2).record_count();
    db_->close_area(2);
    return n;
  }();
  SaveResult saved = w.save(true);
  ASSERT_TRUE(saved.ok);
  EXPECT_EQ(rows_of(2, "11111111111"), 1);
  EXPECT_EQ(rows_of(4, "11111111111"), 4);
  EXPECT_EQ(rows_of(2, "22222222222"), 1);
  EXPECT_EQ(rows_of(4, "22222222222"), 1);

  storage::QuietReporter r;
  storage::Database check(r, {folder_, folder_, "99"});
  ASSERT_TRUE(check.ABERTURA(2));
  EXPECT_EQ(check.area(2).record_count(), incomes_before);  // nothing packed
  ASSERT_TRUE(check.ABERTURA(9));
  ASSERT_TRUE(check.area(9).seek(std::string("11111111111")));
  EXPECT_EQ(core::trim(check.area(9).text("NOMECONTR")), "ANA MARIA");
  EXPECT_EQ(check.area(9).text("NUSUAT"), "  ");

  // The deleted declaration is still there to be recovered, with all its rows.
  check.area(2).go_to(0);
  int deleted_caio = 0;
  for (uint32_t rec = 1; rec <= check.area(2).record_count(); ++rec) {
    check.area(2).go_to(rec);
    if (check.area(2).deleted() && check.area(2).text("CPF") == "33333333333") ++deleted_caio;
  }
  EXPECT_EQ(deleted_caio, 1);
}

TEST_F(Saving, AssetsAreNumberedAndTheIdentificationShowsItsFigures) {
  Workspace w(*db_, work());
  ASSERT_TRUE(w.load("11111111111", false));
  storage::WorkArea& assets = db_->area(24);
  const int numbers[] = {40, 5, 17};
  int i = 0;
  for (assets.go_top(); !assets.eof(); assets.skip()) assets.set("I7_0", Decimal(numbers[i++]));
  w.vars.set_number("I13_27", 100);
  w.vars.set_number("I13_28", 50);
  w.vars.set_number("I13_35", 400);
  w.vars.set_number("I13_34", 30);
  ASSERT_TRUE(w.save(true).ok);

  storage::QuietReporter r;
  storage::Database check(r, {folder_, folder_, "99"});
  ASSERT_TRUE(check.ABERTURA(4));
  std::vector<int> stored;
  for (bool f = check.area(4).seek(std::string("11111111111")); f && !check.area(4).eof() &&
                                                                 check.area(4).text("CPF") == "11111111111";
       check.area(4).skip())
    stored.push_back(int(check.area(4).number("I7_0").to_int()));
  EXPECT_EQ(stored, (std::vector<int>{10, 20, 30}));
  ASSERT_TRUE(check.ABERTURA(9));
  ASSERT_TRUE(check.area(9).seek(std::string("11111111111")));
  EXPECT_EQ(check.area(9).number("I13_27"), Decimal(150));  // holder's and dependants' together
  EXPECT_EQ(check.area(9).number("I13_35"), Decimal(370));  // without the RRA's
  ASSERT_TRUE(check.ABERTURA(1));
  ASSERT_TRUE(check.area(1).seek(std::string("11111111111")));
  EXPECT_EQ(check.area(1).number("I13_27"), Decimal(100));
  EXPECT_EQ(check.area(1).number("I13_35"), Decimal(400));
}

// The carnê-leão's corrected column takes the SELIC rates of the program folder: every
// month the table has, whatever order its rows were typed in; a deleted row counts not.
TEST_F(Saving, TheComputationGetsEveryMonthOfTheSelicTable) {
  ASSERT_TRUE(db_->ABERTURA(51, true));
  storage::WorkArea& rates = db_->area(51);
  ASSERT_TRUE(rates.try_lock_table());
  for (rates.go_top(); !rates.eof(); rates.skip()) rates.erase();
  const std::pair<const char*, const char*> typed[] = {{"201603", "1.16"}, {"201601", "1.06"}, {"201602", "1.00"},
                                                       {"201512", "1.16"}};
  for (const auto& [month, rate] : typed) {
    db_->select(51);
    ASSERT_TRUE(db_->ADD_REC(1, {{"ANOMES", std::string(month)}, {"TJM", *Decimal::parse(rate)}}));
  }
  ASSERT_TRUE(rates.seek(std::string("201512")));
  rates.erase();
  db_->close_all();

  Workspace w(*db_, work());
  ASSERT_TRUE(w.load("11111111111", false));
  std::map<int, Decimal> got;
  for (const tax::SelicMonth& m : w.data().selic) got[m.year_month] = m.rate;
  EXPECT_EQ(got, (std::map<int, Decimal>{{201601, *Decimal::parse("1.06")},
                                         {201602, *Decimal::parse("1.00")},
                                         {201603, *Decimal::parse("1.16")}}));
}

TEST_F(Saving, AFailedSaveLeavesTheDeclarationRecoverable) {
  {
    Workspace w(*db_, work());
    ASSERT_TRUE(w.load("11111111111", false));
    w.vars.set_text("NOMECONTR", "ANA NOVA");
    storage::WorkArea& assets = db_->area(24);
    ASSERT_TRUE(assets.try_append(assets.new_record({{"CPF", std::string("11111111111")}})));
    ASSERT_TRUE(w.save(false).ok);  // an intermediate save: the declaration is marked in use
    w.vars.set_text("NOMECONTR", "ANA NOVA");
    w.keep_variables();  // the edits reach the copies as fields are accepted
    // The disk fails in the middle of the next save.
    storage::WriteFaults::fail_write(5);
    SaveResult saved = w.save(true);
    storage::WriteFaults::clear();
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.failed.empty());
  }
  db_->close_all();
  {
    storage::QuietReporter r;
    storage::Database check(r, {folder_, folder_, "99"});
    ASSERT_TRUE(check.ABERTURA(9));
    ASSERT_TRUE(check.area(9).seek(std::string("11111111111")));
    EXPECT_EQ(check.area(9).text("NUSUAT"), "07");  // still marked in use: recovery is offered
  }
  // The recovery takes the working copies as they were and saves them whole.
  Workspace again(*db_, work());
  ASSERT_TRUE(again.load("11111111111", false, true));
  EXPECT_EQ(core::trim(again.vars.text("NOMECONTR")), "ANA NOVA");
  ASSERT_TRUE(again.save(true).ok);
  EXPECT_EQ(rows_of(4, "11111111111"), 4);
  EXPECT_EQ(rows_of(2, "11111111111"), 2);
}

}  // namespace
}  // namespace vormel::declaration

namespace vormel::declaration {
namespace {

// The copies are scratch files a save never flushes; an import seals them before its save
// touches the folder: their rows on the disk with a state that records each copy's
// checksum, so the state holds only while the copies are as sealed. Their orders are not
// flushed: a recovery makes them again, so an order the disk kept from before a change
// cannot mislead it.
TEST_F(Saving, SealedCopiesAreOnTheDiskHoldWhileUnchangedAndARecoveryRemakesTheirOrders) {
  const std::string cpf = "11111111111";
  Workspace w(*db_, work());
  ASSERT_TRUE(w.load(cpf, false));
  storage::WorkArea& assets = db_->area(24);
  const std::string index = working_copy_path(work(), 4, "07") + ".CDX";
  ASSERT_TRUE(std::filesystem::exists(index));
  const std::string before = storage::testing::read_file(index);
  assets.go_to(2);
  assets.set("I7_0", Decimal(70));  // the second asset, 20 before
  seal_copies_whole(*db_, work(), "07", cpf, {{"PASTA", "x/"}});
  for (int table : copied_tables()) {
    const storage::SharedFile& rows = db_->area(table + 20).table().file();
    EXPECT_TRUE(rows->flushed_once() && !rows->dirty()) << table;  // those not written too
  }
  EXPECT_EQ(whole_copies_cpf(work(), "07"), cpf);
  EXPECT_TRUE(copies_sealed(work(), "07"));
  ASSERT_TRUE(sealed_state(work(), "07"));
  EXPECT_EQ(sealed_state(work(), "07")->notes, (storage::KeyValues{{"PASTA", "x/"}}));
  drop_sealed_notes(work(), "07");
  EXPECT_TRUE(sealed_state(work(), "07")->notes.empty());
  EXPECT_EQ(whole_copies_cpf(work(), "07"), cpf);

  // A state overwritten in place by a shorter one and cut there keeps old lines after its
  // end; a seal without its end, or with some of its bytes old, is no state at all.
  const std::string state = work() + "TMP_CP07.TXT";
  const std::string sealed = storage::testing::read_file(state);
  storage::testing::write_file(state, sealed + "PASTA=y/\nFIM=S\n");
  EXPECT_EQ(whole_copies_cpf(work(), "07"), cpf);
  EXPECT_TRUE(sealed_state(work(), "07")->notes.empty());
  std::string mixed = sealed;
  mixed[mixed.find("CPF=") + 5] = '2';
  for (const std::string& bad : {sealed.substr(0, sealed.find("FIM=")), mixed}) {
    storage::testing::write_file(state, bad);
    EXPECT_EQ(whole_copies_cpf(work(), "07"), std::nullopt);
    EXPECT_FALSE(sealed_state(work(), "07"));
  }
  storage::testing::write_file(state, sealed);

  // Any change of a copy undoes the seal (the next fill of the copies needs no mark).
  assets.go_to(2);
  assets.set("I7_0", Decimal(80));
  EXPECT_EQ(whole_copies_cpf(work(), "07"), std::nullopt);
  EXPECT_FALSE(copies_hold(work(), "07", cpf));
  assets.set("I7_0", Decimal(70));
  EXPECT_TRUE(copies_hold(work(), "07", cpf));

  for (int table : copied_tables()) db_->close_area(table + 20);
  storage::testing::write_file(index, before);  // what the disk may hold of an order never flushed
  Workspace again(*db_, work());
  ASSERT_TRUE(again.load(cpf, false, true));
  EXPECT_TRUE(db_->area(24).seek(std::string("  70")));
  EXPECT_FALSE(db_->area(24).seek(std::string("  20")));
}

}  // namespace
}  // namespace vormel::declaration
