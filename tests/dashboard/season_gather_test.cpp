// The season's figures read from small folders: every declaration with its status, fee,
// time, balance and findings, the usage log's rows of these clients, last year's changes
// where last year's tables are found, and the problems of folders that cannot be read;
// the folders are only read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "dashboard/season_gather.h"
#include "storage/database.h"
#include "storage/paths.h"

namespace vormel::dashboard {
namespace {

namespace fs = std::filesystem;
using core::Decimal;
using core::Value;
using storage::Database;
using storage::QuietReporter;
using storage::WorkArea;

// The findings show these numbers formatted, for example 390.533.447-05.
const std::string kAna = "11144477735", kCaio = "39053344705";

// Makes std::string values for the field lists without casts at every call.
std::string S(const char* v) { return std::string(v); }

// A fresh folder of the test's own; short, since a folder is kept in fields of 80 bytes.
std::string fresh(const std::string& name) {
  // The folder lives under gtest's TempDir and is removed first, so a rerun starts empty. The
  // trailing slash lets callers append names directly, as in empty + "nao-ha/", and matches the
  // folder strings the results are compared with.
  const fs::path dir = fs::path(testing::TempDir()) / "dashboard" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string() + "/";
}

// Rows added to the tables of a work folder (`folder`) or of the program folder.
struct Tables {
  // The members are built in the order they are declared, so reporter exists before db is given
  // it. The third value differs from the "99" that last_year_row passes.
  Tables(const std::string& program, const std::string& folder) : db(reporter, {program, folder, "00"}) {}
  void add(int area, const WorkArea::FieldValues& fields) {
    // An area already in use was opened by an earlier add on the same Tables, so it is not opened
    // again. A failed ASSERT returns only from add, not from the test.
    ASSERT_TRUE(db.area(area).used() || db.ABERTURA(area, true)) << area;
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
    db.area(area).unlock();
  }
  // Declared before db on purpose, since db's constructor receives it.
  QuietReporter reporter;
  Database db;
};

// The row for area 9 is built with status as a Decimal, and gather_season later reads it as
// ClientFigures::status.
WorkArea::FieldValues identification(const std::string& cpf, const char* name, int status) {
  return {{"CPF", cpf},           {"NOMECONTR", S(name)},       {"USAPADRAO", S("S")},     {"ENDERECO", S("RUA A")},
          {"MUNICIPIO", S("SAO PAULO")}, {"CEP", S("01001000")}, {"UF", S("SP")},          {"CODMUNI", S("7107")},
          {"TITULO", S("123456789012")}, {"RECIBOANT", S("123456789012")}, {"EBRASIL", S("S")},
          {"EXTERIOR", S("N")},   {"EMAIL", S("a@b.com")},      {"BANCO", S("001")},       {"AGENCIA", S("1234")},
          {"CONTACO", S("12345")}, {"DEBITAUT", S("N")},         {"ESTATUS", Value(Decimal(status))}};
}

// ANA (no e-mail, a fee, an hour of work) and CAIO both claim the same child.
void two_clients(const std::string& program, const std::string& folder) {
  Tables t(program, folder);
  auto ana = identification(kAna, "ANA", 3);
  // A second EMAIL is appended after the one identification gave. The finding 83 expected for ANA
  // shows that the later, empty value is the one that counts.
  ana.push_back({"EMAIL", S("")});
  ana.push_back({"VALOREC", Value(*Decimal::parse("150.00"))});
  // This becomes ana.seconds_used, 3600, in the first test.
  ana.push_back({"TEM_USO", Value(Decimal(3600))});
  t.add(9, ana);
  t.add(1, {{"CPF", kAna}, {"OUTRDES", Value(Decimal(9000))}});
  t.add(2, {{"CPF", kAna}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_2", S("EMPRESA")},
            {"I1_3", S("12.345.678/0001-95")}, {"I1_4", Value(Decimal(30000))}});
  // BIA is claimed with the same CPF in both declarations, so each client gets finding 90 naming
  // the other's CPF.
  t.add(3, {{"CPF", kAna}, {"CODIDEPEN", Value(Decimal(21))}, {"NOMEDEPEN", S("BIA")}, {"CPFDEPEN", S("52998224725")},
            {"DATADEPEN", Value(*core::Date::from_ymd(2005, 1, 1))}});
  t.add(9, identification(kCaio, "CAIO", 2));
  t.add(1, {{"CPF", kCaio}, {"OUTRDES", Value(Decimal(9000))}});
  t.add(2, {{"CPF", kCaio}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_2", S("EMPRESA")},
            {"I1_3", S("12.345.678/0001-95")}, {"I1_4", Value(Decimal(30000))}});
  t.add(3, {{"CPF", kCaio}, {"CODIDEPEN", Value(Decimal(21))}, {"NOMEDEPEN", S("BIA")}, {"CPFDEPEN", S("52998224725")},
            {"DATADEPEN", Value(*core::Date::from_ymd(2005, 1, 1))}});
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> files_of(const std::string& folder) {
  // The map of file names to bytes is taken before and after gathering, which proves that no file
  // was changed or added.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ostringstream bytes;
    bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
    out[e.path().filename().string()] = bytes.str();
  }
  return out;
}

// The day is fixed so the figures do not depend on the clock.
GatherSettings settings_for(const std::string& program) {
  GatherSettings s;
  s.program_folder = program;
  s.today = *core::Date::from_ymd(2016, 4, 15);
  return s;
}

// Problems are joined as "folder | text" for failure messages. Tests stream texts(...).front()
// only after EXPECT_TRUE(problems.empty()), and gtest evaluates that message only when the check
// fails, so front() never sees an empty list.
std::vector<std::string> texts(const std::vector<FolderProblem>& problems) {
  std::vector<std::string> out;
  for (const FolderProblem& p : problems) out.push_back(p.folder + " | " + p.text);
  return out;
}

// The log holds two rows. ANA's gives 30 * 60 + 15 seconds, and the other CPF belongs to no folder
// read, so it is dropped. Status 3 reads "Falta docum." and status 2 "Em andamento". A salary of
// 30000 with nothing withheld leaves a positive balance.
TEST(SeasonGather, ReadsEveryDeclarationWithItsCheckTimeAndFeeWritingNothing) {
  const std::string program = fresh("all-program"), folder = fresh("all-folder");
  two_clients(program, folder);
  {
    // The block ends this Database's life before the folder is snapshot and gathered.
    Tables log(program, folder);
    const core::Date day = *core::Date::from_ymd(2016, 3, 10);
    log.add(73, {{"NOMEAG", S("MARIA")}, {"CPF", kAna}, {"NOMECONTR", S("ANA")}, {"DATAUSO", Value(day)},
                 {"INIUSO", S("09:00:00")}, {"FIMUSO", S("09:30:15")}, {"TEMUSO", S("00:30:15")}});
    log.add(73, {{"NOMEAG", S("MARIA")}, {"CPF", S("52998224725")}, {"NOMECONTR", S("OUTRO")}, {"DATAUSO", Value(day)},
                 {"TEMUSO", S("01:00:00")}});
  }
  // The snapshot is taken after every write, so any difference afterwards comes from
  // gather_season.
  const auto before = files_of(folder);
  const SeasonFigures f = gather_season({folder}, settings_for(program));
  EXPECT_TRUE(f.problems.empty()) << texts(f.problems).front();
  EXPECT_EQ(f.folders, std::vector<std::string>{folder});
  ASSERT_EQ(f.clients.size(), 2u);
  const ClientFigures& ana = f.clients[0];
  EXPECT_EQ(ana.cpf, kAna);
  EXPECT_EQ(ana.folder, folder);
  EXPECT_EQ(ana.name, "ANA");
  EXPECT_TRUE(ana.computed);
  EXPECT_EQ(ana.status, 3);
  EXPECT_EQ(ana.status_name, "Falta docum.");
  EXPECT_EQ(ana.fee.to_decimal().to_string(2), "150.00");
  EXPECT_EQ(ana.seconds_used, 3600);
  EXPECT_EQ(ana.model, "S");
  EXPECT_GT(ana.balance.units(), 0);  // 30,000.00 of salary and nothing withheld: tax to pay
  std::vector<std::string> findings;
  for (const auto& c : f.clients)
    for (const Finding& x : c.findings)
      findings.push_back(c.cpf + " " + std::to_string(x.code) + " " + x.severity + " " + core::cp850::to_utf8(x.text));
  // The order matters: ANA's finding 90 comes before her 83, and then comes CAIO's.
  EXPECT_EQ(findings, (std::vector<std::string>{
                          kAna + " 90 PERIGO Dependente também declarado na pasta pelo CPF 390.533.447-05",
                          kAna + " 83 ATENCAO Falta informar o email (nao e obrigatorio)",
                          kCaio + " 90 PERIGO Dependente também declarado na pasta pelo CPF 111.444.777-35"}));
  EXPECT_EQ(f.clients[1].status_name, "Em andamento");
  // The log's row of a client of no folder read is left out.
  ASSERT_EQ(f.usage.size(), 1u);
  EXPECT_EQ(f.usage[0].cpf, kAna);
  EXPECT_EQ(f.usage[0].operator_name, "MARIA");
  EXPECT_EQ(f.usage[0].seconds, 30 * 60 + 15);
  EXPECT_EQ(f.usage[0].day, *core::Date::from_ymd(2016, 3, 10));
  EXPECT_TRUE(f.changes.empty());
  EXPECT_EQ(files_of(folder), before);  // no note rewritten, no index made
}

// A folder that does not exist and one without IMP0916.DBF are each reported with their own text.
// All three folders stay in f.folders in the order given, and clients come only from the third.
TEST(SeasonGather, FoldersThatCannotBeReadAreSaidAndTheOthersRead) {
  const std::string program = fresh("bad-program"), empty = fresh("bad-empty"), folder = fresh("bad-folder");
  two_clients(program, folder);
  const std::string missing = empty + "nao-ha/";
  const SeasonFigures f = gather_season({missing, empty, folder}, settings_for(program));
  EXPECT_EQ(texts(f.problems),
            (std::vector<std::string>{missing + " | vormel painel: a pasta " + missing + " não existe",
                                      empty + " | vormel painel: não há declarações na pasta " + empty +
                                          " (falta IMP0916.DBF)"}));
  EXPECT_EQ(f.folders, (std::vector<std::string>{missing, empty, folder}));
  ASSERT_EQ(f.clients.size(), 2u);
  EXPECT_EQ(f.clients[1].folder, folder);
}

// Only area 9 gets a row. Status 5 reads "Conferida", and with no income the balance is 0.
TEST(SeasonGather, AFolderWithOnlyItsRegisterIsReadAndNoTableIsMade) {
  const std::string program = fresh("only-program"), folder = fresh("only-folder");
  Tables(program, folder).add(9, identification(kCaio, "CAIO", 5));
  // Both index files are deleted, so the snapshot below would show any index gather_season made.
  // fs::remove returns false without throwing when a file is already absent.
  for (const char* index : {"IMP0916.CDX", "IMP0916.NTX"}) fs::remove(folder + index);
  const auto before = files_of(folder);
  const SeasonFigures f = gather_season({folder}, settings_for(program));
  EXPECT_TRUE(f.problems.empty()) << texts(f.problems).front();
  ASSERT_EQ(f.clients.size(), 1u);
  EXPECT_TRUE(f.clients[0].computed) << f.clients[0].problem;
  EXPECT_EQ(f.clients[0].status_name, "Conferida");
  EXPECT_EQ(f.clients[0].balance.units(), 0);
  EXPECT_EQ(files_of(folder), before);
}

// A row of last year's table `table` in `folder` (made when missing).
void last_year_row(const std::string& folder, int table, const WorkArea::FieldValues& values) {
  // The folder serves as both program and work folder, with terminal "99".
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "99"});
  // The table number is padded to two digits and "15" is appended: table 4 gives IMP0415 and table
  // 9 gives IMP0915, against the IMP0916 of the current tables.
  const std::string two = (table < 10 ? "0" : "") + std::to_string(table);
  const std::string name = "IMP" + two + "15";
  // The table is created only when missing, so later calls append to it.
  if (!storage::file_exists(folder, name + ".DBF")) ASSERT_TRUE(db.CRIA(two, folder + name + ".DBF"));
  ASSERT_TRUE(db.ABREARQ(two, false, folder + name));
  db.select(table);
  ASSERT_TRUE(db.ADD_REC(1, values));
  db.area(table).unlock();
}

// Last year: ANA had a car worth 50,000.00 and a dependant; CAIO was paid by a source.
void last_year(const std::string& where) {
  // ANA's car ended at 50000 against the 45000 it opens at now. BIA stays and LEO leaves. CAIO had
  // no dependant, so BIA is new for him, and FABRICA paid him 24000 and pays nothing now.
  last_year_row(where, 9, {{"CPF", kAna}, {"NOMECONTR", S("ANA")}});
  last_year_row(where, 9, {{"CPF", kCaio}, {"NOMECONTR", S("CAIO")}});
  last_year_row(where, 4, {{"CPF", kAna}, {"I7_0", Value(Decimal(10))}, {"I7_1", Value(Decimal(1))},
                           {"I7_2", S("CARRO")}, {"I7_3", Value(Decimal(60000))}, {"I7_4", Value(Decimal(50000))}});
  last_year_row(where, 3, {{"CPF", kAna}, {"CODIDEPEN", Value(Decimal(21))}, {"NOMEDEPEN", S("BIA")},
                           {"CPFDEPEN", S("52998224725")}});
  last_year_row(where, 3, {{"CPF", kAna}, {"CODIDEPEN", Value(Decimal(21))}, {"NOMEDEPEN", S("LEO")}});
  last_year_row(where, 2, {{"CPF", kCaio}, {"I1_1", S("J")}, {"I1_2", S("FABRICA")},
                           {"I1_3", S("11.222.333/0001-81")}, {"I1_4", Value(Decimal(24000))}});
}

std::vector<std::string> changes_of(const SeasonFigures& f) {
  std::vector<std::string> out;
  for (const ChangeToLook& c : f.changes)
    out.push_back(c.folder + " " + c.cpf + " " + c.name + " " + core::cp850::to_utf8(c.detail) + " " +
                  c.last_year.to_decimal().to_string(2) + " " + c.this_year.to_decimal().to_string(2));
  return out;
}

// beside holds last year's tables itself. elsewhere has none, so it falls back to the folder named
// in ROTAANTER by the table 42 row whose NRO_TERM is "00". The program folder falls back the same
// way.
TEST(SeasonGather, LastYearsChangesBesideTheFolderOrWhereTerminal00ConvertsFrom) {
  const std::string program = fresh("ly-program"), beside = fresh("ly-beside"), elsewhere = fresh("ly-elsewhere"),
                    origin = fresh("ly-vormel15");
  for (const std::string& folder : {beside, elsewhere}) {
    two_clients(program, folder);
    // The car opens at 45000 in both folders, so it differs from last year's 50000 in each of
    // them.
    Tables(program, folder).add(4, {{"CPF", kAna}, {"I7_0", Value(Decimal(10))}, {"I7_1", Value(Decimal(1))},
                                    {"I7_2", S("CARRO")}, {"I7_3", Value(Decimal(45000))}, {"I7_4", Value(Decimal(40000))}});
  }
  last_year(beside);
  last_year(origin);
  Tables(program, beside).add(42, {{"NRO_TERM", S("00")}, {"ROTAANTER", origin}});
  EXPECT_EQ(last_year_folder(program, beside), beside);
  EXPECT_EQ(last_year_folder(program, elsewhere), origin);
  EXPECT_EQ(last_year_folder(program, program), origin);

  const SeasonFigures f = gather_season({beside, elsewhere}, settings_for(program));
  EXPECT_TRUE(f.problems.empty()) << texts(f.problems).front();
  std::vector<std::string> expected;
  // The same four changes are expected for each folder, in the order the folders are given, ANA's
  // before CAIO's.
  for (const std::string& folder : {beside, elsewhere})
    for (const std::string& line : {kAna + " ANA Bem 1: CARRO 50000.00 45000.00",
                                    kAna + " ANA Dependente do ano anterior que saiu: LEO 0.00 0.00",
                                    kCaio + " CAIO FABRICA (11.222.333/0001-81) 24000.00 0.00",
                                    kCaio + " CAIO Dependente novo: BIA (CPF 52998224725) 0.00 0.00"})
      expected.push_back(folder + " " + line);
  EXPECT_EQ(changes_of(f), expected);
}

// Without last year's tables and without a table 42 row, the folder is "" and no change is
// reported.
TEST(SeasonGather, NoLastYearNoChanges) {
  const std::string program = fresh("none-program"), folder = fresh("none-folder");
  two_clients(program, folder);
  EXPECT_EQ(last_year_folder(program, folder), "");
  EXPECT_TRUE(gather_season({folder}, settings_for(program)).changes.empty());
}

}  // namespace
}  // namespace vormel::dashboard
