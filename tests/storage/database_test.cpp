// Opening tables by number: creation on first use, index orders built when missing or
// unsound, the folder list, the office settings record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/cp850.h"
#include "core/text.h"
#include "storage/catalogue.h"
#include "storage/database.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/paths.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

using core::Date;
using core::Decimal;

class Opening : public ::testing::Test {
 protected:
  // The members are built in the order they are declared, so program, work and reporter exist
  // before db is handed their paths; moving db above them would pass paths of folders not yet
  // built.
  Opening() : db(reporter, {program.path(), work.path(), "03"}) {}
  // Messages from the reporter are held in code page 850, so they are turned to UTF-8 before they
  // are compared with the literals in these tests.
  std::string utf8(const std::string& cp850) { return core::cp850::to_utf8(cp850); }

  testing::TempFolder program, work;
  QuietReporter reporter;
  Database db;
};

TEST_F(Opening, AFreshWorkFolderGetsEveryDeclarationTableWithItsIndexes) {
  for (int n = 1; n <= 20; ++n) {
    ASSERT_TRUE(db.ABERTURA(n)) << n;
    WorkArea& a = db.area(n);
    ASSERT_TRUE(a.used());
    char name[16];
    // The alias is "IMP", the area number on two digits, then "16": area 9 gives "IMP0916" and
    // area 20 gives "IMP2016".
    std::snprintf(name, sizeof name, "IMP%02d16", n);
    EXPECT_EQ(a.alias(), name);
    EXPECT_TRUE(file_exists(work.path(), std::string(name) + ".DBF"));
    EXPECT_TRUE(file_exists(work.path(), std::string(name) + ".CDX"));
    EXPECT_EQ(a.table().fields().size(), layout_of(n).size());
  }
  // Area 9 carries three orders, and its second lives in a file of its own, IMP0916B.CDX, which
  // later tests delete to make that order go missing.
  EXPECT_EQ(db.area(9).order_count(), 3u);
  EXPECT_EQ(db.area(9).order(2).name(), "IMP0916B");
  EXPECT_EQ(db.area(20).order_count(), 2u);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(Opening, ProgressBoxesOnlyWhileAskedFor) {
  ASSERT_TRUE(db.ABERTURA(4));
  // Creation reports its progress text even with MOS_MENS unset; only the message box waits for
  // MOS_MENS.
  EXPECT_EQ(reporter.last_progress, "Criando IMP04.DBF");  // creation always says so
  reporter.last_progress.clear();
  // Removing only the table forces it to be made again with MOS_MENS now on. The one message names
  // the lower-case ".dbf" path, and the last progress is the index's, because the index is made
  // after the table.
  std::filesystem::remove(work / "IMP0516.DBF");
  db.MOS_MENS = true;
  ASSERT_TRUE(db.ABERTURA(5));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(utf8(reporter.messages[0]), work.path() + "IMP0516.dbf não localizado está sendo criado");
  EXPECT_EQ(reporter.last_progress, "Criando o indice IMP0516.CDX");
}

TEST_F(Opening, DefineIsCreatedWithItsOneRecord) {
  ASSERT_TRUE(db.ABERTURA(43));
  WorkArea& a = db.area(43);
  EXPECT_EQ(a.record_count(), 1u);
  a.go_top();
  const int days[] = {29, 31, 30, 29, 31, 30, 31, 30};
  for (int m = 0; m < 8; ++m)
    EXPECT_EQ(a.get("VCTO" + std::to_string(m + 1)), core::Value(*Date::from_ymd(2016, 4 + m, days[m])));
  EXPECT_EQ(a.number("VAL_DOLAR"), *Decimal::parse("2.6556"));
  EXPECT_EQ(a.number("VAL_MIN"), Decimal(120));
  EXPECT_EQ(a.number("TEMP_SAL"), Decimal(15));
  EXPECT_EQ(a.text("PROCESSA"), "N");
  EXPECT_EQ(core::trim(a.text("BOL_NOME")), "");
  db.close_all();
  // The count stays at 1 after a close and a reopen, so the seed record is written only when the
  // table is created.
  ASSERT_TRUE(db.ABERTURA(43));  // a second open adds nothing
  EXPECT_EQ(db.area(43).record_count(), 1u);
}

TEST_F(Opening, AMissingIndexPacksAndRebuildsAnUnsoundOneOnlyRebuilds) {
  ASSERT_TRUE(db.ABERTURA(4, true));
  WorkArea& a = db.area(4);
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("11111111111")}}));
    // I7_0 is set to 4, 3, 2, 1 on records 1 to 4, so the order runs against the record numbers.
    a.set("I7_0", Decimal(5 - i));
  }
  a.go_to(2);
  a.erase();
  db.close_all();

  testing::write_file(work / "IMP0416.CDX", "garbage");
  ASSERT_TRUE(db.ABERTURA(4));
  // A garbage index is rebuilt without a pack, so all 4 records remain; walking gives 4, 3, 1
  // because I7_0 ascends (1, 2, 4) and record 2 is deleted.
  EXPECT_EQ(db.area(4).record_count(), 4u);  // rebuilt, not packed
  std::string order;
  for (db.area(4).go_top(); !db.area(4).eof(); db.area(4).skip()) order += std::to_string(db.area(4).recno());
  EXPECT_EQ(order, "431");
  db.close_all();

  std::filesystem::remove(work / "IMP0416.CDX");
  ASSERT_TRUE(db.ABERTURA(4));
  // A missing index leads to a pack first: 3 records are left, renumbered, and the key of CPF
  // followed by I7_0 still finds the row whose I7_0 is 1.
  EXPECT_EQ(db.area(4).record_count(), 3u);  // packed first
  EXPECT_TRUE(db.area(4).seek(std::string("11111111111   1")));
  db.close_all();

  db.REFAZ_IND = true;
  // With REFAZ_IND set the open succeeds and keeps all 3 records, since the pack before left
  // nothing deleted.
  ASSERT_TRUE(db.ABERTURA(4));
  EXPECT_EQ(db.area(4).record_count(), 3u);
}

TEST_F(Opening, APackForAMissingFirstOrderRebuildsTheOthersToo) {
  ASSERT_TRUE(db.ABERTURA(9, true));
  WorkArea& a = db.area(9);
  for (const char* name : {"CARLA", "ANA", "BRUNO"}) {
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string(name) + "0"}}));
    a.set("NOMECONTR", std::string(name));
  }
  a.go_to(1);
  a.erase();
  db.close_all();
  // The pack renumbers the records, so the name order in IMP0916B.CDX must be rebuilt as well;
  // otherwise it would still point at the old numbers, and CARLA's deletion would not show in the
  // walk below.
  std::filesystem::remove(work / "IMP0916.CDX");
  ASSERT_TRUE(db.ABERTURA(9));
  WorkArea& b = db.area(9);
  b.set_order(2);
  std::string names;
  for (b.go_top(); !b.eof(); b.skip()) names += core::trim(b.text("NOMECONTR")) + ",";
  EXPECT_EQ(names, "ANA,BRUNO,");
}

TEST_F(Opening, TheFolderListStartsWithTheProgramFolderAndLosesVanishedFolders) {
  ASSERT_TRUE(db.ABERTURA(50));
  WorkArea& list = db.area(50);
  // The alias ends in "03", the third value the fixture passes to the Database.
  EXPECT_EQ(list.alias(), "DIRET03");
  ASSERT_EQ(list.record_count(), 1u);
  list.go_top();
  EXPECT_EQ(list.text("SELEC"), "S");
  EXPECT_EQ(core::trim(list.text("DIRETOR")), db.folders.ROTADEF());
  ASSERT_TRUE(db.ADD_REC(1));
  list.set("DIRETOR", work.path() + "gone");
  ASSERT_TRUE(db.ADD_REC(1));
  list.set("DIRETOR", work.path());

  // Opening area 0 drops the row for the folder that does not exist, keeps the work folder and
  // makes CODBENS in the program folder. The tables it checks, such as area 46, are closed again
  // afterwards.
  ASSERT_TRUE(db.ABERTURA(0));
  EXPECT_TRUE(db.area(50).used());
  EXPECT_FALSE(db.area(46).used());  // the reference tables were checked and closed
  std::string folders;
  for (list.go_top(); !list.eof(); list.skip()) folders += core::trim(list.text("DIRETOR")) + ";";
  EXPECT_EQ(folders.find("gone"), std::string::npos);
  EXPECT_NE(folders.find(work.path() + ";"), std::string::npos);
  EXPECT_TRUE(file_exists(program.path(), "CODBENS.DBF"));
  EXPECT_TRUE(file_exists(program.path(), "CODBENS.CDX"));
}

TEST_F(Opening, ATableThatCannotBeCreatedFailsWithTheInstallationMessage) {
  EXPECT_FALSE(db.CRIA("71", work / "NADA.dbf"));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(utf8(reporter.messages[0]), "Arquivo " + work.path() + "NADA.dbf não foi criado! Reveja a instalação!");

  // A reference table whose source is not installed cannot be made either.
  setenv("VORMEL_DATA", work.path().c_str(), 1);
  reporter.messages.clear();
  EXPECT_FALSE(db.ABERTURA(46));
  unsetenv("VORMEL_DATA");
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(utf8(reporter.messages[0]),
            "Arquivo " + program.path() + "CODBENS.dbf não foi criado! Reveja a instalação!");
  EXPECT_FALSE(db.area(46).used());
}

TEST_F(Opening, AnUnsoundTableIsReportedAndLeftAlone) {
  // With bytes that are not a table, the open fails with a single message naming the file. The
  // file is not rewritten, and no index is made beside it.
  testing::write_file(work / "IMP0916.DBF", "not a table");
  EXPECT_FALSE(db.ABERTURA(9));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(utf8(reporter.messages[0]).find(work.path() + "IMP0916.DBF"), std::string::npos);
  EXPECT_EQ(testing::read_file(work / "IMP0916.DBF"), "not a table");
  EXPECT_FALSE(file_exists(work.path(), "IMP0916.CDX"));
}

TEST_F(Opening, FilesAreFoundWhateverTheirCase) {
  ASSERT_TRUE(db.ABERTURA(3));
  db.close_all();
  std::filesystem::rename(work / "IMP0316.DBF", work / "imp0316.dbf");
  std::filesystem::rename(work / "IMP0316.CDX", work / "Imp0316.cdx");
  // The files are found under their new case and opened, not made again under the upper-case
  // names.
  ASSERT_TRUE(db.ABERTURA(3));
  EXPECT_FALSE(file_exists(work.path(), "IMP0316.DBF") && std::filesystem::exists(work / "IMP0316.DBF"));
}

TEST_F(Opening, ClosingGroupsOfAreas) {
  for (int n : {1, 9, 12}) ASSERT_TRUE(db.ABERTURA(n));
  // Area 29 is opened shared on IMP0916 with CPF as its key, beside area 9, which holds the same
  // file.
  ASSERT_TRUE(db.ABREARQ("29", false, work / "IMP0916", "CPF"));
  db.APELIDO = "";
  // With APELIDO empty, areas 1 and 29 are closed and area 9 stays open; close_all then closes
  // every area.
  db.FECHA_TODO();
  EXPECT_FALSE(db.area(1).used());
  EXPECT_TRUE(db.area(9).used());
  EXPECT_FALSE(db.area(29).used());
  db.close_all();
  EXPECT_FALSE(db.area(9).used());
}

TEST_F(Opening, AReopenInTheOtherModeReallyChangesIt) {
  ASSERT_TRUE(db.ABERTURA(9));
  EXPECT_FALSE(db.area(9).exclusive());
  // Reopening an area that is already open, this time as exclusive, switches its mode instead of
  // keeping the shared open.
  ASSERT_TRUE(db.ABERTURA(9, true));
  EXPECT_TRUE(db.area(9).exclusive());
}

TEST_F(Opening, AReaderOpensWhatIsThereAndWritesNothing) {
  // Rows in IMP04 with a deleted one; then its first order lost, its second missing
  // (IMP09's name order), and one row appended behind the orders' back.
  ASSERT_TRUE(db.ABERTURA(4));
  ASSERT_TRUE(db.ABERTURA(9));
  db.select(4);
  for (int i = 1; i <= 3; ++i) {
    // I7_0 is 3, 2, 1 on records 1 to 3; with record 2 deleted below, the order by I7_0 that the
    // reader walks gives "31".
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("11111111111")}, {"I7_0", Decimal(4 - i)}}));
    db.area(4).unlock();
  }
  db.area(4).go_to(2);
  // The record is locked before the erase and unlocked after it, as writes in a shared open need.
  ASSERT_TRUE(db.REC_LOCK(1));
  db.area(4).erase();
  db.area(4).unlock();
  db.close_all();
  {
    // Appending through the Table itself, under its append lock, adds the row to the DBF while
    // IMP0916.CDX is left without it.
    auto t = Table::open(work / "IMP0916.DBF");
    std::string row = t->blank_record();
    t->put(*t->field("CPF"), row, std::string("22222222222"));
    t->put(*t->field("NOMECONTR"), row, std::string("BRUNO"));
    t->lock_append();
    t->append(row);
    t->unlock_append();
  }
  std::filesystem::remove(work / "IMP0416.CDX");
  std::filesystem::remove(work / "IMP0916B.CDX");
  auto files = [&] {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(work.path()))
      all[e.path().filename().string()] = testing::read_file(e.path().string()) + "|" +
                                          std::to_string(e.last_write_time().time_since_epoch().count());
    return all;
  };
  const auto before = files();

  Database reader(reporter, {program.path(), work.path(), "03"});
  reader.read_only = true;
  // A read-only Database opens shared even when exclusive is asked for. It neither packs nor
  // writes the missing or lost orders, yet can still seek in them: the appended row is found by
  // name and by CPF.
  ASSERT_TRUE(reader.ABERTURA(4, true));  // asked exclusive: a reader keeps nobody out
  EXPECT_FALSE(reader.area(4).exclusive());
  EXPECT_EQ(reader.area(4).record_count(), 3u);  // not packed
  std::string order;
  for (reader.area(4).go_top(); !reader.area(4).eof(); reader.area(4).skip())
    order += std::to_string(reader.area(4).recno());
  EXPECT_EQ(order, "31");
  ASSERT_TRUE(reader.ABERTURA(9));
  reader.area(9).set_order(2);
  EXPECT_TRUE(reader.area(9).seek(std::string("BRU")));  // the row appended, by name
  reader.area(9).set_order(1);
  EXPECT_TRUE(reader.area(9).seek(std::string("22222222222")));
  // A table the folder does not have is not made; a write is refused.
  EXPECT_FALSE(reader.ABERTURA(5));
  EXPECT_FALSE(std::filesystem::exists(work / "IMP0516.DBF"));
  EXPECT_THROW(reader.area(9).try_lock_record(), StorageError);
  reader.close_all();
  EXPECT_EQ(files(), before);

  // A writer afterwards finds and mends the orders as usual.
  ASSERT_TRUE(db.ABERTURA(9));
  db.area(9).set_order(2);
  EXPECT_TRUE(db.area(9).seek(std::string("BRU")));
  EXPECT_TRUE(std::filesystem::exists(work / "IMP0916B.CDX"));
}

}  // namespace
}  // namespace vormel::storage
