// The operations on whole declarations over real folders: what each leaves in every
// table, read back byte for byte without the program's storage code; what they refuse,
// with nothing changed; and a note a crash left, completed by the next start.
#include "upkeep/whole_declarations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "../support/raw_dbf.h"
#include "core/text.h"
#include "declaration/cut_short.h"
#include "storage/database.h"
#include "upkeep/operation_note.h"

namespace vormel::upkeep {
namespace {

namespace fs = std::filesystem;
using core::Decimal;

// kAna and kCaio are the two contributors the fixture builds; kNew is the target in the CPF-change
// tests and appears in no folder beforehand.
const std::string kAna = "11144477735", kCaio = "00000000191", kNew = "52998224725";

// Live and deleted rows of a CPF in every table, as bytes.
using Rows = std::map<int, std::vector<std::string>>;

// The name is "IMP", the table number padded to two digits, then "16.DBF". For example, n = 9
// gives "IMP0916.DBF" in the given folder.
std::string table_file(const std::string& folder, int n) {
  return folder + "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF";
}

// Reads all 20 tables raw. Live rows are kept when deleted is false, and deleted rows when it is
// true. The first byte of each record is the deletion flag, and substr(1) drops it, so a deleted
// row compares equal to the live row it was. A table with no matching row gets no key, so an empty
// result means none in any table.
Rows rows_of(const std::string& folder, const std::string& cpf, bool deleted = false) {
  Rows out;
  for (int n = 1; n <= 20; ++n) {
    const auto t = testing::read_raw_dbf(table_file(folder, n));
    for (size_t i = 0; i < t.records.size(); ++i)
      if (t.live(i) != deleted && t.field(i, "CPF") == cpf) out[n].push_back(t.records[i].substr(1));
  }
  return out;
}

// Refused as a whole, before any declaration was looked at.
bool refused_whole(const OperationResult& r) { return !r.refused.empty() && !r.all_done(); }

class WholeDeclarationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path joins the process id and the test's name, so concurrent runs and separate tests
    // never share a tree. remove_all clears anything a crashed earlier run left behind.
    root = (fs::temp_directory_path() / ("upkeep-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string() + "/";
    fs::remove_all(root);
    program = root + "prog/";
    a = root + "a/";
    b = root + "b/";
    for (const auto& f : {program, a, b}) fs::create_directories(f);
    // Only folder a gets the fixture; b starts with no tables, and the transfer tests fill it.
    build(a);
    // Every test shares this one object, built on the program folder with the same "00" used by
    // the fixture databases.
    ops = std::make_unique<WholeDeclarations>(reporter, Place{program, "00"});
  }
  void TearDown() override { fs::remove_all(root); }

  // ANA with rows in several tables and a rural annex; CAIO beside her.
  void build(const std::string& folder) {
    // Each of the 20 tables is opened with the second argument true, and the helper stops on the
    // first failure. rows_of later reads all 20 files, so all must exist.
    storage::Database db(reporter, {program, folder, "00"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
    add(db, 9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}, {"TEMRURAL", std::string("S")},
                {"ATV_BRASIL", std::string("S")}});
    add(db, 1, {{"CPF", kAna}});
    add(db, 2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(60000)}});
    add(db, 3, {{"CPF", kAna}, {"NOMEDEPEN", std::string("BIA")}});
    add(db, 15, {{"CPF", kAna}, {"ATV_BRASIL", std::string("S")}});
    add(db, 16, {{"CPF", kAna}, {"ATV_BRASIL", std::string("S")}});
    add(db, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    add(db, 2, {{"CPF", kCaio}, {"I1_1", std::string("J")}, {"I1_4", Decimal(30000)}});
  }
  // An ASSERT failing here returns only from this helper, not from the calling test. The area is
  // unlocked after each added record.
  static void add(storage::Database& db, int area, const storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
    db.area(area).unlock();
  }
  // Finds the contributor's identification row in table 9 by exact CPF seek and overwrites one
  // field there. The tests use NUSUAT to mark a declaration as open at a terminal.
  void set_identification(const std::string& folder, const std::string& cpf, const std::string& field,
                          const std::string& value) {
    storage::Database db(reporter, {program, folder, "00"});
    ASSERT_TRUE(db.ABERTURA(9, true));
    ASSERT_TRUE(db.area(9).seek(cpf, storage::Seek::Exact));
    db.area(9).set(field, value);
  }

  storage::QuietReporter reporter;
  std::string root, program, a, b;
  std::unique_ptr<WholeDeclarations> ops;
};

// Deleting must only flag the rows, keeping their bytes and CPF, so recovery can restore exactly
// the same rows.
TEST_F(WholeDeclarationsTest, DeletedDeclarationComesBackByteForByteAndOthersAreUntouched) {
  const Rows ana = rows_of(a, kAna), caio = rows_of(a, kCaio);
  ASSERT_TRUE(ops->delete_declarations(a, {kAna}).all_done());
  EXPECT_TRUE(rows_of(a, kAna).empty());
  EXPECT_EQ(rows_of(a, kAna, true), ana);  // deleted, CPF kept: recoverable
  EXPECT_EQ(rows_of(a, kCaio), caio);

  const auto deleted = ops->deleted_declarations(a);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].cpf, kAna);
  EXPECT_TRUE(deleted[0].recoverable);
  ASSERT_TRUE(ops->recover(a, {kAna}).all_done());
  EXPECT_EQ(rows_of(a, kAna), ana);
  EXPECT_TRUE(rows_of(a, kAna, true).empty());
  EXPECT_EQ(rows_of(a, kCaio), caio);
}

// After the deletion, ANA is added live again in tables 9 and 1. The deleted listing then marks
// the old declaration unrecoverable, and recovery is refused with nothing touched. The final check
// compares only live rows, so it shows the second deletion is the one recovered.
TEST_F(WholeDeclarationsTest, RecoveryNeverMakesTwoDeclarationsOfOneCpf) {
  ASSERT_TRUE(ops->delete_declarations(a, {kAna}).all_done());
  // ANA typed again, then the recovery asked for the old one: refused, nothing changes.
  {
    storage::Database db(reporter, {program, a, "00"});
    ASSERT_TRUE(db.ABERTURA(9) && db.ABERTURA(1));
    add(db, 9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA NOVA")}});
    add(db, 1, {{"CPF", kAna}});
  }
  const Rows live = rows_of(a, kAna), deleted = rows_of(a, kAna, true);
  EXPECT_FALSE(ops->deleted_declarations(a).at(0).recoverable);
  const OperationResult r = ops->recover(a, {kAna});
  ASSERT_EQ(r.declarations.size(), 1u);
  EXPECT_EQ(r.declarations[0].outcome, Outcome::Refused);
  EXPECT_EQ(rows_of(a, kAna), live);
  EXPECT_EQ(rows_of(a, kAna, true), deleted);
  // Deleted again, the new one is what comes back: the older deletion was given up.
  ASSERT_TRUE(ops->delete_declarations(a, {kAna}).all_done());
  ASSERT_TRUE(ops->recover(a, {kAna}).all_done());
  EXPECT_EQ(rows_of(a, kAna), live);
}

// The third argument true limits the deletion to the rural annex. Tables 1 to 3 keep her rows byte
// for byte, and tables 15 to 19 lose theirs. The identification row is kept, with TEMRURAL set to
// N and ATV_BRASIL blanked.
TEST_F(WholeDeclarationsTest, RuralAnnexAloneGoesAndTheIdentificationSaysSo) {
  const Rows before = rows_of(a, kAna);
  ASSERT_TRUE(ops->delete_declarations(a, {kAna}, true).all_done());
  const Rows after = rows_of(a, kAna);
  for (int n : {1, 2, 3}) EXPECT_EQ(after.at(n), before.at(n)) << n;
  for (int n = 15; n <= 19; ++n) EXPECT_EQ(after.count(n), 0u) << n;
  const auto t = testing::read_raw_dbf(table_file(a, 9));
  for (size_t i = 0; i < t.records.size(); ++i)
    if (t.live(i) && t.field(i, "CPF") == kAna) {
      EXPECT_EQ(t.field(i, "TEMRURAL"), "N");
      EXPECT_EQ(t.field(i, "ATV_BRASIL"), " ");
    }
  // Nothing of the annex is left to a later recovery.
  EXPECT_TRUE(rows_of(a, kAna, true).empty());
}

// Each refusal is checked against ANA's unchanged rows before the next case runs. A partial change
// would therefore show in the case that caused it.
TEST_F(WholeDeclarationsTest, ChangedCpfTakesEveryRowAndRefusalsChangeNothing) {
  const Rows ana = rows_of(a, kAna), caio = rows_of(a, kCaio);
  // The reasons arrive in CP850 and are compared after conversion to UTF-8. The first one keeps
  // its two spaces.
  struct Case {
    std::string from, to, reason;
  } refused[] = {
      {kAna, kCaio, "CPF novo já  existente. Não é possível a troca"},
      {kAna, "11144477736", "CPF novo inválido"},
      {"22233344405", kNew, "CPF original não encontrado. Confira o número digitado"},
  };
  for (const auto& c : refused) {
    const OperationResult r = ops->change_cpf(a, c.from, c.to);
    ASSERT_EQ(r.declarations.size(), 1u);
    EXPECT_EQ(r.declarations[0].outcome, Outcome::Refused);
    EXPECT_EQ(core::cp850::to_utf8(r.declarations[0].reason), c.reason);
    EXPECT_EQ(rows_of(a, kAna), ana);
  }
  ASSERT_TRUE(ops->change_cpf(a, kAna, kNew).all_done());
  EXPECT_TRUE(rows_of(a, kAna).empty());
  Rows moved = rows_of(a, kNew);
  for (auto& [n, rows] : moved)
    for (auto& row : rows) row.replace(0, 11, kAna);
  EXPECT_EQ(moved, ana);
  EXPECT_EQ(rows_of(a, kCaio), caio);
}

// A move must leave no deleted copy in the origin. The way back shows the rule on existing
// declarations: the first copy into a succeeds because a no longer has her, the repeat is refused,
// and only overwrite lets it through.
TEST_F(WholeDeclarationsTest, MoveLeavesTheDeclarationWholeInTheDestinationAlone) {
  const Rows ana = rows_of(a, kAna), caio = rows_of(a, kCaio);
  ASSERT_TRUE(ops->transfer(a, b, {kAna}, {.move = true}).all_done());
  EXPECT_EQ(rows_of(b, kAna), ana);
  EXPECT_TRUE(rows_of(a, kAna).empty());
  EXPECT_TRUE(rows_of(a, kAna, true).empty());  // no second copy to recover in the origin
  EXPECT_EQ(rows_of(a, kCaio), caio);
  // Back again: the destination already has it now, so only with overwrite.
  ASSERT_TRUE(ops->transfer(b, a, {kAna}, {}).all_done());
  EXPECT_EQ(ops->transfer(b, a, {kAna}, {}).declarations.at(0).outcome, Outcome::Refused);
  ASSERT_TRUE(ops->transfer(b, a, {kAna}, {.overwrite = true}).all_done());
  EXPECT_EQ(rows_of(a, kAna), ana);
  EXPECT_EQ(rows_of(b, kAna), ana);
}

// "b/../a" names folder a, so the comparison must be on the resolved folder and not on the
// spelling.
TEST_F(WholeDeclarationsTest, OneFolderSpelledTwoWaysIsRefused) {
  const OperationResult r = ops->transfer(a, root + "b/../a", {kAna}, {});
  EXPECT_EQ(core::cp850::to_utf8(r.refused), "ATENÇÃO! As Pastas não podem ser iguais");
  EXPECT_FALSE(r.all_done());
}

// All three calls are made before the loop. Each must answer with the terminal reason, and
// afterwards neither folder may differ.
TEST_F(WholeDeclarationsTest, DeclarationOpenAtATerminalIsNeverChanged) {
  set_identification(a, kAna, "NUSUAT", "07");
  const Rows ana = rows_of(a, kAna);
  for (const OperationResult& r : {ops->delete_declarations(a, {kAna}), ops->transfer(a, b, {kAna}, {.move = true}),
                                   ops->change_cpf(a, kAna, kNew)}) {
    ASSERT_EQ(r.declarations.size(), 1u);
    EXPECT_EQ(core::cp850::to_utf8(r.declarations[0].reason),
              "A declaração desse contribuinte está ou ficou aberta no terminal 07");
  }
  EXPECT_EQ(rows_of(a, kAna), ana);
  EXPECT_TRUE(rows_of(b, kAna).empty());
}

// The note names folders a and b and lists only ANA. Until it is completed, FolderNotes reports
// its file name in both folders for her, and nothing for CAIO.
TEST_F(WholeDeclarationsTest, NoteLeftByACrashIsCompletedAndItsClientsRefusedUntilThen) {
  const Rows ana = rows_of(a, kAna);
  // A move cut short after its note: nothing was changed yet.
  write_operation_note({Operation::Transfer, "03", {a, b}, true, 1, {kAna}});
  EXPECT_EQ(declaration::FolderNotes().naming(a, kAna), "MANUT03.TXT");
  EXPECT_EQ(declaration::FolderNotes().naming(b, kAna), "MANUT03.TXT");
  EXPECT_EQ(declaration::FolderNotes().naming(a, kCaio), "");
  // Completed from the destination's side: both notes gone, the move whole.
  EXPECT_TRUE(ops->complete_pending(b).empty());
  EXPECT_TRUE(operation_notes_in(a).empty());
  EXPECT_TRUE(operation_notes_in(b).empty());
  EXPECT_EQ(rows_of(b, kAna), ana);
  EXPECT_TRUE(rows_of(a, kAna).empty());
  // A transfer whose other folder is gone cannot be completed: its clients stay refused.
  fs::create_directories(root + "gone/");
  write_operation_note({Operation::Transfer, "04", {b, root + "gone/"}, false, 1, {kCaio}});
  fs::remove_all(root + "gone/");
  EXPECT_EQ(ops->complete_pending(b).size(), 1u);
  EXPECT_EQ(declaration::FolderNotes().naming(b, kCaio), "MANUT04.TXT");
  // ANA is not listed in note 04, yet the delete is refused as a whole. The note is removed by
  // hand so the next step runs clear.
  EXPECT_TRUE(refused_whole(ops->delete_declarations(b, {kAna})));
  fs::remove(b + "MANUT04.TXT");
  // A completed phase done again changes nothing.
  write_operation_note({Operation::Transfer, "03", {a, b}, true, 2, {kAna}});
  EXPECT_TRUE(ops->complete_pending(a).empty());
  EXPECT_EQ(rows_of(b, kAna), ana);
}


// Each pass removes table 2's index file first, so reindex must build it from nothing. Deleted
// rows survive the pass without packing and are gone after the packed one. Only then does the
// deleted listing empty and recovery refuse.
TEST_F(WholeDeclarationsTest, ReindexKeepsDeletedDeclarationsUnlessAskedToPack) {
  const Rows caio = rows_of(a, kCaio);
  ASSERT_TRUE(ops->delete_declarations(a, {kAna}).all_done());
  for (bool pack : {false, true}) {
    // Index files gone or not, every one is made anew.
    fs::remove(a + "IMP0216.CDX");
    const auto tables = ops->reindex(a, pack);
    EXPECT_EQ(tables.size(), 20u);
    // Each table's result reuses the declaration result fields, so cpf and reason are printed to
    // name a failing table.
    for (const auto& t : tables) EXPECT_EQ(t.outcome, Outcome::Done) << t.cpf << " " << t.reason;
    EXPECT_EQ(rows_of(a, kAna, true).empty(), pack);
  }
  EXPECT_TRUE(ops->deleted_declarations(a).empty());
  EXPECT_EQ(ops->recover(a, {kAna}).declarations.at(0).outcome, Outcome::Refused);
  EXPECT_EQ(rows_of(a, kCaio), caio);
}

// The identification's word on the rural annex, in a folder: "TEMRURAL ATV_BRASIL".
std::string rural_word(const std::string& folder, const std::string& cpf) {
  // The answer joins TEMRURAL and ATV_BRASIL from the first live identification row of the CPF,
  // for example "SS" or "N ". It returns "none" when no such row exists.
  const auto t = testing::read_raw_dbf(table_file(folder, 9));
  for (size_t i = 0; i < t.records.size(); ++i)
    if (t.live(i) && t.field(i, "CPF") == cpf) return t.field(i, "TEMRURAL") + t.field(i, "ATV_BRASIL");
  return "none";
}

// Keeps only which tables hold rows, so a case can state where a declaration lives without its
// bytes.
std::set<int> tables_in(const Rows& rows) {
  std::set<int> out;
  for (const auto& [n, r] : rows) out.insert(n);
  return out;
}

// Each case rebuilds both folders, and ANA gains a row in table 20. An income-tax range carries
// tables 1 to 3, 9 and 20, and a rural-annex range carries 9, 15 and 16. With overwrite, b first
// holds her own rows in tables 9, 2 and 15, with ATV_BRASIL E. For example, income tax over hers
// keeps b's table 15 and its E, giving "SE".
TEST_F(WholeDeclarationsTest, IncomeTaxOrRuralAnnexAloneCarriesItsTablesAndTheIdentificationSaysWhatIsThere) {
  struct Case {
    const char* name;
    TransferOptions options;
    bool ana_in_b;            // the destination has a declaration of ANA already (income, her own rural annex)
    std::set<int> in_b;       // ANA's tables in the destination afterwards
    std::set<int> left_in_a;  // ANA's tables left in the origin
    std::string word_b, word_a;  // TEMRURAL + ATV_BRASIL
  } cases[] = {
      {"income tax copied", {.range = TransferRange::IncomeTax}, false, {1, 2, 3, 9, 20}, {1, 2, 3, 9, 15, 16, 20}, "N ", "SS"},
      {"rural annex copied", {.range = TransferRange::RuralAnnex}, false, {9, 15, 16}, {1, 2, 3, 9, 15, 16, 20}, "SS", "SS"},
      {"income tax moved", {.move = true, .range = TransferRange::IncomeTax}, false, {1, 2, 3, 9, 20}, {9, 15, 16}, "N ", "SS"},
      {"rural annex moved", {.move = true, .range = TransferRange::RuralAnnex}, false, {9, 15, 16}, {1, 2, 3, 9, 20}, "SS", "N "},
      {"income tax over hers", {.overwrite = true, .range = TransferRange::IncomeTax}, true, {1, 2, 3, 9, 15, 20}, {1, 2, 3, 9, 15, 16, 20}, "SE", "SS"},
      {"rural annex over hers", {.overwrite = true, .range = TransferRange::RuralAnnex}, true, {2, 9, 15, 16}, {1, 2, 3, 9, 15, 16, 20}, "SS", "SS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : {a, b}) {
      fs::remove_all(f);
      fs::create_directories(f);
    }
    build(a);
    {
      storage::Database db(reporter, {program, a, "00"});
      ASSERT_TRUE(db.ABERTURA(20));
      add(db, 20, {{"CPF", kAna}, {"NOMEDEPEN", std::string("BIA")}});
    }
    storage::Database db(reporter, {program, b, "00"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
    if (c.ana_in_b) {
      add(db, 9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA DE B")}, {"TEMRURAL", std::string("S")},
                  {"ATV_BRASIL", std::string("E")}});
      add(db, 2, {{"CPF", kAna}, {"I1_1", std::string("L")}, {"I1_4", Decimal(5)}});
      add(db, 15, {{"CPF", kAna}, {"ATV_BRASIL", std::string("E")}});
    }
    // The tables in b are closed here so the transfer can open them, even though db itself lives
    // to the end of the iteration.
    db.close_all();
    const Rows ana = rows_of(a, kAna), caio = rows_of(a, kCaio), ana_b = rows_of(b, kAna);
    ASSERT_TRUE(ops->transfer(a, b, {kAna}, c.options).all_done());
    const Rows in_b = rows_of(b, kAna), in_a = rows_of(a, kAna);
    EXPECT_EQ(tables_in(in_b), c.in_b);
    EXPECT_EQ(tables_in(in_a), c.left_in_a);
    EXPECT_EQ(rural_word(b, kAna), c.word_b);
    EXPECT_EQ(rural_word(a, kAna), c.word_a);
    // A table carried holds the origin's rows alone; one not carried keeps the destination's.
    const bool income_tax = c.options.range == TransferRange::IncomeTax;
    for (int n : c.in_b) {
      if (n == 9) continue;
      // A table is carried when its place inside or outside 15 to 19 disagrees with the income-tax
      // flag. For example, table 2 under IncomeTax gives false != true, so it is carried and must
      // hold the origin's rows. Table 15 under IncomeTax gives true != true, so it keeps b's rows.
      const bool carried = (n >= 15 && n <= 19) != income_tax;
      EXPECT_EQ(in_b.at(n), carried ? ana.at(n) : ana_b.at(n)) << n;
    }
    for (int n : c.left_in_a)
      if (n != 9) EXPECT_EQ(in_a.at(n), ana.at(n)) << n;
    EXPECT_EQ(rows_of(a, kCaio), caio);
    // A transfer that finished must leave no note in either folder.
    EXPECT_TRUE(operation_notes_in(a).empty() && operation_notes_in(b).empty());
  }
  // The destination's own identification stays hers when only the rural annex comes.
  EXPECT_EQ(testing::read_raw_dbf(table_file(b, 9)).field(0, "NOMECONTR").substr(0, 8), "ANA DE B");
}

// CAIO's identification never had TEMRURAL set, so a rural-annex move must be refused with both
// folders unchanged.
TEST_F(WholeDeclarationsTest, RuralAnnexAloneOfADeclarationWithoutOneIsRefused) {
  const Rows caio = rows_of(a, kCaio);
  const OperationResult r = ops->transfer(a, b, {kCaio}, {.move = true, .range = TransferRange::RuralAnnex});
  ASSERT_EQ(r.declarations.size(), 1u);
  EXPECT_EQ(core::cp850::to_utf8(r.declarations[0].reason), "O contribuinte não tem Atividade Rural");
  EXPECT_EQ(rows_of(a, kCaio), caio);
  EXPECT_TRUE(rows_of(b, kCaio).empty());
}

// The range written into the note must read back from b's copy. Completion must then carry only 9,
// 15 and 16, leaving table 2 in a and removing 15 from it.
TEST_F(WholeDeclarationsTest, NoteOfAPartialMoveSaysItsRangeAndIsCompletedWithIt) {
  const Rows ana = rows_of(a, kAna);
  OperationNote note{Operation::Transfer, "03", {a, b}, true, 1, {kAna}};
  note.range = TransferRange::RuralAnnex;
  write_operation_note(note);
  EXPECT_EQ(read_operation_note(operation_note_path(b, "03"))->range, TransferRange::RuralAnnex);
  EXPECT_TRUE(ops->complete_pending(b).empty());
  EXPECT_EQ(tables_in(rows_of(b, kAna)), (std::set<int>{9, 15, 16}));
  EXPECT_EQ(rows_of(a, kAna).at(2), ana.at(2));
  EXPECT_EQ(rows_of(a, kAna).count(15), 0u);
}

}  // namespace
}  // namespace vormel::upkeep
