// What a load and a save leave on disk, read back by an independent reader: the rows of
// other clients, and the client's rows that are not the declaration's (the rural rows
// of the other activity), stay byte for byte; the client's own rows are stored in the
// order the declaration keeps them; a row holding a value that is not of its field's
// type loads nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/later_write.h"
#include "../support/raw_dbf.h"
#include "core/cp850.h"
#include "core/text.h"
#include "declaration/workspace.h"
#include "storage/catalogue.h"

namespace vormel::declaration {
namespace {

using core::Decimal;
using storage::WorkArea;

const std::string kAna = "11111111111", kBruno = "22222222222";

class Keeping : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vm-keep-XXXXXX";
    folder_ = std::string(::mkdtemp(name)) + "/";
    std::filesystem::create_directory(folder_ + "work");
    db_ = std::make_unique<storage::Database>(reporter_, storage::StorageFolders{folder_, folder_, "07"});
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(folder_);
  }

  void add(int table, const WorkArea::FieldValues& values) {
    ASSERT_TRUE(db_->ABERTURA(table, true));
    db_->select(table);
    ASSERT_TRUE(db_->ADD_REC(1, values));
    db_->close_area(table);
  }

  // Every declaration table's records as they are on disk.
  std::map<int, testing::RawTable> snapshot() {
    std::map<int, testing::RawTable> tables;
    for (int n = 1; n <= 20; ++n)
      tables[n] = testing::read_raw_dbf(folder_ + "IMP" + core::pad_left(std::to_string(n), 2, '0') + "16.DBF");
    return tables;
  }

  std::string work() const { return folder_ + "work/"; }

  std::string folder_;
  storage::QuietReporter reporter_;
  std::unique_ptr<storage::Database> db_;
};

// ANA works abroad ("N") and has rural rows of both activities in every rural table;
// BRUNO has rows everywhere too.
TEST_F(Keeping, RuralRowsOfTheOtherActivityAndOtherClientsStayByteForByte) {
  for (const std::string& cpf : {kAna, kBruno}) {
    add(9, {{"CPF", cpf}, {"NOMECONTR", std::string(cpf == kAna ? "ANA" : "BRUNO")}, {"TEMRURAL", std::string("S")},
            {"ATV_BRASIL", std::string("N")}});
    add(2, {{"CPF", cpf}, {"I1_1", std::string("J")}, {"I1_4", Decimal(1000)}});
    add(4, {{"CPF", cpf}, {"I7_0", Decimal(10)}, {"I7_2", std::string("CASA")}});
    for (const char* activity : {"S", "N"}) {
      const std::string a = activity;
      add(15, {{"CPF", cpf}, {"ATV_BRASIL", a}, {"I3_01OR", Decimal(a == "S" ? 111 : 222)}});
      for (int i = 1; i <= 2; ++i) {
        add(16, {{"CPF", cpf}, {"ATV_BRASIL", a}, {"I2R_01", "IMOVEL " + a + std::to_string(i)}});
        add(17, {{"CPF", cpf}, {"ATV_BRASIL", a}, {"I8R_0", Decimal(i)}, {"I8R_1", "BEM " + a + std::to_string(i)}});
        add(18, {{"CPF", cpf}, {"ATV_BRASIL", a}, {"I9R_0", Decimal(i)}, {"I9R_1", "DIVIDA " + a + std::to_string(i)}});
        add(19, {{"CPF", cpf}, {"ATV_BRASIL", a}, {"DESCR", "LANCAMENTO " + a + std::to_string(i)}});
      }
    }
  }
  const auto before = snapshot();

  Workspace w(*db_, work());
  ASSERT_TRUE(w.load(kAna, false));
  // Only the rows of the declaration's own activity came in.
  for (int table = 15; table <= 19; ++table) {
    WorkArea& copy = db_->area(table + 20);
    int rows = 0;
    for (copy.go_top(); !copy.eof(); copy.skip(), ++rows) EXPECT_EQ(copy.text("ATV_BRASIL"), "N") << "table " << table;
    EXPECT_EQ(rows, table == 15 ? 1 : 2) << "table " << table;
  }
  EXPECT_EQ(w.vars.number("I3_01OR"), Decimal(222));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.save(false).ok);
  ASSERT_TRUE(w.save(true).ok);

  const auto after = snapshot();
  for (int n = 1; n <= 20; ++n) {
    if (n == 1 || n == 9) continue;  // the summary and identification rows take the figures
    EXPECT_EQ(after.at(n).records, before.at(n).records) << "table " << n;
  }
  // The identification: BRUNO's row as it was.
  ASSERT_EQ(after.at(9).records.size(), before.at(9).records.size());
  for (size_t i = 0; i < after.at(9).records.size(); ++i) {
    if (after.at(9).field(i, "CPF") == kBruno) {
      EXPECT_EQ(after.at(9).records[i], before.at(9).records[i]);
    }
  }
}

TEST_F(Keeping, RowsAreStoredInTheirOrderWithTheOperatorAndTheRuralSummary) {
  add(9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}, {"TEMRURAL", std::string("S")}});
  add(2, {{"CPF", kBruno}, {"I1_1", std::string("J")}});
  const char* dates[] = {"20150910", "20150105", "20150520"};
  for (const char* d : dates) add(2, {{"CPF", kAna}, {"I1_1", std::string("F")}, {"DT_LC", core::STOD(d)}});
  for (int code : {26, 1, 10}) add(6, {{"CPF", kAna}, {"I6_3", Decimal(code)}, {"I6_4", Decimal(100)}});

  Workspace w(*db_, work());
  w.operator_name = "MARIA";
  ASSERT_TRUE(w.load(kAna, false));
  EXPECT_EQ(core::trim(w.vars.text("NOMEAG")), "MARIA");
  w.vars.set_number("I4R_07", 1234);  // typed on the rural result
  ASSERT_TRUE(w.save(true).ok);

  const auto t = snapshot();
  std::vector<std::string> stored_dates, stored_codes;
  for (size_t i = 0; i < t.at(2).records.size(); ++i)
    if (t.at(2).live(i) && t.at(2).field(i, "CPF") == kAna) stored_dates.push_back(t.at(2).field(i, "DT_LC"));
  for (size_t i = 0; i < t.at(6).records.size(); ++i)
    if (t.at(6).live(i) && t.at(6).field(i, "CPF") == kAna) stored_codes.push_back(core::trim(t.at(6).field(i, "I6_3")));
  EXPECT_EQ(stored_dates, (std::vector<std::string>{"20150105", "20150520", "20150910"}));
  EXPECT_EQ(stored_codes, (std::vector<std::string>{"1", "10", "26"}));
  ASSERT_EQ(t.at(9).records.size(), 1u);
  EXPECT_EQ(core::trim(t.at(9).field(0, "NOMEAG")), "MARIA");
  ASSERT_EQ(t.at(15).records.size(), 1u);
  EXPECT_EQ(t.at(15).field(0, "CPF"), kAna);
  EXPECT_EQ(t.at(15).field(0, "ATV_BRASIL"), "S");
  EXPECT_EQ(core::trim(t.at(15).field(0, "I4R_07")), "1234.00");
}

TEST_F(Keeping, AValueThatIsNotANumberLoadsNothingAndSaysWhere) {
  add(9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}});
  add(2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(50)}});
  add(2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(70)}});
  // Another program wrote letters into the second row's income.
  {
    const std::string path = folder_ + "IMP0216.DBF";
    const testing::RawTable raw = testing::read_raw_dbf(path);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    const auto [offset, width] = raw.fields.at("I1_4");
    std::string header(32, '\0');
    f.read(header.data(), 32);
    const size_t header_length = size_t(uint8_t(header[8])) | size_t(uint8_t(header[9])) << 8;
    f.seekp(long(header_length + raw.records[0].size() + offset));
    const std::string bad = core::pad_left("12AB;..,Z", width);
    f.write(bad.data(), long(bad.size()));
  }
  Workspace w(*db_, work());
  EXPECT_FALSE(w.load(kAna, false));
  ASSERT_EQ(reporter_.messages.size(), 1u);
  const std::string& m = reporter_.messages[0];
  for (const char* part : {"IMP0216.DBF", "registro 2", "I1_4", "12AB;..,Z"}) EXPECT_NE(m.find(part), std::string::npos) << m;
  // Nothing of the client counts as loaded: the copies are not a declaration to recover.
  EXPECT_FALSE(copies_hold(work(), "07", kAna));
}

TEST_F(Keeping, ARowThatIsNobodysIsToldWhenADeclarationIsOpened) {
  // ANA's second income row lost its CPF: a record of NUL bytes, or a CPF of garbage.
  for (const bool whole_record : {true, false}) {
    SCOPED_TRACE(whole_record ? "NUL record" : "garbage CPF");
    TearDown();
    SetUp();
    reporter_.messages.clear();
    add(9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}});
    add(2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(50)}});
    add(2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(70)}});
    const std::string path = folder_ + "IMP0216.DBF";
    const testing::RawTable raw = testing::read_raw_dbf(path);
    std::string record = raw.records[1];
    const auto [offset, width] = raw.fields.at("CPF");
    if (whole_record) record.assign(record.size(), '\0');
    else record.replace(offset, width, width, '\xFF');
    ASSERT_TRUE(testing::write_record_later(path, 2, record));
    Workspace w(*db_, work());
    w.load(kAna, false);
    ASSERT_EQ(reporter_.messages.size(), 1u);
    const std::string& m = reporter_.messages[0];
    for (const char* part : {"IMP0216.DBF", "registro 2", "campo CPF", "não é um CPF"})
      EXPECT_NE(m.find(core::cp850::from_utf8(part)), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace vormel::declaration
