// A part of one declaration copied into another's: which rows each part takes, what the
// destination keeps, what is refused with nothing changed, and a kill at every write
// leaving the destination as before or as after once the next start completes the note.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "../support/raw_dbf.h"
#include "core/text.h"
#include "declaration/cut_short.h"
#include "storage/database.h"
#include "storage/file.h"
#include "upkeep/operation_note.h"
#include "upkeep/whole_declarations.h"

namespace vormel::upkeep {
namespace {

namespace fs = std::filesystem;
using core::Decimal;

const std::string kAna = "11144477735", kCaio = "00000000191", kDora = "39053344705";

std::string table_file(const std::string& folder, int n) {
  return folder + "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF";
}

// The live rows of a CPF in every table, as bytes without the CPF; IMP09 apart.
using Rows = std::map<int, std::multiset<std::string>>;
Rows live_rows(const std::string& folder, const std::string& cpf) {
  Rows out;
  for (int n = 1; n <= 20; ++n) {
    const auto t = testing::read_raw_dbf(table_file(folder, n));
    for (size_t i = 0; i < t.records.size(); ++i)
      if (t.live(i) && t.field(i, "CPF") == cpf) out[n].insert(t.records[i].substr(12));
  }
  return out;
}
// Every record of every table, deleted ones too, as bytes: the whole folder.
std::map<int, std::vector<std::string>> every_record(const std::string& folder) {
  std::map<int, std::vector<std::string>> out;
  for (int n = 1; n <= 20; ++n) out[n] = testing::read_raw_dbf(table_file(folder, n)).records;
  return out;
}
std::string identification(const std::string& folder, const std::string& cpf, const std::string& field) {
  const auto t = testing::read_raw_dbf(table_file(folder, 9));
  for (size_t i = 0; i < t.records.size(); ++i)
    if (t.live(i) && t.field(i, "CPF") == cpf) return t.field(i, field);
  return "?";
}

std::string describe(const Rows& rows) {
  std::string out;
  for (const auto& [n, r] : rows) out += " " + std::to_string(n) + ":" + std::to_string(r.size());
  return out + "\n";
}

class PartCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (fs::temp_directory_path() / ("part-copy-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string() + "/";
    fs::remove_all(root);
    program = root + "prog/";
    a = root + "a/";
    fs::create_directories(program);
    fs::create_directories(a);
    build(a);
    ops = std::make_unique<WholeDeclarations>(reporter, Place{program, "00"});
  }
  void TearDown() override { fs::remove_all(root); }

  // ANA has a bit of every part, her rural annex in Brazil; CAIO has his own rows; DORA
  // has nothing but her identification.
  void build(const std::string& folder) {
    storage::Database db(reporter, {program, folder, "00"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
    const std::string S("S"), J("J"), L("L");
    add(db, 9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}, {"TEMRURAL", S}, {"ATV_BRASIL", S}});
    add(db, 1, {{"CPF", kAna}, {"DECFINAL", std::string("N")}});
    add(db, 2, {{"CPF", kAna}, {"I1_1", J}, {"I1_4", Decimal(60000)}});
    add(db, 2, {{"CPF", kAna}, {"I1_1", L}, {"I1_4", Decimal(700)}});
    add(db, 4, {{"CPF", kAna}, {"I7_1", Decimal(1)}, {"I7_4", Decimal(90000)}});
    add(db, 6, {{"CPF", kAna}, {"I6_4", Decimal(1500)}});
    add(db, 7, {{"CPF", kAna}, {"TIPO_BEM", Decimal(1)}, {"BEM_NRO", Decimal(1)}});
    add(db, 7, {{"CPF", kAna}, {"TIPO_BEM", Decimal(4)}, {"RVAR_NRO", Decimal(1)}});
    add(db, 8, {{"CPF", kAna}, {"BEM_NRO", Decimal(1)}, {"VALOR_CUST", Decimal(500)}});
    add(db, 8, {{"CPF", kAna}, {"RVAR_NRO", Decimal(1)}, {"SALDO_ACAO", Decimal(100)}});
    add(db, 15, {{"CPF", kAna}, {"ATV_BRASIL", S}});
    add(db, 16, {{"CPF", kAna}, {"ATV_BRASIL", S}});
    add(db, 19, {{"CPF", kAna}, {"ATV_BRASIL", S}});
    add(db, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    add(db, 1, {{"CPF", kCaio}, {"DECFINAL", std::string("N")}});
    add(db, 2, {{"CPF", kCaio}, {"I1_1", J}, {"I1_4", Decimal(30000)}});
    add(db, 7, {{"CPF", kCaio}, {"TIPO_BEM", Decimal(4)}, {"RVAR_NRO", Decimal(1)}});
    add(db, 7, {{"CPF", kCaio}, {"TIPO_BEM", Decimal(2)}, {"BEM_NRO", Decimal(1)}});
    add(db, 8, {{"CPF", kCaio}, {"BEM_NRO", Decimal(1)}, {"VALOR_CUST", Decimal(800)}});
    add(db, 9, {{"CPF", kDora}, {"NOMECONTR", std::string("DORA")}});
  }
  static void add(storage::Database& db, int area, const storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
    db.area(area).unlock();
  }

  storage::QuietReporter reporter;
  std::string root, program, a;
  std::unique_ptr<WholeDeclarations> ops;
};

// What CAIO should hold after a part copied from ANA: his rows, less what is replaced,
// plus ANA's rows of the part.
TEST_F(PartCopyTest, EachPartTakesItsRowsAndTheDestinationKeepsOrLosesItsOwn) {
  const Rows ana = live_rows(a, kAna);
  struct Case {
    int part;
    bool keep;
    std::map<int, size_t> rows;  // CAIO's count of live rows per table afterwards
  } cases[] = {
      {4, false, {{1, 1}, {2, 1}, {7, 2}, {8, 1}}},  // his income from companies replaced by hers
      {4, true, {{1, 1}, {2, 2}, {7, 2}, {8, 1}}},   // added to his
      {3, false, {{1, 1}, {2, 2}, {7, 2}, {8, 1}}},  // the cash book: his income stays
      {6, false, {{1, 1}, {2, 1}, {7, 2}, {8, 1}}},  // her capital gain for his; his variable income stays
      {6, true, {{1, 1}, {2, 1}, {7, 3}, {8, 2}}},   // beside his
      {7, false, {{1, 1}, {2, 1}, {7, 2}, {8, 2}}},  // variable income replaces his
      {7, true, {{1, 1}, {2, 1}, {7, 2}, {8, 2}}},   // months are never added twice
      {12, false, {{1, 1}, {2, 1}, {7, 2}, {8, 1}, {16, 1}}},
      {1, true, {{1, 1}, {2, 3}, {4, 1}, {6, 1}, {7, 3}, {8, 3}, {15, 1}, {16, 1}, {19, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("part " + std::to_string(c.part) + (c.keep ? " kept" : " replaced"));
    fs::remove_all(a);
    fs::create_directories(a);
    build(a);
    const OperationResult r = ops->copy_part(a, kAna, kCaio, c.part, c.keep);
    ASSERT_TRUE(r.all_done()) << core::cp850::to_utf8(r.declarations.at(0).reason);
    const Rows after = live_rows(a, kCaio);
    std::map<int, size_t> counts;
    for (const auto& [n, rows] : after)
      if (n != 9) counts[n] = rows.size();
    EXPECT_EQ(counts, c.rows);
    EXPECT_EQ(live_rows(a, kAna), ana);  // the origin is only read
    EXPECT_TRUE(operation_notes_in(a).empty());
  }
  // The capital gain carries its detail row and names the destination as its owner; the
  // variable income carries the other detail row.
  std::map<int, std::string> detail;
  for (int part : {6, 7}) {
    fs::remove_all(a);
    fs::create_directories(a);
    build(a);
    ASSERT_TRUE(ops->copy_part(a, kAna, kCaio, part, false).all_done());
    const Rows caio = live_rows(a, kCaio);
    for (const auto& row : caio.at(8))
      if (ana.at(8).count(row)) detail[part] += row;
    EXPECT_EQ(ana.at(8).count(detail[part]), 1u);
  }
  EXPECT_NE(detail[6], detail[7]);
  const auto t7 = testing::read_raw_dbf(table_file(a, 7));
  for (size_t i = 0; i < t7.records.size(); ++i)
    if (t7.live(i) && t7.field(i, "CPF") == kCaio && t7.field(i, "TIPO_BEM") == "4")
      EXPECT_EQ(t7.field(i, "CPFALIEN"), kCaio);
  // Added beside his operation 1, hers becomes operation 2 with its detail.
  fs::remove_all(a);
  fs::create_directories(a);
  build(a);
  ASSERT_TRUE(ops->copy_part(a, kAna, kCaio, 6, true).all_done());
  for (int n : {7, 8}) {
    std::multiset<std::string> numbers;
    const auto t = testing::read_raw_dbf(table_file(a, n));
    for (size_t i = 0; i < t.records.size(); ++i)
      if (t.live(i) && t.field(i, "CPF") == kCaio && (n == 8 || t.field(i, "TIPO_BEM") != "4"))
        numbers.insert(core::trim(t.field(i, "BEM_NRO")));
    EXPECT_EQ(numbers, (std::multiset<std::string>{"1", "2"})) << n;
  }
  // A rural part says the destination has the annex now.
  EXPECT_EQ(identification(a, kCaio, "TEMRURAL"), " ");
  ASSERT_TRUE(ops->copy_part(a, kAna, kCaio, 12, false).all_done());
  EXPECT_EQ(identification(a, kCaio, "TEMRURAL"), "S");
  EXPECT_EQ(identification(a, kCaio, "ATV_BRASIL"), "S");
}

TEST_F(PartCopyTest, RefusalsChangeNothing) {
  {
    storage::Database db(reporter, {program, a, "00"});
    ASSERT_TRUE(db.ABERTURA(9, true));
    ASSERT_TRUE(db.area(9).seek(kDora, storage::Seek::Exact));
    db.area(9).set("NUSUAT", std::string("07"));
    ASSERT_TRUE(db.area(9).seek(kCaio, storage::Seek::Exact));
    db.area(9).set("ESTATUS", Decimal(9));
  }
  const auto before = every_record(a);
  struct Case {
    std::string from, to;
    int part;
    std::string reason;
  } cases[] = {
      {kCaio, kAna, 2, "Sem Bens para copiar!"},
      {kCaio, kAna, 5, "Sem pagamentos para copiar!"},
      {kCaio, kAna, 12, "O CPF original não tem Atividade Rural para ser copiado"},
      {"22233344405", kCaio, 4, "CPF original não encontrado."},
      {kAna, "52998224725", 4, "CPF Destino não foi encontrado nessa pasta."},
      {kAna, kDora, 4, "A declaração desse contribuinte está ou ficou aberta no terminal 07"},
      {kAna, kAna, 4, "CPF Destino igual ao original"},
      {kAna, kCaio, 4, "Declaração com Status de proteção contra alteração."},
  };
  for (const Case& c : cases) {
    const OperationResult r = ops->copy_part(a, c.from, c.to, c.part, false, 9);
    ASSERT_EQ(r.declarations.size(), 1u);
    EXPECT_EQ(r.declarations[0].outcome, Outcome::Refused);
    EXPECT_EQ(core::cp850::to_utf8(r.declarations[0].reason), c.reason);
  }
  EXPECT_EQ(every_record(a), before);
}

TEST_F(PartCopyTest, NoteLeftBeforeTheFirstChangeIsCompletedAndNamesBothClients) {
  // CAIO (no rural activity) into DORA, cut short right after the note.
  OperationNote note{Operation::CopyPart, "03", {a}, false, 1, {kCaio, kDora}};
  note.part = 4;
  write_operation_note(note);
  const auto read = read_operation_note(operation_note_path(a, "03"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->part, 4);
  EXPECT_EQ(read->activity, "");
  EXPECT_EQ(read->cpfs, (std::vector<std::string>{kCaio, kDora}));
  EXPECT_EQ(declaration::FolderNotes().naming(a, kCaio), "MANUT03.TXT");
  EXPECT_EQ(declaration::FolderNotes().naming(a, kDora), "MANUT03.TXT");
  EXPECT_EQ(declaration::FolderNotes().naming(a, kAna), "");
  EXPECT_TRUE(ops->complete_pending(a).empty());
  EXPECT_TRUE(operation_notes_in(a).empty());
  EXPECT_EQ(live_rows(a, kDora).at(2), live_rows(a, kCaio).at(2));
}

// Killed before each write (as a power cut), then the next start completes the note: CAIO
// ends as after the copy, and before it only when nothing of it had begun.
TEST_F(PartCopyTest, KilledAtEveryWriteTheDestinationEndsWholeOnceCompleted) {
  const std::string model = root + "model/";
  fs::rename(a, model);
  auto fresh = [&] {
    fs::remove_all(a);
    fs::copy(model, a, fs::copy_options::recursive);
  };
  fresh();
  const Rows caio_before = live_rows(a, kCaio), ana = live_rows(a, kAna);
  for (bool keep : {false, true}) {
    fresh();
    ASSERT_TRUE(ops->copy_part(a, kAna, kCaio, 1, keep).all_done());
    const Rows caio_after = live_rows(a, kCaio);
    long nth = 1;
    for (; nth < 400; ++nth) {
      SCOPED_TRACE("killed before write " + std::to_string(nth) + (keep ? " kept" : " replaced"));
      fresh();
      const pid_t pid = ::fork();
      if (pid == 0) {
        storage::WriteFaults::stop_before_write(nth);
        storage::QuietReporter quiet;
        WholeDeclarations(quiet, Place{program, "00"}).copy_part(a, kAna, kCaio, 1, keep);
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(pid, &status, WUNTRACED);
      const bool stopped = WIFSTOPPED(status);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      if (!stopped) break;
      // Until the note is completed the readers refuse CAIO; afterwards he is whole.
      const Rows now = live_rows(a, kCaio);
      EXPECT_TRUE(now == caio_before || now == caio_after || !operation_notes_in(a).empty());
      EXPECT_TRUE(ops->complete_pending(a).empty());
      EXPECT_TRUE(operation_notes_in(a).empty());
      const Rows completed = live_rows(a, kCaio);
      EXPECT_TRUE(completed == caio_before || completed == caio_after) << describe(completed) << describe(caio_after);
      EXPECT_EQ(live_rows(a, kAna), ana);
    }
    EXPECT_GT(nth, 20) << "every write of the copy is a place to crash";
  }
}

}  // namespace
}  // namespace vormel::upkeep
