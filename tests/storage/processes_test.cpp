// Several terminals on one folder, as real processes: record locks, exclusive opens,
// concurrent appends, the terminal's own exclusivity, and crashes in the middle of
// whole-file rewrites.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "core/text.h"
#include "probe_process.h"
#include "storage/database.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

using testing::ProbeProcess;

// Finds "name=" in a probe's printed line and reads the number after it; std::stol stops at the
// first non-digit, so "result=0 elapsed=5012 status=..." gives 5012 for "elapsed". A missing name
// gives -1, which fails every bound below instead of passing by chance.
long field_of(const std::string& line, const std::string& name) {
  auto at = line.find(name + "=");
  return at == std::string::npos ? -1 : std::stol(line.substr(at + name.size() + 1));
}

// Each test gets its own fresh work and program folders, and every probe process runs on that same
// pair.
class Terminals : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any Database is built, so the tables below are made from the test data sources.
    setenv("VORMEL_DATA", SOURCE_DATA, 1);
    // A client table with three rows.
    Database db(reporter, folders());
    ASSERT_TRUE(db.ABERTURA(9));
    // The rows go in out of CPF order (records 1, 2, 3 hold 333…, 111…, 222…), so a walk in CPF
    // order reads a different sequence than a walk by record number.
    for (const char* cpf : {"33333333333", "11111111111", "22222222222"}) {
      ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string(cpf)}}));
    }
  }
  StorageFolders folders() const { return {program.path(), work.path(), "00"}; }
  // Lays out an empty command slot, then the work folder, then the program folder, matching the
  // probe's COMMAND WORK PROGRAM argument order; the test's own arguments follow.
  std::vector<std::string> args(std::initializer_list<std::string> rest) const {
    std::vector<std::string> out{"", work.path(), program.path()};
    out.insert(out.end(), rest);
    return out;
  }
  ProbeProcess probe(const std::string& command, std::initializer_list<std::string> rest) {
    auto a = args(rest);
    a[0] = command;
    return ProbeProcess(a);
  }

  testing::TempFolder work, program;
  QuietReporter reporter;
};

TEST_F(Terminals, ALockedRecordMakesRecLockWaitAndFail) {
  // Locks record 2 and keeps the lock for 30 seconds, well past the end of every wait below.
  ProbeProcess holder = probe("hold-record", {"2", "30"});
  ASSERT_EQ(holder.line(), "ready");

  // Asks for record 2 with a 5-second wait, so elapsed should be about 5000 ms; the bounds allow
  // for slack in process start and timing.
  ProbeProcess waiter = probe("rec-lock", {"2", "5"});
  std::string result = waiter.line();
  EXPECT_EQ(field_of(result, "result"), 0) << result;
  EXPECT_GE(field_of(result, "elapsed"), 4500) << result;
  EXPECT_LE(field_of(result, "elapsed"), 7000) << result;
  EXPECT_NE(result.find("status=Aguardando registro ficar disponivel no arquivo IMP0916|"), std::string::npos);
  EXPECT_NE(result.find("message=ATENÇÃO! Registro não ficou disponível. Dado nÃo será gravado.|"), std::string::npos);

  // Esc ends the wait at once.
  ProbeProcess impatient = probe("rec-lock", {"2", "5"});
  // The pause lets the probe reach its wait before the Esc byte arrives; its reporter reads the
  // byte from stdin and ends the wait.
  usleep(800 * 1000);
  impatient.send("\x1b");
  result = impatient.line();
  EXPECT_EQ(field_of(result, "result"), 0) << result;
  EXPECT_LT(field_of(result, "elapsed"), 2500) << result;

  // Other records stay free.
  ProbeProcess other = probe("rec-lock", {"3", "5"});
  result = other.line();
  EXPECT_EQ(field_of(result, "result"), 1) << result;
  EXPECT_LT(field_of(result, "elapsed"), 1000) << result;
}

// The exclusive owner keeps its open for 30 seconds; the shared open gives up after about ten, so
// the measured time falls between 9500 and 13000 ms.
TEST_F(Terminals, AnExclusiveOpenKeepsSharedOpensOutForTenSeconds) {
  ProbeProcess owner = probe("hold-exclusive", {"30"});
  ASSERT_EQ(owner.line(), "ready");
  ProbeProcess visitor = probe("open-shared", {});
  std::string result = visitor.line();
  EXPECT_EQ(field_of(result, "result"), 0) << result;
  EXPECT_GE(field_of(result, "elapsed"), 9500) << result;
  EXPECT_LE(field_of(result, "elapsed"), 13000) << result;
  EXPECT_NE(result.find("message=IMP0916.DBF não está disponível |"), std::string::npos) << result;
}

TEST_F(Terminals, SharedOpensLiveTogether) {
  // This test process keeps its own shared open of table 9 while the probe opens the same table.
  Database db(reporter, folders());
  ASSERT_TRUE(db.ABERTURA(9));
  ProbeProcess visitor = probe("open-shared", {});
  std::string result = visitor.line();
  EXPECT_EQ(field_of(result, "result"), 1) << result;
  EXPECT_LT(field_of(result, "elapsed"), 2000) << result;
}

TEST_F(Terminals, TwoTerminalsAppendingAtOnceLoseNothing) {
  // Each probe appends 1000 rows whose CPF is its prefix followed by a ten-digit zero-padded
  // counter; prefix "1" with i = 499 gives "10000000499". Added to the 3 rows from SetUp, that
  // makes 2003.
  ProbeProcess a = probe("append", {"1000", "1"});
  ProbeProcess b = probe("append", {"1000", "2"});
  EXPECT_EQ(a.line(), "done");
  EXPECT_EQ(b.line(), "done");

  Database db(reporter, folders());
  ASSERT_TRUE(db.ABERTURA(9));
  WorkArea& clients = db.area(9);
  EXPECT_EQ(clients.record_count(), 2003u);
  // Every order must reach every record exactly once; an entry missing from one order's index
  // would make the set smaller than 2003.
  for (size_t order = 1; order <= 3; ++order) {
    clients.set_order(order);
    std::set<uint32_t> seen;
    for (clients.go_top(); !clients.eof(); clients.skip()) seen.insert(clients.recno());
    EXPECT_EQ(seen.size(), 2003u) << "order " << order;
  }
  clients.set_order(1);
  std::string previous;
  size_t rows = 0;
  // previous starts empty, and each CPF must be strictly greater than the one before it, so order
  // 1 has no duplicate and no out-of-order key.
  for (clients.go_top(); !clients.eof(); clients.skip(), ++rows) {
    std::string cpf = clients.text("CPF");
    EXPECT_LT(previous, cpf);
    previous = cpf;
  }
  EXPECT_EQ(rows, 2003u);
  for (const char* prefix : {"1", "2"})
    for (int i : {0, 499, 999}) {
      std::string cpf = prefix + core::pad_left(std::to_string(i), 10, '0');
      EXPECT_TRUE(clients.seek(cpf)) << cpf;
      EXPECT_EQ(core::trim(clients.text("NOMECONTR")), "CLIENTE " + cpf);
    }
}

TEST_F(Terminals, ADamagedOrderIsMadeAgainWhileAnotherTerminalHasTheTableOpen) {
  {
    Database db(reporter, folders());
    ASSERT_TRUE(db.ABERTURA(9));
  }
  // Bytes of the CPF order's pages overwritten, as a bad disk or copy would.
  {
    std::string bytes = testing::read_file(work / "IMP0916.CDX");
    // The file must be longer than three 4096-byte pages so that bytes 8292 to 8331 exist to
    // overwrite.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    for (size_t i = 2 * 4096 + 100; i < 2 * 4096 + 140; ++i) bytes[i] = char(0xFF);
    testing::write_file(work / "IMP0916.CDX", bytes);
  }
  // Keeps table 9 open (shared) in another process for 30 seconds while the order is rebuilt here.
  ProbeProcess other = probe("hold-shared", {"9", "30"});
  ASSERT_EQ(other.line(), "ready");
  // Opening it here does not wait for the other terminal to leave: the order is made
  // again in place, and it is right.
  Database db(reporter, folders());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(db.ABERTURA(9));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  std::string cpfs;
  for (db.area(9).go_top(); !db.area(9).eof(); db.area(9).skip()) cpfs += db.area(9).text("CPF").substr(0, 1);
  // "123" is the first digit of each CPF in sorted order, not the record order 3, 1, 2.
  EXPECT_EQ(cpfs, "123");
}

TEST_F(Terminals, ASecondProgramAsTheSameTerminalIsRefused) {
  // Terminal number 07 is held by the first probe for 30 seconds; a second 07 is refused while 08
  // is still held.
  ProbeProcess first = probe("terminal", {"07", "30"});
  ASSERT_EQ(first.line(), "held");
  ProbeProcess second = probe("terminal", {"07", "0"});
  EXPECT_EQ(second.line(), "refused");
  ProbeProcess other = probe("terminal", {"08", "0"});
  EXPECT_EQ(other.line(), "held");
}

// A process killed in the middle of a pack or an index build leaves the table whole.
TEST_F(Terminals, ACrashInTheMiddleOfARewriteLeavesTheTableWhole) {
  {
    Database db(reporter, folders());
    ASSERT_TRUE(db.ABERTURA(4, true));
    for (int i = 0; i < 3000; ++i) {
      // CPFs cycle through 300 values, so each one appears ten times; every third row (i % 3 == 0)
      // is erased, which gives 1000 erased rows among 3000.
      ASSERT_TRUE(db.ADD_REC(1, {{"CPF", core::pad_left(std::to_string(i % 300), 11, '0')}}));
      db.area(4).set("I7_0", core::Decimal(i));
      db.area(4).set("I7_2", std::string(400, 'd'));
      if (i % 3 == 0) db.area(4).erase();
    }
  }
  // Bytes of the table before any crash, compared after each one.
  const std::string table = testing::read_file(work / "IMP0416.DBF");
  for (const char* command : {"pack-stop", "rebuild-stop"}) {
    for (const char* nth : {"1", "2"}) {
      // The probe stops itself before its first or second write, and kill_when_stopped then kills
      // it in the middle of the pack or rebuild.
      ProbeProcess crash = probe(command, {nth});
      ASSERT_TRUE(crash.kill_when_stopped()) << command << " " << nth;
      EXPECT_EQ(testing::read_file(work / "IMP0416.DBF"), table) << command << " " << nth;
      Database db(reporter, folders());
      ASSERT_TRUE(db.ABERTURA(4)) << command << " " << nth;
      // 3000 rather than 2000 shows no pack was completed: the erased rows are still in the table.
      EXPECT_EQ(db.area(4).record_count(), 3000u);
      // The key pairs CPF 00000000299 with 299, the values of row i = 299; that row was not erased
      // (299 % 3 is 2), so the index opened after the crash finds it.
      EXPECT_TRUE(db.area(4).seek(std::string("00000000299 299")));
    }
  }
}

}  // namespace
}  // namespace vormel::storage
