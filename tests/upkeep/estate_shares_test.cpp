// An estate's shares given to its heirs: the items each heir receives (numbered after his
// own, valued by his percentage), his inheritance income, an heir in another folder or
// made anew, a second copy that never gives twice, the refusals that change nothing, and
// a kill at every write leaving every folder as before or as after once completed.
#include "upkeep/estate_shares.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "../support/raw_dbf.h"
#include "core/cp850.h"
#include "core/text.h"
#include "storage/database.h"
#include "storage/file.h"
#include "upkeep/whole_declarations.h"

namespace vormel::upkeep {
namespace {

namespace fs = std::filesystem;
using core::Decimal;

// The estate, its heirs (CAIO in its folder with 3 items, DORA in another folder, EDU
// nowhere) and a client who is no heir.
const std::string kEstate = "11144477735", kCaio = "00000000191", kDora = "39053344705", kEdu = "52998224725",
                  kOther = "22233344405";

// Pads the table number to two digits, so table 4 of folder "x/" is "x/IMP0416.DBF".
std::string table_file(const std::string& folder, int n) {
  return folder + "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF";
}

// The live rows of a CPF in table n: the values of `fields`, joined by "|".
std::vector<std::string> rows(const std::string& folder, int n, const std::string& cpf,
                              const std::vector<std::string>& fields) {
  std::vector<std::string> out;
  // Reads the table's bytes straight from disk, so the checks see what was written and not what
  // the storage layer reports; deleted records and other CPFs are skipped.
  const auto t = testing::read_raw_dbf(table_file(folder, n));
  for (size_t i = 0; i < t.records.size(); ++i) {
    if (!t.live(i) || t.field(i, "CPF") != cpf) continue;
    std::string line;
    // Each field is converted from cp850 and trimmed before joining, so an empty field leaves
    // nothing between two bars, as in "10|1||7.00|||".
    for (const auto& f : fields) line += (line.empty() ? "" : "|") + core::trim(core::cp850::to_utf8(t.field(i, f)));
    out.push_back(line);
  }
  return out;
}

// Every live record of every table of the folders, as bytes: the whole state.
using State = std::map<std::string, std::multiset<std::string>>;
// Keys join folder and table number, and each value is a multiset of whole records, so record
// order does not matter but a record written twice counts twice.
State state_of(const std::vector<std::string>& folders) {
  State out;
  for (const auto& f : folders)
    for (int n = 1; n <= 20; ++n) {
      const auto t = testing::read_raw_dbf(table_file(f, n));
      for (size_t i = 0; i < t.records.size(); ++i)
        if (t.live(i)) out[f + std::to_string(n)].insert(t.records[i]);
    }
  return out;
}

class EstateSharesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id and test name, so two tests or two runs never share one.
    root = (fs::temp_directory_path() / ("estate-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string() + "/";
    // Clears anything left by an earlier run with the same pid and test name before building.
    fs::remove_all(root);
    program = root + "prog/";
    a = root + "a/";
    b = root + "b/";
    for (const auto& f : {program, a, b}) fs::create_directories(f);
    // The folders are filled before the operations object exists, so it starts from a complete set
    // of tables.
    build();
    ops = std::make_unique<WholeDeclarations>(reporter, Place{program, "00"});
  }
  void TearDown() override { fs::remove_all(root); }

  void build() {
    storage::Database db(reporter, {program, a, "00"});
    // All 20 tables are created in the estate's folder; the second database repeats this for
    // folder b.
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
    add(db, 9, {{"CPF", kEstate}, {"NOMECONTR", std::string("ESPOLIO DE ZECA")}});
    add(db, 1, {{"CPF", kEstate}, {"DECFINAL", std::string("S")}});
    // The estate's rows keep each heir's CPF with dots and dash, while the constants above hold
    // bare digits.
    const std::pair<const char*, std::string> heirs[] = {{"CAIO", "000.000.001-91"}, {"DORA", "390.533.447-05"},
                                                         {"EDU", "529.982.247-25"}};
    for (const auto& [name, document] : heirs)
      add(db, 3, {{"CPF", kEstate}, {"NOMEDEPEN", std::string(name)}, {"CODIDEPEN", Decimal(100)},
                  {"CPFHERDE", document}});
    // The house: 50% CAIO, 30% DORA, 20% EDU. The car: CAIO alone (DORA 0%).
    auto share = [&](int ref, int heir, const char* asset, Decimal value, Decimal percent, int code) {
      add(db, 20, {{"CPF", kEstate}, {"REFEREN", Decimal(ref)}, {"NOMEDEPEN", std::string(heirs[heir].first)},
                   {"CPFHERDE", heirs[heir].second}, {"PERCENT", percent}, {"VALORBEM", value},
                   {"DESCRBEM", std::string(asset)}, {"CODIGBEM", Decimal(code)}, {"I7_7", std::string("N")},
                   {"I7_8", std::string("105")}});
    };
    share(1, 0, "CASA NA RUA A", Decimal(100000), Decimal(50), 11);
    share(1, 1, "CASA NA RUA A", Decimal(100000), Decimal(30), 11);
    share(1, 2, "CASA NA RUA A", Decimal(100000), Decimal(20), 11);
    // The car's 1000.01 goes wholly to CAIO; DORA's 0% row must give her nothing.
    share(2, 0, "CARRO", *Decimal::parse("1000.01"), Decimal(100), 21);
    share(2, 1, "CARRO", *Decimal::parse("1000.01"), Decimal(0), 21);
    add(db, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    // CAIO's own items are numbered 10/1, 20/2, 30/3, so his inherited items are expected to
    // continue at 40/4 and 50/5.
    for (int i = 1; i <= 3; ++i)
      add(db, 4, {{"CPF", kCaio}, {"I7_0", Decimal(10 * i)}, {"I7_1", Decimal(i)}, {"I7_4", Decimal(7)}});
    // A client who is no heir, whose items must stay as they were.
    add(db, 9, {{"CPF", kOther}, {"NOMECONTR", std::string("OUTRO")}});
    add(db, 4, {{"CPF", kOther}, {"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}});
    storage::Database other(reporter, {program, b, "00"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(other.ABERTURA(n, true));
    add(other, 9, {{"CPF", kDora}, {"NOMECONTR", std::string("DORA")}});
  }
  // An ASSERT failing here returns only from this helper, not from the test that called it.
  static void add(storage::Database& db, int area, const storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
    db.area(area).unlock();
  }
  // Changes the first record of table n found for that CPF; the database closes when this returns.
  void set(const std::string& folder, int n, const std::string& cpf, const std::string& field, const core::Value& v) {
    storage::Database db(reporter, {program, folder, "00"});
    ASSERT_TRUE(db.ABERTURA(n, true));
    ASSERT_TRUE(db.area(n).seek(cpf, storage::Seek::Exact));
    db.area(n).set(field, v);
  }
  // EDU is given no folder, so he is found nowhere and must be made in the estate's folder.
  std::vector<HeirPlace> heirs() const { return {{kCaio, a}, {kDora, b}, {kEdu, ""}}; }

  storage::QuietReporter reporter;
  std::string root, program, a, b;
  std::unique_ptr<WholeDeclarations> ops;
};

TEST_F(EstateSharesTest, EachHeirReceivesHisSharesAsItemsAfterHisOwnAndTheirSumAsInheritance) {
  // Taken before the copy, to show afterwards that the bystander's items were left alone.
  const auto other = rows(a, 4, kOther, {"I7_0", "I7_1"});
  const OperationResult r = ops->copy_estate_shares(a, kEstate, heirs(), false);
  // With no declaration to report, the refusal of the whole operation is shown instead.
  ASSERT_TRUE(r.all_done()) << (r.declarations.empty() ? r.refused : r.declarations[0].reason);
  const std::string from = ". Havido de heranca de ESPOLIO DE ZECA 111.444.777-35";
  const std::vector<std::string> item{"I7_0", "I7_1", "I7_2", "I7_4", "I7_5", "I7_7", "I7_8"};
  // House share 100000 × 50% = 50000.00; car 1000.01 × 100% = 1000.01.
  EXPECT_EQ(rows(a, 4, kCaio, item),
            (std::vector<std::string>{"10|1||7.00|||", "20|2||7.00|||", "30|3||7.00|||",
                                      "40|4|50.00% CASA NA RUA A" + from + "|50000.00|11|N|105",
                                      "50|5|100.00% CARRO" + from + "|1000.01|21|N|105"}));
  const std::vector<std::string> income{"I1_1", "I1_2", "I1_3", "I1_23"};
  // The inheritance income is the sum of CAIO's shares: 50000.00 + 1000.01 = 51000.01.
  EXPECT_EQ(rows(a, 2, kCaio, income), (std::vector<std::string>{"J|ESPOLIO DE ZECA|111.444.777-35|51000.01"}));
  // In her own folder, and nothing for a share of 0%.
  EXPECT_EQ(rows(b, 4, kDora, {"I7_1", "I7_2", "I7_4"}),
            (std::vector<std::string>{"1|30.00% CASA NA RUA A" + from + "|30000.00"}));
  EXPECT_EQ(rows(b, 2, kDora, {"I1_23"}), (std::vector<std::string>{"30000.00"}));
  // Found nowhere: made in the estate's folder, as a new declaration starts.
  EXPECT_EQ(rows(a, 9, kEdu, {"NOMECONTR", "ESTATUS", "EBRASIL", "TEMRURAL"}), (std::vector<std::string>{"EDU|2|S|N"}));
  EXPECT_EQ(rows(a, 1, kEdu, {"CAL_AUTO"}), (std::vector<std::string>{"1"}));
  // EDU has no items of his own, so his share starts at 10/1: 100000 × 20% = 20000.00.
  EXPECT_EQ(rows(a, 4, kEdu, {"I7_0", "I7_1", "I7_4"}), (std::vector<std::string>{"10|1|20000.00"}));
  EXPECT_EQ(rows(a, 4, kOther, {"I7_0", "I7_1"}), other);
  // A finished copy leaves no operation note in either folder.
  EXPECT_TRUE(operation_notes_in(a).empty() && operation_notes_in(b).empty());
}

TEST_F(EstateSharesTest, CopiedAgainTheSharesReplaceTheEarlierCopyOrAreRefusedNeverGivenTwice) {
  ASSERT_TRUE(ops->copy_estate_shares(a, kEstate, heirs(), false).all_done());
  const State once = state_of({a, b});
  // Copying a second time replaces the first copy, so the state is byte for byte what one copy
  // left.
  ASSERT_TRUE(ops->copy_estate_shares(a, kEstate, heirs(), false).all_done());
  EXPECT_EQ(state_of({a, b}), once);
  // Asked to keep what is there, every one of the three heirs is refused because he already holds
  // this estate's items.
  const OperationResult kept = ops->copy_estate_shares(a, kEstate, heirs(), true);
  ASSERT_EQ(kept.declarations.size(), 3u);
  for (const auto& d : kept.declarations)
    EXPECT_EQ(core::cp850::to_utf8(d.reason), "O herdeiro já tem os bens desse espólio") << d.cpf;
  EXPECT_EQ(state_of({a, b}), once);
}

TEST_F(EstateSharesTest, RefusalsChangeNothing) {
  const State before = state_of({a, b});
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string cpf, reason;
  } cases[] = {
      {"an heir open at a terminal", [&] { set(b, 9, kDora, "NUSUAT", std::string("07")); }, kDora,
       "A declaração desse contribuinte está ou ficou aberta no terminal 07"},
      {"shares above 100%", [&] { set(a, 20, kEstate, "PERCENT", Decimal(90)); }, kCaio,
       "As partes do bem 1 somam 140.00%, mais que 100%"},
      {"no final declaration", [&] { set(a, 1, kEstate, "DECFINAL", std::string("N")); }, kCaio,
       "CPF Origem não e uma declaracao final de espolio."},
  };
  // Each case rebuilds both folders, so one case's change never reaches the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : {a, b}) {
      fs::remove_all(f);
      fs::create_directories(f);
    }
    build();
    c.make();
    // Taken after the case's change, so the comparison measures only what the copy did.
    const State made = state_of({a, b});
    const OperationResult r = ops->copy_estate_shares(a, kEstate, {{kCaio, a}, {kDora, b}}, false);
    for (const auto& d : r.declarations)
      if (d.cpf == c.cpf) EXPECT_EQ(core::cp850::to_utf8(d.reason), c.reason);
    // A refusal for DORA alone still lets CAIO's shares go, and gives her no items; the other
    // refusals stop the copy and change nothing.
    if (c.cpf == kDora) {
      EXPECT_TRUE(r.declarations.at(0).outcome == Outcome::Done);  // CAIO's shares went
      EXPECT_EQ(rows(b, 4, kDora, {"I7_1"}).size(), 0u);
    } else {
      EXPECT_EQ(state_of({a, b}), made);
    }
  }
  // An heir named in a folder that does not hold him is refused; one given no CPF too.
  for (const auto& f : {a, b}) {
    fs::remove_all(f);
    fs::create_directories(f);
  }
  build();
  // DORA is named in folder a, which does not hold her; the second heir's document has a slash and
  // no folder.
  const OperationResult r = ops->copy_estate_shares(a, kEstate, {{kDora, a}, {"12.345.678/0001-95", ""}}, false);
  ASSERT_EQ(r.declarations.size(), 2u);
  EXPECT_EQ(core::cp850::to_utf8(r.declarations[0].reason), "CPF não encontrado na pasta");
  EXPECT_EQ(core::cp850::to_utf8(r.declarations[1].reason), "CPF do herdeiro inválido");
  // The rebuilt folders match the first build, so the refusals are shown to have written nothing.
  EXPECT_EQ(state_of({a, b}), before);
}

TEST_F(EstateSharesTest, ADescriptionTooLongIsShortenedButAlwaysSaysWhereItCameFrom) {
  const std::string tail = ". Havido de heranca de ESPOLIO 111.444.777-35";
  // The percentage is written with a leading space, " 50.00%", then the asset and the tail naming
  // the estate.
  EXPECT_EQ(inherited_description(Decimal(50), "CASA", "ESPOLIO", kEstate, 512), " 50.00% CASA" + tail);
  // 600 characters of asset text would overflow 512, so the text is cut while the percentage and
  // the tail are kept whole.
  const std::string cut = inherited_description(*Decimal::parse("33.33"), std::string(600, 'X'), "ESPOLIO", kEstate, 512);
  EXPECT_EQ(cut.size(), 512u);
  EXPECT_TRUE(cut.starts_with(" 33.33% XXX") && cut.ends_with(tail));
  // 1000.01 × 33.33% = 333.303333, shown as 333.30; 0.05 × 50% = 0.025, shown as 0.03.
  EXPECT_EQ(share_value(*Decimal::parse("1000.01"), *Decimal::parse("33.33")).to_string(2), "333.30");
  EXPECT_EQ(share_value(*Decimal::parse("0.05"), Decimal(50)).to_string(2), "0.03");
}

// Killed before each write, then completed as the next start does: every folder as before
// or as after, never between.
TEST_F(EstateSharesTest, KilledAtEveryWriteEveryFolderEndsAsBeforeOrAsAfter) {
  const std::string model = root + "model/";
  fs::create_directories(model);
  // A copy of both folders as built, restored before each attempt so every kill starts from the
  // same bytes.
  for (const char* f : {"a", "b"}) fs::copy(root + f, model + f, fs::copy_options::recursive);
  auto fresh = [&] {
    for (const char* f : {"a", "b"}) {
      fs::remove_all(root + f);
      fs::copy(model + f, root + f, fs::copy_options::recursive);
    }
  };
  const State before = state_of({a, b});
  // One uninterrupted copy gives the only state besides "before" that a completed run may end in.
  ASSERT_TRUE(ops->copy_estate_shares(a, kEstate, heirs(), false).all_done());
  const State after = state_of({a, b});
  long nth = 1;
  for (; nth < 400; ++nth) {
    SCOPED_TRACE("killed before write " + std::to_string(nth));
    fresh();
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child stops itself before its nth write; the parent's WUNTRACED wait sees the stop.
      storage::WriteFaults::stop_before_write(nth);
      storage::QuietReporter quiet;
      WholeDeclarations(quiet, Place{program, "00"}).copy_estate_shares(a, kEstate, heirs(), false);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);
    // If the child exits instead of stopping, the copy needed fewer than nth writes and every
    // crash point has been tried.
    const bool stopped = WIFSTOPPED(status);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (!stopped) break;
    // Completed from the heir's folder or from the estate's first, in turn (a crash between
    // the two notes, before any change, leaves the estate's alone).
    EXPECT_TRUE(ops->complete_pending(nth % 2 ? b : a).empty());
    EXPECT_TRUE(ops->complete_pending(nth % 2 ? a : b).empty());
    EXPECT_TRUE(operation_notes_in(a).empty() && operation_notes_in(b).empty());
    const State completed = state_of({a, b});
    // Whatever write the crash came before, completion must leave the folders wholly before or
    // wholly after the copy.
    EXPECT_TRUE(completed == before || completed == after);
  }
  // Fewer than 20 crash points would mean the stop before each write was not reached.
  EXPECT_GT(nth, 20) << "every write of the copy is a place to crash";
}

}  // namespace
}  // namespace vormel::upkeep
