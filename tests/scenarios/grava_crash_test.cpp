// `calcula --grava` killed before each of its writes: every row of the results, read
// without the program's storage code, is as it was or as the run stores it; a client
// whose rows are some new and some old is reported by calcula, never computed; the next
// `calcula --grava` stores every client whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "../support/stopped_probe.h"
#include "../support/raw_dbf.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"


namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;

const std::string kAna = "11144477735", kCaio = "00000000191";
const std::string kToday = "30/04/2016";

// ANA: complete, with a dependant and payments; CAIO: simplified, without a summary row
// yet (--grava adds it).
void build_folder(const std::string& folder) {
  vormel::storage::QuietReporter reporter;
  vormel::storage::Database db(reporter, {folder, folder, "00"});
  for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
  auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
  };
  add(9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}, {"USAPADRAO", std::string("N")}});
  add(1, {{"CPF", kAna}});
  add(2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_4", Decimal(60000)},
          {"I1_6", Decimal(6000)}});
  add(3, {{"CPF", kAna}, {"CODIDEPEN", Decimal(21)}, {"NOMEDEPEN", std::string("BIA")}});
  add(6, {{"CPF", kAna}, {"I6_3", Decimal(1)}, {"I6_4", Decimal(4000)}});
  add(6, {{"CPF", kAna}, {"I6_3", Decimal(10)}, {"I6_4", Decimal(900)}});
  add(9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}, {"USAPADRAO", std::string("S")}});
  add(2, {{"CPF", kCaio}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_4", Decimal(30000)},
          {"I1_5", Decimal(500)}});
}

// The tables --grava writes, and the live rows of a client in each, as bytes.
const int kTables[] = {1, 6, 9};
using Rows = std::map<int, std::vector<std::string>>;
Rows rows_of(const std::string& folder, const std::string& cpf) {
  Rows out;
  for (int n : kTables) {
    const auto t = vormel::testing::read_raw_dbf(folder + "IMP" + vormel::core::pad_left(std::to_string(n), 2, '0') + "16.DBF");
    out[n];
    for (size_t i = 0; i < t.records.size(); ++i)
      if (t.live(i) && t.field(i, "CPF") == cpf) out[n].push_back(t.records[i]);
  }
  return out;
}

// The probe running `calcula --grava` stopped before its Nth write and killed there;
// false when it ended before that write.
bool killed_at(const std::string& folder, long nth) {
  return vormel::testing::killed_when_stopped(BATCH_PROBE_BIN, {BATCH_PROBE_BIN, std::to_string(nth), folder, "calcula",
                                                                 "--grava", "--pasta", folder, "--hoje", kToday});
}

int calcula(const std::string& folder, bool store, std::string* err) {
  std::vector<std::string> argv{VORMEL_BIN, "calcula", "--pasta", folder, "--hoje", kToday};
  if (store) argv.push_back("--grava");
  std::string out;
  return scenario::run_command(argv, &out, err);
}

TEST(GravaCrash, EveryRowIsBeforeOrAfterAndAClientHalfStoredIsReportedUntilTheNextRun) {
  const std::string root = scenario::fresh_dir("grava-crash").string() + "/";
  const std::string template_folder = root + "template/", run = root + "run/", done = root + "done/";
  fs::create_directories(template_folder);
  build_folder(template_folder);
  // The rows before, and as a whole run stores them.
  std::map<std::string, Rows> before, after;
  fs::copy(template_folder, done, fs::copy_options::recursive);
  std::string err;
  ASSERT_EQ(calcula(done, true, &err), 0) << err;
  for (const std::string& cpf : {kAna, kCaio}) {
    before[cpf] = rows_of(template_folder, cpf);
    after[cpf] = rows_of(done, cpf);
    ASSERT_NE(before[cpf], after[cpf]) << cpf;
  }

  long nth = 1;
  for (; nth < 500; ++nth) {
    fs::remove_all(run);
    fs::copy(template_folder, run, fs::copy_options::recursive);
    if (!killed_at(run, nth)) break;
    SCOPED_TRACE("killed before write " + std::to_string(nth));
    std::string said;
    const int status = calcula(run, false, &said);
    for (const std::string& cpf : {kAna, kCaio}) {
      const Rows now = rows_of(run, cpf);
      bool all_before = true, all_after = true;
      for (int n : kTables) {
        const std::vector<std::string>& b = before[cpf][n];
        const std::vector<std::string>& a = after[cpf][n];
        for (const auto& row : now.at(n))
          EXPECT_TRUE(std::count(b.begin(), b.end(), row) || std::count(a.begin(), a.end(), row))
              << cpf << " table " << n << " row neither before nor after: " << row;
        all_before = all_before && now.at(n) == b;
        all_after = all_after && now.at(n) == a;
      }
      if (!all_before && !all_after) {
        // Some rows new, some old: calcula says so instead of computing the client.
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(scenario::contains(said, "CPF " + cpf + ": A gravação dos resultados por calcula --grava foi interrompida"))
            << said;
      }
    }
    // The next run stores every client whole, and the readers read them again.
    ASSERT_EQ(calcula(run, true, &err), 0) << err;
    for (const std::string& cpf : {kAna, kCaio}) EXPECT_EQ(rows_of(run, cpf), after[cpf]) << cpf;
    EXPECT_EQ(calcula(run, false, &err), 0) << err;
    if (HasFailure()) break;
  }
  EXPECT_GT(nth, 5) << "every write of the run was a place to crash";
}

}  // namespace
