// The reference tables made from the text sources under data/.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"
#include "storage/reference_data.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

using namespace core::literals;

class ReferenceTables : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VORMEL_DATA", SOURCE_DATA, 1); }
  void TearDown() override { unsetenv("VORMEL_DATA"); }
  testing::TempFolder folder;
  QuietReporter reporter;
};

TEST_F(ReferenceTables, EverySourceOpensWithItsIndexOrders) {
  Database db(reporter, {folder.path(), folder.path(), "00"});
  for (int n : {45, 46, 47, 48, 49, 51, 54, 55, 58, 59, 60, 61, 62, 64, 65, 66, 69, 75}) {
    EXPECT_TRUE(db.ABERTURA(n)) << n << " " << (reporter.messages.empty() ? "" : reporter.messages.back());
    const TableDef* def = table_def(n);
    auto source = read_reference_source(std::string(SOURCE_DATA) + "/" + def->name + ".txt");
    EXPECT_EQ(source.table, def->name);
    EXPECT_EQ(db.area(n).record_count(), source.rows.size()) << def->name;
  }
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_TRUE(file_exists(folder.path(), "OCUPACAB.CDX"));
  EXPECT_TRUE(file_exists(folder.path(), "CODNATB.CDX"));
  EXPECT_TRUE(file_exists(folder.path(), "BANCOSB.CDX"));
}

TEST_F(ReferenceTables, LookupsFindTheirCodes) {
  Database db(reporter, {folder.path(), folder.path(), "00"});
  ASSERT_TRUE(db.ABERTURA(46));
  ASSERT_TRUE(db.area(46).seek(core::Decimal(11)));
  EXPECT_EQ(core::cp850::to_utf8(core::trim(db.area(46).text("DESCBENS"))), "Apartamento");
  ASSERT_TRUE(db.ABERTURA(51));
  ASSERT_TRUE(db.area(51).seek(std::string("201501")));
  EXPECT_EQ(db.area(51).number("TJM"), *core::Decimal::parse("0.94"));
  ASSERT_TRUE(db.ABERTURA(45));
  db.area(45).go_top();
  EXPECT_FALSE(core::trim(db.area(45).text("TEXTO")).empty());  // the memo is read
}

// The municipalities of 2015 per state, as the national statistics office counted them
// (5,570 in all; Boa Esperança do Norte, MT, came only after 2015).
TEST_F(ReferenceTables, EveryMunicipalityOf2015WithItsCodeAndState) {
  const std::map<std::string, int> per_state{
      {"AC", 22},  {"AL", 102}, {"AM", 62},  {"AP", 16},  {"BA", 417}, {"CE", 184}, {"DF", 1},
      {"ES", 78},  {"GO", 246}, {"MA", 217}, {"MG", 853}, {"MS", 79},  {"MT", 141}, {"PA", 144},
      {"PB", 223}, {"PE", 185}, {"PI", 224}, {"PR", 399}, {"RJ", 92},  {"RN", 167}, {"RO", 52},
      {"RR", 15},  {"RS", 497}, {"SC", 295}, {"SE", 75},  {"SP", 645}, {"TO", 139}};
  Database db(reporter, {folder.path(), folder.path(), "00"});
  ASSERT_TRUE(db.ABERTURA(64));
  WorkArea& m = db.area(64);
  std::map<std::string, int> counted;
  std::map<std::string, std::string> code_of;  // "NAME/UF" -> code
  int states = 0;
  std::set<std::string> codes;
  for (m.go_top(); !m.eof(); m.skip()) {
    const std::string name = core::trim(m.text("NOMEMUNI")), uf = m.text("UNIFED"), code = m.text("NROMUNI");
    if (core::trim(uf).empty()) {
      ++states;  // "SP - SAO PAULO": the state lookup takes the first two letters
      EXPECT_EQ(name[3], '-') << name;
      continue;
    }
    ++counted[uf];
    code_of[name + "/" + uf] = code;
    EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice";
    // The lookups compare upper-case names without accents.
    EXPECT_EQ(core::cp850::upper(name), name);
    for (unsigned char c : name) EXPECT_LT(c, 0x80) << name;
  }
  EXPECT_EQ(states, 27);
  EXPECT_EQ(counted, per_state);
  EXPECT_EQ(code_of["RIO DE JANEIRO/RJ"], "6001");
  EXPECT_EQ(code_of["SAO PAULO/SP"], "7107");
  EXPECT_EQ(code_of["BRASILIA/DF"], "9701");
  EXPECT_EQ(code_of["CONTAGEM/MG"], "4371");
  EXPECT_EQ(code_of["SANTA BARBARA D'OESTE/SP"], "7017");  // the apostrophe kept
  EXPECT_EQ(code_of.count("BOA ESPERANCA DO NORTE/MT"), 0u);
}

// Every code of the authority's lists, except nature 14 (the individual micro-entrepreneur,
// added after 2016); texts keep their accents as CP850 and are found by their upper case.
TEST_F(ReferenceTables, OccupationsAndNaturesOf2016) {
  const std::string occupations =
      "000 010 020 030 040 050 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 "
      "120 121 130 131 140 211 212 213 214 215 221 222 224 225 226 227 228 229 241 250 251 252 253 254 "
      "255 256 257 258 259 261 263 264 265 266 271 272 273 274 275 276 277 279 290 291 292 293 294 295 "
      "296 311 312 313 314 316 317 318 319 320 321 322 323 324 325 328 341 342 351 352 353 354 355 371 "
      "372 373 374 375 376 377 391 410 420 511 512 513 514 515 516 517 518 519 529 610 620 630 640 710 "
      "720 730 740 750 760 770 780 810 820 830 840 860 870 900";
  const std::string natures = "01 02 03 11 12 13 21 22 23 31 32 33 41 42 43 51 61 62 71 72 81 91";
  Database db(reporter, {folder.path(), folder.path(), "00"});
  struct List {
    int table;
    const std::string& codes;
    const char *code_field, *text_field;
  };
  for (const List& l : {List{58, occupations, "CDPRO", "OCUPACAO"}, List{59, natures, "CODAT", "DESCRAT"}}) {
    ASSERT_TRUE(db.ABERTURA(l.table));
    WorkArea& a = db.area(l.table);
    std::istringstream in(l.codes);
    size_t listed = 0;
    for (std::string code; in >> code; ++listed)
      EXPECT_TRUE(a.seek(core::Value(code), Seek::Exact)) << l.code_field << " " << code;
    EXPECT_EQ(a.record_count(), listed) << l.code_field;
  }
  EXPECT_FALSE(db.area(59).seek(core::Value(std::string("14")), Seek::Exact));

  ASSERT_TRUE(db.area(59).seek(core::Value(std::string("81"))));
  EXPECT_EQ(core::trim(db.area(59).text("DESCRAT")), std::string("Espólio"_cp));
  db.area(58).set_order(2);  // upper(OCUPACAO)
  ASSERT_TRUE(db.area(58).seek(core::Value(std::string("ODONTÓLOGO"_cp))));
  EXPECT_EQ(db.area(58).text("CDPRO"), "226");
  EXPECT_EQ(core::trim(db.area(58).text("OCUPACAO")), "Odont\xA2logo");
}

// Payment codes: the professionals in Brazil are 9 to 14, abroad 15 to 20; dependant
// code 26 (brother or grandchild incapable of work) is of 2016.
TEST_F(ReferenceTables, PaymentAndDependantCodes) {
  Database db(reporter, {folder.path(), folder.path(), "00"});
  ASSERT_TRUE(db.ABERTURA(49));
  WorkArea& pay = db.area(49);
  for (int code = 9; code <= 20; ++code) {
    ASSERT_TRUE(pay.seek(core::Decimal(code))) << code;
    const std::string text = core::cp850::to_utf8(core::trim(pay.text("DESCDOA")));
    const std::string where = code <= 14 ? " no Brasil" : " no exterior";
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), where.size())), where) << code << " " << text;
  }
  ASSERT_TRUE(pay.seek(core::Decimal(11)));
  EXPECT_EQ(core::cp850::to_utf8(core::trim(pay.text("DESCDOA"))), "Dentistas no Brasil");
  ASSERT_TRUE(pay.seek(core::Decimal(15)));
  EXPECT_EQ(core::cp850::to_utf8(core::trim(pay.text("DESCDOA"))), "Médicos no exterior");
  ASSERT_TRUE(db.ABERTURA(47));
  for (int code : {11, 12, 21, 22, 23, 24, 25, 26, 31, 41, 51}) EXPECT_TRUE(db.area(47).seek(core::Decimal(code))) << code;
  EXPECT_EQ(db.area(47).record_count(), 11u);
}

// A program folder keeps the tables an earlier release made from older data. A code list
// is made again from its current source (its orders with it); the tables the office edits,
// and a list the office filled while the source had no rows, stay as they are.
TEST_F(ReferenceTables, AnOlderCodeListIsMadeAgainFromItsSource) {
  testing::TempFolder old_data;
  testing::write_file(old_data / "OCUPACAO.txt",
                      "@table OCUPACAO\n@fields CDPRO C3, OCUPACAO C69\n225\tMédico\n241\tAdvogado\n");
  testing::write_file(old_data / "STATUS.txt", "@table STATUS\n@fields COD N2, DESCRICAO C13\n1\tDo escritório\n");
  testing::write_file(old_data / "TABEMBA.txt",
                      "@table TABEMBA\n@fields CD_EX C3, NM_CIDADE C40, NM_PAIS C40, NM_REP C40\n"
                      "001\tLisboa\tPortugal\tConsulado\n");
  setenv("VORMEL_DATA", old_data.path().c_str(), 1);
  {
    Database db(reporter, {folder.path(), folder.path(), "00"});
    for (int n : {58, 66, 61}) ASSERT_TRUE(db.ABERTURA(n)) << n;
    EXPECT_EQ(db.area(58).record_count(), 2u);
  }
  // The source changes: the next run makes the table again.
  testing::write_file(old_data / "OCUPACAO.txt", testing::read_file(old_data / "OCUPACAO.txt") + "226\tOdontólogo\n");
  {
    Database db(reporter, {folder.path(), folder.path(), "00"});
    ASSERT_TRUE(db.ABERTURA(58));
    EXPECT_EQ(db.area(58).record_count(), 3u);
  }
  // An earlier release kept no stamp of its source.
  ASSERT_TRUE(remove_file(folder.path(), "OCUPACAO.REF"));

  setenv("VORMEL_DATA", SOURCE_DATA, 1);
  Database db(reporter, {folder.path(), folder.path(), "00"});
  ASSERT_TRUE(db.ABERTURA(58));
  EXPECT_EQ(db.area(58).record_count(), 134u);
  db.area(58).set_order(2);  // the name order was built again too
  ASSERT_TRUE(db.area(58).seek(core::Value(std::string("ANALISTA"))));
  EXPECT_EQ(db.area(58).text("CDPRO"), "212");
  EXPECT_TRUE(file_exists(folder.path(), "OCUPACAO.REF"));

  ASSERT_TRUE(db.ABERTURA(66));
  EXPECT_EQ(db.area(66).record_count(), 1u);  // the office's statuses
  ASSERT_TRUE(db.ABERTURA(61));
  EXPECT_EQ(db.area(61).record_count(), 1u);  // the source has no embassies yet
  EXPECT_TRUE(reporter.messages.empty());
}

// Another terminal reading the old table keeps it: the list is made again at an opening
// after that terminal let it go.
TEST_F(ReferenceTables, ACodeListInUseElsewhereIsMadeAgainLater) {
  testing::TempFolder old_data;
  testing::write_file(old_data / "OCUPACAO.txt", "@table OCUPACAO\n@fields CDPRO C3, OCUPACAO C69\n241\tAdvogado\n");
  setenv("VORMEL_DATA", old_data.path().c_str(), 1);
  {
    Database db(reporter, {folder.path(), folder.path(), "00"});
    ASSERT_TRUE(db.ABERTURA(58));
  }
  setenv("VORMEL_DATA", SOURCE_DATA, 1);
  int opened[2], release[2];
  ASSERT_EQ(::pipe(opened), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t other = ::fork();
  if (other == 0) {  // the other terminal, with the table open for reading
    ::close(opened[0]);
    ::close(release[1]);
    auto table = Table::open(folder / "OCUPACAO.DBF");
    char c = table->lock_open_mode(false) ? 'y' : 'n';
    (void)!::write(opened[1], &c, 1);
    (void)!::read(release[0], &c, 1);  // until told, or until this test ends
    ::_exit(0);
  }
  ::close(opened[1]);
  ::close(release[0]);
  char c = 0;
  ASSERT_EQ(::read(opened[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  Database db(reporter, {folder.path(), folder.path(), "00"});
  ASSERT_TRUE(db.ABERTURA(58));
  EXPECT_EQ(db.area(58).record_count(), 1u);  // still the old list
  db.close_area(58);
  ::close(release[1]);
  ::close(opened[0]);
  ::waitpid(other, nullptr, 0);
  ASSERT_TRUE(db.ABERTURA(58));
  EXPECT_EQ(db.area(58).record_count(), 134u);
}

TEST_F(ReferenceTables, AMalformedSourceIsReportedWithItsLine) {
  std::string source = folder / "BROKEN.txt";
  testing::write_file(source, "# test\n@table BROKEN\n@fields A C2, B N3\nxx\t1\nyyy\t2\n");
  try {
    read_reference_source(source);
    FAIL();
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("linha 5"), std::string::npos) << e.what();
  }
  testing::write_file(source, "@table BROKEN\n@fields A C2, B N3\nxx\n");
  EXPECT_THROW(read_reference_source(source), StorageError);
}

}  // namespace
}  // namespace vormel::storage
