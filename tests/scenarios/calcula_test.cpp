// The batch recomputation: a work folder built here, `vormel calcula` on it, its lines.
#include <gtest/gtest.h>

#include "../support/later_write.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"
#include "storage/dbf_table.h"
#include "storage/layout_text.h"

#include <filesystem>
#include <fstream>

namespace {

using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

// The text must parse: the optional result is dereferenced without a check.
Decimal D(const char* text) { return *Decimal::parse(text); }

// A row with its fields, written whole.
void add_row(Database& db, int area, const vormel::storage::WorkArea::FieldValues& fields) {
  // Rows go into whichever area is selected, so the area is selected first; ASSERT here only
  // leaves this helper.
  db.select(area);
  ASSERT_TRUE(db.ADD_REC(1, fields));
}

// Two clients: a complete declaration with a dependant and education, and a simplified
// one with tax withheld.
void build_folder(const std::string& folder) {
  QuietReporter reporter;
  // The same folder is passed twice and then "00"; a test that reopens the folder later builds its
  // Database the same way.
  Database db(reporter, {folder, folder, "00"});
  // Area 1 gets no row here; calcula --grava adds the summary row later.
  for (int n : {9, 1, 2, 3, 6}) ASSERT_TRUE(db.ABERTURA(n, true));
  auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) { add_row(db, area, fields); };
  // ANA's rows come first, so she is record 1 of IMP0916 and IMP0216 and CAIO record 2, which the
  // damage tests rely on.
  add(9, {{"CPF", std::string("11144477735")}, {"NOMECONTR", std::string("ANA")}, {"USAPADRAO", std::string("N")}});
  add(2, {{"CPF", std::string("11144477735")}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
          {"I1_4", D("60000")}, {"I1_6", D("6000")}});
  add(3, {{"CPF", std::string("11144477735")}, {"CODIDEPEN", D("21")}, {"NOMEDEPEN", std::string("BIA")}});
  add(6, {{"CPF", std::string("11144477735")}, {"I6_3", D("1")}, {"I6_4", D("4000")}});
  // CAIO uses USAPADRAO S with 500.00 in I1_5, the 500.00 that appears in I13_27 and I13_35 of
  // expected_simplified.
  add(9, {{"CPF", std::string("00000000191")}, {"NOMECONTR", std::string("CAIO")}, {"USAPADRAO", std::string("S")}});
  add(2, {{"CPF", std::string("00000000191")}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
          {"I1_4", D("30000")}, {"I1_5", D("500")}});
}

std::string expected_simplified() {
  std::string line = "CPF=00000000191 USAPADRAO=S";
  // values[0] is never read: the I13 figures are numbered from 1 to 38.
  const char* values[39] = {nullptr,   "30000.00", "0.00", "0.00", "0.00",   "0.00", "0.00", "0.00", "30000.00",
                            "0.00",     "0.00",     "0.00", "0.00", "0.00",   "0.00", "0.00", "0.00", "0.00",
                            "0.00",     "0.00",     "24000.00", "112.57", "0.00", "112.57", "0.00", "0.00",
                            "112.57",   "500.00",   "0.00", "0.00", "0.00",   "0.00", "0.00", "0.00", "0.00",
                            "500.00",   "0.00",     "0.00", "387.43"};
  // Numbers are zero-padded to two digits, giving I13_01 to I13_38 in that order.
  for (int n = 1; n <= 38; ++n)
    line += " I13_" + vormel::core::pad_left(std::to_string(n), 2, '0') + "=" + values[n];
  // The fields are compared as one whole line, so any change in order, spacing or set of fields
  // fails Calcula tests that use it.
  line += " IMPPGRE=-387.43 DESPADRAO=6000.00 QTD_QUOTA=0 COMPLETO_I13_20=30000.00 COMPLETO_I13_26=562.57"
          " COMPLETO_IMPPGRE=62.57 SIMPLES_I13_20=24000.00 SIMPLES_I13_26=112.57 SIMPLES_IMPPGRE=-387.43";
  for (const char* name : {"I3_04GCPVC", "I3_04UNICC", "I3_04REDUC", "I13_46", "I13_48", "ENTRADGP", "ISENTNAO",
                           "VALFUTUR", "CUSTOANO", "CUSTOANT", "I13_47", "LUCRRVA", "PREJRVA", "TRIB_BR", "NTRIB_BR",
                           "PREJU_BR", "TRIB_EX", "NTRIB_EX", "PREJU_EX", "PREJRUR", "AMORUR", "EMPRUR"})
    line += std::string(" ") + name + "=0.00";
  // I3_01 to I3_24, then I4_01 to I4_10, all zero for this client.
  for (int n = 1; n <= 24; ++n) line += " I3_" + vormel::core::pad_left(std::to_string(n), 2, '0') + "=0.00";
  for (int n = 1; n <= 10; ++n) line += " I4_" + vormel::core::pad_left(std::to_string(n), 2, '0') + "=0.00";
  return line;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Only text ending in a newline becomes a line: a last fragment without one is dropped; empty
  // lines are kept.
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    out.push_back(text.substr(start, at - start));
  return out;
}

TEST(Calcula, PrintsTheFiguresOfEveryDeclarationOfTheFolder) {
  // The folder path ends in a slash because the helpers join it with table names by plain
  // concatenation.
  const std::string folder = scenario::fresh_dir("calcula").string() + "/";
  build_folder(folder);
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder}, &out), 0) << out;
  auto lines = lines_of(out);
  ASSERT_EQ(lines.size(), 2u) << out;
  // CAIO's line comes first and must match whole; ANA's is checked by parts.
  EXPECT_EQ(lines[0], expected_simplified());
  const std::string& complete = lines[1];
  // Each part is bounded by spaces so a value cannot match as a prefix of a longer one.
  for (const char* part : {"CPF=11144477735 USAPADRAO=N ", " I13_08=60000.00 ", " I13_12=2275.08 ",
                           " I13_13=3561.50 ", " I13_20=48163.42 ", " I13_26=3302.74 ", " I13_36=3302.74 ",
                           " I13_37=412.84 ", " QTD_QUOTA=8 ", " DESPADRAO=0.00 ", " COMPLETO_I13_26=3302.74 ",
                           " SIMPLES_I13_20=48000.00 ", " SIMPLES_I13_26=3265.98 "})
    EXPECT_NE(complete.find(part), std::string::npos) << part << "\n" << complete;
}

TEST(Calcula, OneCpfStoredAndAnUnknownOneReported) {
  const std::string folder = scenario::fresh_dir("calcula-grava").string() + "/";
  build_folder(folder);
  std::string out;
  // The first CPF is punctuated and the second unknown; --grava stores only what was computed.
  int status = scenario::run_command(
      {VORMEL_BIN, "calcula", "--pasta", folder, "--cpf", "000.000.001-91", "--cpf", "99999999999", "--grava"}, &out);
  // The unknown CPF alone sets status 1: CAIO's line is still printed and stored.
  EXPECT_EQ(status, 1);  // the unknown CPF
  EXPECT_EQ(lines_of(out), std::vector<std::string>{expected_simplified()});

  QuietReporter reporter;
  // A fresh Database after the run reads what the program wrote, not anything cached by the test.
  Database db(reporter, {folder, folder, "00"});
  ASSERT_TRUE(db.ABERTURA(9));
  ASSERT_TRUE(db.area(9).seek(std::string("00000000191")));
  EXPECT_EQ(db.area(9).number("IMPPGRE"), D("-387.43"));
  EXPECT_EQ(db.area(9).number("I13_27"), D("500.00"));
  ASSERT_TRUE(db.ABERTURA(1));
  // Area 1 had no row for CAIO before the run.
  ASSERT_TRUE(db.area(1).seek(std::string("00000000191")));  // the summary row was added
  EXPECT_EQ(db.area(1).number("I13_38"), D("387.43"));
  EXPECT_EQ(db.area(1).number("DESPADRAO"), D("6000.00"));
  EXPECT_FALSE(db.area(1).seek(std::string("11144477735")));  // not asked for: untouched
}

TEST(Calcula, AgeExemptionOverTheLimitAndCumulativeIncomeTaxedByTheLaw) {
  // A retired holder over 65 with 30,000.00 of exempt portion over two sources (the limit
  // is 24,403.11, so 5,596.89 is taxable) and income received cumulatively over 12.5
  // months, imported without its tax.
  const std::string folder = scenario::fresh_dir("calcula-65").string() + "/";
  {
    QuietReporter reporter;
    Database db(reporter, {folder, folder, "00"});
    // Three income rows for one CPF: the exempt portion I1_17 is split over two sources of
    // 15,000.00 each.
    for (int n : {9, 1, 2, 3, 6}) ASSERT_TRUE(db.ABERTURA(n, true));
    auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) { add_row(db, area, fields); };
    const std::string cpf = "11144477735";
    add(9, {{"CPF", cpf}, {"NOMECONTR", std::string("DITO")}, {"USAPADRAO", std::string("N")},
            {"NASCIMENTO", vormel::core::STOD("19400510")}});
    add(2, {{"CPF", cpf}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_4", D("40000")},
            {"I1_17", D("15000")}});
    add(2, {{"CPF", cpf}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_17", D("15000")}});
    add(2, {{"CPF", cpf}, {"I1_1", std::string("A")}, {"I1_11", std::string("S")}, {"TIPOCR", std::string("N")},
            {"I1_4", D("56012.50")}, {"I1_6", D("5000")}, {"I1_12", D("1000")}, {"I1_21", D("12.5")},
            {"I1_36", std::string("06")}});
  }
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder, "--grava"}, &out), 0) << out;
  // Base 45,596.89: 10,259.30 − 7,534.02 = 2,725.28. RRA: 50,012.50 × 22.5% −
  // 636.13 × 12.5 = 3,301.18. Together 6,026.46.
  for (const char* part : {" I13_01=45596.89 ", " I13_08=45596.89 ", " I13_20=45596.89 ", " I13_21=2725.28 ",
                           " I13_25=3301.18 ", " I13_26=6026.46 "})
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  ASSERT_TRUE(db.ABERTURA(9));
  ASSERT_TRUE(db.area(9).seek(std::string("11144477735")));
  EXPECT_EQ(db.area(9).number("I13_44"), D("24403.11"));  // the exempt income: the limit
}

TEST(Calcula, CapitalGainAndStockMonthFromTheirTypedFields) {
  // A property bought in 1980 for 100,000.00 and sold in June 2015 for 500,000.00, and a
  // month of stock sales: March's result 8,000.00 after 5,000.00 of losses of earlier
  // years. Only typed fields are stored (as after an import): the computed ones are blank.
  const std::string folder = scenario::fresh_dir("calcula-gains").string() + "/";
  {
    QuietReporter reporter;
    Database db(reporter, {folder, folder, "00"});
    for (int n : {9, 1, 2, 7}) ASSERT_TRUE(db.ABERTURA(n, true));
    auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) { add_row(db, area, fields); };
    const std::string cpf = "11144477735";
    add(9, {{"CPF", cpf}, {"NOMECONTR", std::string("ANA")}, {"USAPADRAO", std::string("N")}});
    // Only typed fields of the property are given; everything derived is left blank for calcula to
    // fill.
    add(7, {{"CPF", cpf}, {"BEM_NRO", D("1")}, {"TIPO_BEM", D("1")}, {"VAL_ALI", D("500000")},
            {"CUS_ATUAL", D("100000")}, {"DATA_ADQ", vormel::core::STOD("19800510")},
            {"DATA_ALI", vormel::core::STOD("20150615")}, {"IMPPAGO", D("10835.67")}});
    // Two stock rows under different RVAR_NRO values, each with one month's amount.
    add(7, {{"CPF", cpf}, {"TIPO_BEM", D("4")}, {"DAY_TRADE", std::string("1")}, {"RVAR_NRO", D("15")},
            {"REC_MES01", D("5000")}});
    add(7, {{"CPF", cpf}, {"TIPO_BEM", D("4")}, {"DAY_TRADE", std::string("1")}, {"RVAR_NRO", D("1")},
            {"REC_MES03", D("8000")}});
  }
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder, "--grava"}, &out), 0) << out;
  // Gain 400,000.00; Lei 7.713 45% 180,000.00; FR1 (119 months) 112,039.97 and FR2 (115
  // months) 35,722.20 of the rest: 72,237.83 taxed, 10,835.67 paid, 61,402.16 on line 02.
  // Stocks: 5,000.00 of the earlier loss absorbed (exempt line 20), base 3,000.00.
  for (const char* part : {" I3_04REDUC=327762.17 ", " I13_46=10835.67 ", " ENTRADGP=500000.00 ",
                           " CUSTOANT=100000.00 ", " LUCRRVA=8000.00 ", " I3_04=327762.17 ", " I3_20=5000.00 ",
                           " I4_02=61402.16 ", " I4_03=3000.00 ", " I13_47=0.00 "})
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  ASSERT_TRUE(db.ABERTURA(1));
  ASSERT_TRUE(db.area(1).seek(std::string("11144477735")));
  EXPECT_EQ(db.area(1).number("I4_02"), D("61402.16"));
  // 327,762.17 in I3_04 plus the 5,000.00 in I3_20 gives the 332,762.17 stored in I13_44.
  EXPECT_EQ(db.area(1).number("I13_44"), D("332762.17"));
}

// The folder of build_folder with what a reader must cope with without writing: a
// dependant appended by another program (its order does not have it), an order file
// missing, one that is not ours, and tables the folder never made.
void make_folder_awkward(const std::string& folder) {
  namespace fs = std::filesystem;
  {
    // The table is opened directly, not through Database, so the appended row bypasses the
    // program's order files.
    auto dependants = vormel::storage::Table::open(folder + "IMP0316.DBF");
    std::string row = dependants->blank_record();
    dependants->put(*dependants->field("CPF"), row, std::string("00000000191"));
    dependants->put(*dependants->field("CODIDEPEN"), row, D("21"));
    dependants->put(*dependants->field("NOMEDEPEN"), row, std::string("DUDA"));
    // The append happens between lock_append and unlock_append.
    dependants->lock_append();
    dependants->append(row);
    dependants->unlock_append();
  }
  // IMP0216's order file is removed, so a reader of IMP0216 must manage without it.
  ASSERT_TRUE(fs::remove(folder + "IMP0216.CDX"));
  std::ofstream(folder + "IMP0616.CDX", std::ios::binary | std::ios::trunc) << "not an index of ours";
  // Confirms build_folder never made these tables, so the reader meets them absent.
  for (const char* absent : {"IMP0416.DBF", "IMP1016.DBF", "IMP1416.DBF", "IMP1516.DBF"})
    ASSERT_FALSE(fs::exists(folder + absent)) << absent;
}

TEST(Calcula, WithoutGravaNothingInTheFolderIsWritten) {
  namespace fs = std::filesystem;
  const std::string folder = scenario::fresh_dir("calcula-read-only").string() + "/";
  build_folder(folder);
  make_folder_awkward(folder);
  // The same folder copied and computed with --grava (which may write) gives the lines
  // the read-only run must give.
  const std::string copy = scenario::fresh_dir("calcula-writable").string() + "/";
  // The copy is computed with --grava, which may write; its output is the reference for the runs
  // that must not write.
  fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string expected;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", copy, "--grava"}, &expected), 0) << expected;
  ASSERT_EQ(lines_of(expected).size(), 2u) << expected;
  EXPECT_NE(expected.find("CPF=00000000191"), std::string::npos);

  const auto before = scenario::snapshot(folder);
  std::string out;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder}, &out), 0) << out;
  EXPECT_EQ(out, expected);
  // Without --grava not one byte of the folder may change, missing and foreign order files
  // included.
  EXPECT_EQ(scenario::snapshot(folder), before);

  // A folder the user may only read: the same lines, and the folder as it was.
  for (const auto& e : fs::directory_iterator(folder))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  auto as_user = scenario::restricted_user();
  if (as_user) {
    std::vector<std::string> argv = *as_user;
    for (const std::string& a : {std::string(VORMEL_BIN), std::string("calcula"), std::string("--pasta"), folder})
      argv.push_back(a);
    std::string read_only_out;
    EXPECT_EQ(scenario::run_command(argv, &read_only_out), 0) << read_only_out;
    EXPECT_EQ(read_only_out, expected);
    EXPECT_EQ(scenario::snapshot(folder), before);
  }
  // Owner permissions come back before the skip, so the folder can be removed either way.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  // The skip comes after the writable checks ran, so only the restricted-user part is missed.
  if (!as_user) GTEST_SKIP() << "no user without root's power over permissions to run the program as";
}

TEST(Calcula, AFolderWithoutDeclarationsIsAnError) {
  std::string out;
  // A missing folder and an empty one are both status 1; an unknown option is a usage error,
  // status 2.
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", "/nonexistent/folder"}, &out), 1);
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", scenario::fresh_dir("empty").string()}, &out), 1);
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--bogus"}, &out), 2);
  // Reads out as the three runs left it.
  EXPECT_TRUE(out.empty());
}

}  // namespace

TEST(Calcula, AValueThatIsNotANumberSkipsOnlyItsDeclaration) {
  const std::string folder = scenario::fresh_dir("calcula-bad").string() + "/";
  build_folder(folder);
  // ANA's income row (the first of IMP02) holds letters after its digits.
  scenario::overwrite_field(folder + "IMP0216.DBF", 1, "I1_4", "12AB;..,Z");
  std::string out, err;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder}, &out, &err), 1);
  // Status 1, yet CAIO's line is complete: the bad field costs only ANA's declaration.
  EXPECT_EQ(lines_of(out), std::vector<std::string>{expected_simplified()});  // CAIO is computed
  for (const char* part : {"CPF 11144477735", "IMP0216.DBF", "registro 1", "campo I1_4", "12AB;..,Z"})
    EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;
}

TEST(Calcula, ATableOfAnotherLayoutIsToldByTableAndField) {
  const std::string folder = scenario::fresh_dir("calcula-layout").string() + "/";
  // Only IMP0916 exists, with CPF as a numeric field; the report must name the table, the field,
  // its type and the type expected.
  vormel::storage::Table::create(folder + "IMP0916.DBF", vormel::storage::parse_layout("CPF N11, NOMECONTR C53"));
  std::string out, err;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder}, &out, &err), 1);
  // Nothing is computed when the register table has the wrong layout.
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("IMP0916.DBF"), std::string::npos) << err;
  EXPECT_NE(err.find("o campo CPF é N 11 e deveria ser C 11"), std::string::npos) << err;
}

namespace {

enum class Damage { NulRecord, BlankCpf, GarbageCpf };

// Damages a record behind the program's back, as a failing disk or another program would.
void damage(const std::string& path, uint32_t recno, Damage how) {
  auto t = vormel::storage::Table::open(path);
  std::string record;
  ASSERT_TRUE(t->read(recno, record));
  const vormel::storage::Field* cpf = t->field("CPF");
  switch (how) {
    // The whole record, every field and byte included, becomes NUL bytes.
    case Damage::NulRecord: record.assign(record.size(), '\0'); break;
    // The 11 bytes of CPF at its offset become spaces; the other fields keep their values.
    case Damage::BlankCpf: record.replace(size_t(cpf->offset), 11, 11, ' '); break;
    // The 11 bytes of CPF become 0xFF, bytes that are no digits and no valid UTF-8.
    case Damage::GarbageCpf: record.replace(size_t(cpf->offset), 11, 11, '\xFF'); break;
  }
  ASSERT_TRUE(vormel::testing::write_record_later(path, recno, record));
}

// The CPF of every live row of a folder table, as its bytes are.
std::vector<std::string> stored_cpfs(const std::string& path) {
  auto t = vormel::storage::Table::open(path);
  const vormel::storage::Field* cpf = t->field("CPF");
  std::vector<std::string> out;
  std::string record;
  // Reads from record 1 until read fails, skipping deleted rows; the 11 CPF bytes are kept raw so
  // damaged ones show as they are.
  for (uint32_t r = 1; t->read(r, record); ++r)
    if (!vormel::storage::Table::is_deleted(record)) out.push_back(record.substr(size_t(cpf->offset), 11));
  return out;
}

}  // namespace

TEST(Calcula, ARowThatIsNobodysIsToldByTableRecordAndFieldByEveryCommand) {
  // ANA is record 1 of IMP09 and IMP02, CAIO record 2 of both.
  const struct Case {
    const char* what;
    const char* file;
    uint32_t recno;
    Damage how;
  } cases[] = {
      {"ANA's income of NUL bytes", "IMP0216.DBF", 1, Damage::NulRecord},
      {"ANA's income without CPF", "IMP0216.DBF", 1, Damage::BlankCpf},
      {"ANA's income under garbage", "IMP0216.DBF", 1, Damage::GarbageCpf},
      {"CAIO's register of NUL bytes", "IMP0916.DBF", 2, Damage::NulRecord},
      {"CAIO's register without CPF", "IMP0916.DBF", 2, Damage::BlankCpf},
      {"CAIO's register under garbage", "IMP0916.DBF", 2, Damage::GarbageCpf},
  };
  const std::vector<std::vector<std::string>> commands = {{"calcula"}, {"confere"}, {"calcula", "--grava"}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case damages its own fresh folder, so no damage carries over to the next case.
    const std::string folder = scenario::fresh_dir("calcula-damaged-" + std::to_string(++n)).string() + "/";
    build_folder(folder);
    damage(folder + c.file, c.recno, c.how);
    // Every command must name the damaged table, its record number and the CPF field.
    const std::string told = std::string(c.file) + ", registro " + std::to_string(c.recno) + ", campo CPF";
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(c.what) + ": " + command.front() + (command.size() > 1 ? " --grava" : ""));
      std::vector<std::string> argv = {VORMEL_BIN};
      argv.insert(argv.end(), command.begin(), command.end());
      argv.insert(argv.end(), {"--pasta", folder});
      std::string out, err;
      // Damage sets status 1 for each command, including calcula --grava.
      EXPECT_EQ(scenario::run_command(argv, &out, &err), 1) << out << err;
      EXPECT_NE(err.find(told), std::string::npos) << err;
      // No line for anybody but the folder's two clients.
      for (const std::string& line : lines_of(out))
        if (line.rfind("CPF=", 0) == 0) {
          EXPECT_TRUE(line.rfind("CPF=11144477735 ", 0) == 0 || line.rfind("CPF=00000000191 ", 0) == 0) << line;
        }
    }
    // Nothing was stored under a CPF that is not one.
    for (const std::string& cpf : stored_cpfs(folder + "IMP0116.DBF"))
      EXPECT_TRUE(cpf == "11144477735" || cpf == "00000000191") << c.what << ": \"" << cpf << "\"";
  }
}
