// The batch remittance file: slips registered in a program folder, `vormel remessa` on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/stopped_probe.h"
#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

// Both paths end with a slash, and file names are appended to them directly, as in o.program +
// "C161214A.txt".
struct Office {
  std::string program, folder;
};

// A failed ASSERT here only returns from this helper, so the test goes on; the table is closed
// after each append so the record is on disk before the command runs.
void add(Database& db, int table, const vormel::storage::WorkArea::FieldValues& values) {
  ASSERT_TRUE(db.ABERTURA(table));
  db.select(table);
  ASSERT_TRUE(db.ADD_REC(1, values));
  db.area(table).unlock();
  db.close_area(table);
}

// Each office gets fresh program and work folders and one client in table 9, whose name and CPF
// the slips reuse.
Office office(const std::string& name) {
  const fs::path root = scenario::fresh_dir(name);
  Office o{(root / "prog").string() + "/", (root / "pasta").string() + "/"};
  fs::create_directories(o.program);
  fs::create_directories(o.folder);
  QuietReporter reporter;
  Database db(reporter, {o.program, o.folder, "00"});
  add(db, 9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")},
              {"TIPOEND", std::string("RUA")}, {"ENDERECO", std::string("DIREITA")}, {"NUMERO", std::string("7")},
              {"UF", std::string("SP")}});
  return o;
}

// Every slip gets document number 1, date 30/12/2016 and the same payer; only the nosso número and
// amount differ.
void register_slip(const Office& o, int64_t nosso, const char* amount) {
  QuietReporter reporter;
  Database db(reporter, {o.program, o.folder, "00"});
  add(db, 67, {{"NRODOCUM", Decimal(1)}, {"NOSSONRO", Decimal(nosso)},
               {"DATADOC", *vormel::core::Date::from_ymd(2016, 12, 30)}, {"VALORDOC", *Decimal::parse(amount)},
               {"NOMESAC", std::string("ZELIA")}, {"CPFSAC", std::string("52998224725")}});
}

struct Outcome {
  int status;
  std::string out, err;
};

// The default day 14/12/2016 gives file names starting with C161214, then a letter.
Outcome remessa(const Office& o, const std::string& day = "14/12/2016") {
  Outcome r;
  r.status = scenario::run_command({"env", "DVORMEL=" + o.program, VORMEL_BIN, "remessa", "--pasta", o.folder,
                                    "--hoje", day},
                                   &r.out, &r.err);
  return r;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Remessa, WritesTheDaysFilesWithLettersAAndBEachRecord400CharactersAndCrLf) {
  const Office o = office("remessa-letters");
  register_slip(o, 12, "150.00");
  register_slip(o, 11, "1.00");
  const Outcome first = remessa(o);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "ARQUIVO=\"" + o.program + "C161214A.txt\" BOLETOS=2\n");
  const std::string text = file_bytes(o.program + "C161214A.txt");
  // Two slips give four records of 402 bytes each: 400 characters, then CR LF, with no CR or LF
  // inside a record.
  ASSERT_EQ(text.size(), 4u * 402u);
  for (size_t at = 0; at < text.size(); at += 402) {
    EXPECT_EQ(text.substr(at + 400, 2), "\r\n");
    EXPECT_EQ(text.substr(at, 400).find_first_of("\r\n"), std::string::npos);
  }
  // The third record holds 150.00 as 13 digits with no separator: "0000000015000".
  EXPECT_EQ(text.substr(2 * 402 + 126, 13), "0000000015000");

  EXPECT_EQ(remessa(o).out, "BOLETOS=0\n");  // the table was emptied
  register_slip(o, 13, "5");
  const Outcome second = remessa(o);
  // A second file on the same day takes the letter B instead of overwriting A.
  EXPECT_EQ(second.out, "ARQUIVO=\"" + o.program + "C161214B.txt\" BOLETOS=1\n") << second.err;
}

// The nosso números of every remittance file of a program folder, in file-name order.
std::vector<std::string> sent_numbers(const std::string& program) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(program))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> numbers;
  for (const fs::path& f : files) {
    const std::string text = file_bytes(f.string());
    // The first and last record of each file are skipped; for a file of four records at runs 402
    // and 804, and each gives the 8 characters at offset 62.
    for (size_t at = 402; at + 2 * 402 <= text.size(); at += 402) numbers.push_back(text.substr(at + 62, 8));
  }
  return numbers;
}

// Killed before each of its table writes in turn, then run again: every slip reaches the
// bank exactly once.
TEST(Remessa, AKilledRunNeverSendsANossoNumeroTwice) {
  long killed = 0;
  // nth rises until the probe is no longer killed, so every table write of the command gets one
  // kill before it in turn.
  for (long nth = 1; nth < 40; ++nth) {
    const Office o = office("remessa-kill");
    register_slip(o, 21, "10");
    register_slip(o, 22, "20");
    if (!vormel::testing::killed_when_stopped(
            BATCH_PROBE_BIN, {BATCH_PROBE_BIN, std::to_string(nth), o.program, "remessa", "--pasta", o.folder,
                              "--hoje", "14/12/2016"}))
      break;
    ++killed;
    SCOPED_TRACE("killed before write " + std::to_string(nth));
    const Outcome again = remessa(o);
    EXPECT_EQ(again.status, 0) << again.err;
    // Over all files, whatever their letter, each of the two numbers appears exactly once.
    EXPECT_EQ(sent_numbers(o.program), (std::vector<std::string>{"00000021", "00000022"}));
    EXPECT_EQ(remessa(o).out, "BOLETOS=0\n");
  }
  // At least one kill must have happened, or the loop proved nothing.
  EXPECT_GT(killed, 0);
}

TEST(Remessa, AWrongDayIsAWrongCommandLine) {
  const Office o = office("remessa-day");
  // 31/02/2016 is no real date, so the command line is refused with status 2.
  EXPECT_EQ(remessa(o, "31/02/2016").status, 2);
}

}  // namespace
