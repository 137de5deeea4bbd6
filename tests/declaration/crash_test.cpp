// A process killed at every write of a save, and at every write of a load: no row of
// any table is ever left without its CPF, no other client's row moves, an interrupted
// save is completed by the recovery, and the copies of an abandoned load are never
// taken for any client's declaration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "../support/stopped_probe.h"
#include "../support/raw_dbf.h"
#include "core/text.h"
#include "declaration/workspace.h"


namespace vormel::declaration {
namespace {

const std::string kAna = "11111111111", kBruno = "22222222222";

// The probe working on a declaration, stopped before its Nth write and killed there;
// false when it finished before that write.
bool killed_at(const std::string& folder, const std::string& cpf, long nth, const std::string& mode) {
  return testing::killed_when_stopped(DECLARATION_PROBE, {DECLARATION_PROBE, folder, cpf, std::to_string(nth), mode});
}

class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vm-crash-XXXXXX";
    folder_ = std::string(::mkdtemp(name)) + "/";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // ANA with two incomes, a dependant and an asset; BRUNO with rows in the same tables.
  // Made once with every table of a folder, then copied afresh for each crash.
  void build_folder() {
    const std::string run = folder_ + "run/";
    if (!std::filesystem::exists(folder_ + "template")) {
      make_template(folder_ + "template/");
      if (HasFatalFailure()) return;
    }
    std::filesystem::remove_all(run);
    std::filesystem::copy(folder_ + "template", run, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(run + "work");
  }
  void make_template(const std::string& folder) {
    std::filesystem::create_directories(folder);
    storage::QuietReporter r;
    storage::Database db(r, {folder, folder, "00"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
    auto add = [&](int n, const storage::WorkArea::FieldValues& values) {
      db.select(n);
      ASSERT_TRUE(db.ADD_REC(1, values));
    };
    for (const std::string& cpf : {kAna, kBruno}) {
      add(9, {{"CPF", cpf}, {"NOMECONTR", std::string(cpf == kAna ? "NOME ANTIGO" : "BRUNO")}});
      add(2, {{"CPF", cpf}, {"I1_1", std::string("J")}, {"I1_4", core::Decimal(cpf == kAna ? 100 : 900)}});
      add(2, {{"CPF", cpf}, {"I1_1", std::string("J")}, {"I1_4", core::Decimal(cpf == kAna ? 200 : 800)}});
      add(3, {{"CPF", cpf}, {"NOMEDEPEN", std::string(cpf == kAna ? "FILHA DE ANA" : "FILHO DE BRUNO")}});
      add(4, {{"CPF", cpf}, {"I7_0", core::Decimal(10)}, {"I7_2", std::string(cpf == kAna ? "CASA" : "SITIO")}});
    }
  }

  testing::RawTable table(int n) const {
    return testing::read_raw_dbf(run() + "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF");
  }
  // The live rows of a client in a table, as bytes.
  std::vector<std::string> rows_of(int n, const std::string& cpf) const {
    std::vector<std::string> rows;
    const testing::RawTable t = table(n);
    for (size_t i = 0; i < t.records.size(); ++i)
      if (t.live(i) && t.field(i, "CPF") == cpf) rows.push_back(t.records[i]);
    return rows;
  }
  // No live row of any declaration table without its CPF.
  void expect_every_row_has_its_cpf(long nth) const {
    for (int n = 1; n <= 20; ++n) {
      const testing::RawTable t = table(n);
      for (size_t i = 0; i < t.records.size(); ++i) {
        if (t.live(i)) {
          EXPECT_NE(core::trim(t.field(i, "CPF")), "") << "table " << n << " record " << i + 1 << " write " << nth;
        }
      }
    }
  }

  // Every order of the tables the save wrote gives the table's live rows in key order,
  // whether it was whole after the crash or is made again when it is opened.
  void expect_orders_right(long nth) const {
    storage::QuietReporter r;
    storage::Database db(r, {run(), run(), "88"});
    for (int n : {2, 3, 4, 9}) {
      ASSERT_TRUE(db.ABERTURA(n)) << "table " << n << " write " << nth;
      storage::WorkArea& a = db.area(n);
      std::vector<std::pair<std::string, uint32_t>> walked, truth;
      for (size_t o = 1; o <= a.order_count(); ++o) {
        a.set_order(o);
        walked.clear();
        for (a.go_top(); !a.eof(); a.skip()) walked.emplace_back(a.order(o).entry_of(a.recno(), a.record_bytes()), a.recno());
        truth.clear();
        a.set_order(0);
        for (a.go_top(); !a.eof(); a.skip()) truth.emplace_back(a.order(o).entry_of(a.recno(), a.record_bytes()), a.recno());
        std::sort(truth.begin(), truth.end());
        EXPECT_EQ(walked, truth) << "table " << n << " order " << o << " write " << nth;
      }
    }
  }

  std::string run() const { return folder_ + "run/"; }

  std::string folder_;
};

TEST_F(Crash, AKilledSaveLeavesNoRowWithoutItsCpfAndTheRecoveryCompletesIt) {
  long nth = 1;
  for (; nth < 2000; ++nth) {
    build_folder();
    std::map<int, std::vector<std::string>> bruno;
    for (int n : {2, 3, 4, 9}) bruno[n] = rows_of(n, kBruno);
    if (!killed_at(run(), kAna, nth, "save")) break;  // the save had fewer writes
    SCOPED_TRACE("killed before write " + std::to_string(nth));
    expect_every_row_has_its_cpf(nth);
    expect_orders_right(nth);
    for (int n : {2, 3, 4, 9}) EXPECT_EQ(rows_of(n, kBruno), bruno[n]) << "table " << n;

    // The same terminal comes back: the declaration is offered for recovery and saved whole.
    storage::QuietReporter r;
    storage::Database db(r, {run(), run(), "07"});
    ASSERT_TRUE(copies_hold(run() + "work/", "07", kAna));
    Workspace again(db, run() + "work/");
    ASSERT_TRUE(again.load(kAna, false, true));
    EXPECT_EQ(core::trim(again.vars.text("NOMECONTR")), "NOME NOVO");
    ASSERT_TRUE(again.save(true).ok);
    db.close_all();
    EXPECT_EQ(rows_of(4, kAna).size(), 3u);  // 1 + 3 added − 1 deleted
    EXPECT_EQ(rows_of(2, kAna).size(), 1u);  // 2 − 1 deleted
    EXPECT_EQ(rows_of(3, kAna).size(), 1u);
    for (int n : {2, 3, 4}) EXPECT_EQ(rows_of(n, kBruno), bruno[n]) << "table " << n;
    expect_every_row_has_its_cpf(nth);
    if (HasFailure()) break;
  }
  EXPECT_GT(nth, 20) << nth;  // every write of a real save was a place to crash
}

TEST_F(Crash, AnAbandonedLoadIsNeverTakenForAnotherClientsDeclaration) {
  long nth = 1;
  for (; nth < 2000; ++nth) {
    build_folder();
    // Terminal 07 left ANA open after saving her in use (the program was killed).
    {
      storage::QuietReporter r;
      storage::Database db(r, {run(), run(), "07"});
      Workspace ana(db, run() + "work/");
      ASSERT_TRUE(ana.load(kAna, false));
      ana.vars.set_text("NOMECONTR", "ANA EM USO");
      ASSERT_TRUE(ana.save(false).ok);
    }
    std::map<int, std::vector<std::string>> before;
    for (int n : {2, 3, 4}) before[n] = rows_of(n, kAna);
    // It starts again and opens BRUNO, and that load is killed before write nth.
    if (!killed_at(run(), kBruno, nth, "load")) break;
    SCOPED_TRACE("load killed before write " + std::to_string(nth));
    // BRUNO's copies are not a declaration; ANA's are hers only if the load had not
    // touched them yet.
    EXPECT_FALSE(copies_hold(run() + "work/", "07", kBruno));
    const bool offered = copies_hold(run() + "work/", "07", kAna);
    storage::QuietReporter r;
    storage::Database db(r, {run(), run(), "07"});
    Workspace ana(db, run() + "work/");
    ASSERT_TRUE(ana.load(kAna, false, offered));
    EXPECT_EQ(core::trim(ana.vars.text("NOMECONTR")), "ANA EM USO");
    ASSERT_TRUE(ana.save(true).ok);
    db.close_all();
    for (int n : {2, 3, 4}) {
      EXPECT_EQ(rows_of(n, kAna), before[n]) << "table " << n;
      EXPECT_EQ(rows_of(n, kBruno).size(), n == 2 ? 2u : 1u) << "table " << n;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(nth, 20) << nth;
}

}  // namespace
}  // namespace vormel::declaration
