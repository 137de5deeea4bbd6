// Tables written by other programs: bytes that are not a value of their field's type,
// a field of another type, a field named twice or missing. None is read as something
// else; each is told by table, record and field; what an update can mend is mended.
#include <gtest/gtest.h>

#include "../support/later_write.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/layout_text.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

using core::Decimal;

TEST(BadData, FieldBytesAreReadOnlyWhenTheyHoldAValueOfTheirType) {
  testing::TempFolder folder;
  const std::string path = folder / "ROWS.DBF";
  Table::create(path, parse_layout("AMOUNT N12.2, WHEN D8"));
  auto t = Table::open(path);
  const Field& amount = t->fields()[0];
  const Field& when = t->fields()[1];
  auto record = [](const std::string& a, const std::string& w) { return " " + a + w; };
  struct Case {
    std::string amount, when;
    std::string value;  // "" when refused
  } cases[] = {
      {"       12.50", "20151231", "12.50"},
      {"            ", "        ", "0.00"},
      {std::string(12, '\0'), "00000000", "0.00"},  // empty, as some writers leave it
      {"-12.5       ", "20150101", "-12.50"},       // left aligned
      {"  12AB;..,Z ", "20151231", ""},
      {"    1.2.3   ", "20151231", ""},
      {"       12.50", "20150230", ""},             // no such day
      {"       12.50", "2015  12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount + "|" + c.when);
    const std::string r = record(c.amount, c.when);
    if (c.value.empty()) {
      EXPECT_NE(t->unsound_field(r), nullptr);
      EXPECT_THROW(
          {
            t->get(amount, r);
            t->get(when, r);
          },
          BadValue);
    } else {
      EXPECT_EQ(t->unsound_field(r), nullptr);
      EXPECT_EQ(std::get<Decimal>(t->get(amount, r)).to_string(2), c.value);
    }
  }
}

// A folder of the program's tables, for the tests that open them by number.
struct InFolder : ::testing::Test {
  testing::TempFolder folder;
  QuietReporter reporter;
  Database db{reporter, {folder.path(), folder.path(), "00"}};
};
using BadTables = InFolder;

TEST_F(BadTables, AWorkAreaNamesTableRecordAndField) {
  ASSERT_TRUE(db.ABERTURA(2, true));
  db.select(2);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("11111111111")}}));
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("11111111111")}}));
  WorkArea& a = db.area(2);
  std::string bytes = a.record_bytes();
  const Field* f = a.table().field("I1_4");
  bytes.replace(size_t(f->offset), size_t(f->width), " 12AB;..,Z  ");
  a.table().write(2, bytes);
  a.go_to(2);
  const std::string told = a.unsound_record();
  for (const char* part : {"IMP0216.DBF", "registro 2", "campo I1_4", "12AB;..,Z"})
    EXPECT_NE(told.find(part), std::string::npos) << told;
  try {
    a.get("I1_4");
    ADD_FAILURE() << "read as a number";
  } catch (const StorageError& e) {
    EXPECT_EQ(std::string(e.what()), told);
  }
  EXPECT_TRUE(a.get("I1_5") == core::Value(Decimal(0).rescaled(2)));  // its other fields are fine
}

TEST_F(BadTables, RowsThatAreNobodysAreToldOncePerRunFromEitherEndOfTheOrder) {
  ASSERT_TRUE(db.ABERTURA(2, true));
  db.select(2);
  for (const char* cpf : {"11111111111", "22222222222", "33333333333", "44444444444", "55555555555"})
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string(cpf)}}));
  const std::string path = db.area(2).path();
  const int width = db.area(2).table().record_length();
  db.close_area(2);
  // Record 2 NUL bytes, 3 a CPF of letters, 4 deleted with its CPF blanked (as an import
  // takes a row back): only the live ones are nobody's.
  ASSERT_TRUE(vormel::testing::write_record_later(path, 2, std::string(size_t(width), '\0')));
  std::string letters = std::string(size_t(width), ' ');
  letters.replace(1, 11, "ABCDEFGHIJK");
  ASSERT_TRUE(vormel::testing::write_record_later(path, 3, letters));
  ASSERT_TRUE(vormel::testing::write_record_later(path, 4, "*" + std::string(size_t(width - 1), ' ')));
  for (int open = 0; open < 2; ++open) {
    ASSERT_TRUE(db.ABERTURA(2));
    db.close_area(2);
  }
  ASSERT_EQ(reporter.messages.size(), 2u);
  EXPECT_EQ(db.damaged_rows(), 2u);
  EXPECT_NE(reporter.messages[0].find("IMP0216.DBF, registro 2, campo CPF: \"???????????\""), std::string::npos)
      << reporter.messages[0];
  EXPECT_NE(reporter.messages[1].find("IMP0216.DBF, registro 3, campo CPF: \"ABCDEFGHIJK\""), std::string::npos)
      << reporter.messages[1];
}

TEST_F(BadTables, ADeclarationRowIsNeverWithoutItsCpf) {
  ASSERT_TRUE(db.ABERTURA(4, true));
  db.select(4);
  WorkArea& a = db.area(4);
  EXPECT_THROW(db.ADD_REC(1), StorageError);
  EXPECT_EQ(a.record_count(), 0u);  // nothing was written
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("11111111111")}, {"I7_0", Decimal(10)}}));
  EXPECT_EQ(a.text("CPF"), "11111111111");
  EXPECT_THROW(a.set("CPF", std::string(11, ' ')), StorageError);
  EXPECT_EQ(a.text("CPF"), "11111111111");
  // A deleted row may lose it: it is nobody's any more.
  std::string gone = a.record_bytes();
  gone[0] = '*';
  gone.replace(1, 11, 11, ' ');
  a.replace_record(gone);
  EXPECT_TRUE(a.deleted());
}

TEST_F(BadTables, LayoutsAreCheckedByFieldName) {
  // A client list whose CPF another program made numeric.
  Table::create(folder / "IMP0916.DBF", parse_layout("CPF N11, NOMECONTR C53"));
  EXPECT_FALSE(db.ABERTURA(9));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(reporter.messages[0].find("IMP0916.DBF"), std::string::npos) << reporter.messages[0];
  EXPECT_NE(reporter.messages[0].find("CPF \x82 N 11 e deveria ser C 11"), std::string::npos) << reporter.messages[0];
  EXPECT_FALSE(db.area(9).used());
  // A field named twice cannot be read by name at all.
  Table::create(folder / "TWICE.DBF", parse_layout("CPF C11, NOME C10, NOME C20"));
  try {
    Table::open(folder / "TWICE.DBF");
    ADD_FAILURE() << "opened";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("NOME repetido"), std::string::npos) << e.what();
  }
}

TEST_F(BadTables, SettingsTablesOfAnEarlierReleaseGetTheirNewFields) {
  db.folders.NUSU = "07";
  // The colours without their last fields, and a folder list without its mark.
  Table::create(folder / "CORES.DBF", parse_layout("NRO_TERM C2, COR_TEL1 N3, COR_TEL2 N3"));
  Table::create(folder / "DIRET07.DBF", parse_layout("DIRETOR C80"));
  {
    auto t = Table::open(folder / "CORES.DBF");
    std::string r = t->blank_record();
    t->put(t->fields()[0], r, std::string("07"));
    t->put(t->fields()[1], r, Decimal(31));
    t->lock_append();
    t->append(r);
    t->unlock_append();
  }
  ASSERT_TRUE(db.ABERTURA(56));
  WorkArea& colours = db.area(56);
  ASSERT_TRUE(colours.seek(std::string("07")));
  EXPECT_EQ(colours.number("COR_TEL1"), Decimal(31));
  EXPECT_TRUE(colours.table().field("COR_ENCH_C") != nullptr);
  ASSERT_TRUE(db.ABERTURA(50));
  EXPECT_TRUE(db.area(50).table().field("SELEC") != nullptr);
  EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace vormel::storage
