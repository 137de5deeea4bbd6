// Rows read by field slots give what the work area gives field by field: the same values
// of the same types and scales, and the same refusal, at the same field, of bytes that
// are no value of their type.
#include <gtest/gtest.h>

#include "core/date.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/layout_text.h"
#include "storage/row_reader.h"
#include "temp_folder.h"

namespace vormel::storage {
namespace {

// A value with its type and, for a number, its scale.
std::string shown(const core::Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return "C[" + *s + "]";
  if (auto* d = std::get_if<core::Decimal>(&v)) return "N[" + d->to_string() + "]";
  if (auto* d = std::get_if<core::Date>(&v)) return "D[" + core::DTOS(*d) + "]";
  return std::get<bool>(v) ? "L[T]" : "L[F]";
}

// Every field of the current record as the work area reads it by name, or its refusal.
std::string by_name(WorkArea& a) {
  std::string out;
  try {
    for (const Field& f : a.table().fields()) out += f.name + "=" + shown(a.get(f.name)) + " ";
  } catch (const StorageError& e) {
    return std::string("refused: ") + e.what();
  }
  return out;
}

std::string by_slots(const RowReader& reader, WorkArea& a) {
  std::string out;
  try {
    const core::Record r = reader.read(a);
    for (const Field& f : a.table().fields()) out += f.name + "=" + shown(*r.find(f.name)) + " ";
    if (r.size() != a.table().fields().size()) out += "(other names too)";
  } catch (const StorageError& e) {
    return std::string("refused: ") + e.what();
  }
  return out;
}

// The same, refilling a record that holds the row before (and a name it took since).
std::string refilled(const RowReader& reader, WorkArea& a, core::Record& into) {
  into.set("TAKEN", std::string("SINCE"));
  std::string out;
  try {
    reader.read_into(a, into);
    for (const Field& f : a.table().fields()) out += f.name + "=" + shown(*into.find(f.name)) + " ";
    if (into.size() != a.table().fields().size()) out += "(other names too)";
  } catch (const StorageError& e) {
    return std::string("refused: ") + e.what();
  }
  return out;
}

TEST(RowReader, ReadsWhatTheWorkAreaReadsFieldByField) {
  testing::TempFolder folder;
  const Layout layout = parse_layout("NAME C12, AMOUNT N12.2, RATE N10.6, COUNT N3, WIDE N20.2, WHEN D8, FLAG L1");
  // Each row: the bytes of each field, as this program or another one may leave them.
  struct Row {
    std::string name, amount, rate, count, wide, when, flag;
  };
  const std::string nul12(12, '\0'), nul8(8, '\0');
  const Row rows[] = {
      {"ANA         ", "       12.50", "  0.125000", "  7", "                1.00", "20151231", "T"},
      {"            ", "            ", "          ", "   ", "                    ", "        ", " "},
      {nul12, nul12, std::string(10, '\0'), std::string(3, '\0'), std::string(20, '\0'), nul8, std::string(1, '\0')},
      {"ÁÉ\x01\x7F      ", "-12.5       ", "-.5       ", "-0 ", "-0.00               ", "00000000", "y"},
      {"X", "12.         ", ".5        ", "007", "12345678901234567.89", "20160229", "Y"},
      {"X", "      12.345", "1.2345678 ", "+5 ", "12345678901234567890", "20150101", "f"},
      {"X", "00000012.5  ", "     -0   ", " 5 ", "-9999999999999999.99", "19000101", "t"},
      // Refused, at the first field that holds no value of its type.
      {"X", "  12AB;..,Z ", "1.2.3     ", "  1", "                   1", "20151231", "T"},
      {"X", "       12.50", "- 5       ", "  1", "                   1", "20151231", "T"},
      {"X", "       12.50", "  0.1     ", "1-2", "                   1", "20150230", "T"},
      {"X", "       12.50", "  0.1     ", "  1", "                   1", "2015  12", "?"},
      {"X", "       12.50", "  0.1     ", "  1", "                  1.", "20150230", "T"},
  };
  std::vector<std::string> records;
  for (const Row& r : rows) {
    std::string rec = " ";
    size_t n = 0;
    for (const auto* f : {&r.name, &r.amount, &r.rate, &r.count, &r.wide, &r.when, &r.flag}) {
      std::string bytes = *f;
      bytes.resize(size_t(layout[n++].width), ' ');
      rec += bytes;
    }
    records.push_back(rec);
  }
  ASSERT_TRUE(Table::create(folder / "ODD.DBF", layout, records));
  QuietReporter reporter;
  Database db(reporter, {folder.path(), folder.path(), "00"});
  ASSERT_TRUE(db.ABREARQ("1", false, folder / "ODD")) << (reporter.messages.empty() ? "" : reporter.messages[0]);
  WorkArea& a = db.area(1);
  const RowReader reader(a.table());
  EXPECT_TRUE(reader.reads(a.table()));
  int refused = 0;
  core::Record reused;  // one record for every row, a refused one among them
  for (uint32_t r = 1; r <= a.record_count(); ++r) {
    a.go_to(r);
    SCOPED_TRACE("record " + std::to_string(r));
    const std::string expected = by_name(a);
    EXPECT_EQ(by_slots(reader, a), expected);
    EXPECT_EQ(refilled(reader, a, reused), expected);
    refused += expected.rfind("refused", 0) == 0;
  }
  EXPECT_EQ(refused, 5);
}

TEST(RowReader, DeclarationRowsWrittenByTheProgram) {
  testing::TempFolder folder;
  QuietReporter reporter;
  Database db(reporter, {folder.path(), folder.path(), "00"});
  ASSERT_TRUE(db.ABERTURA(2, true));
  db.select(2);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("11144477735")},
                             {"I1_1", std::string("J")},
                             {"I1_4", *core::Decimal::parse("123456789.01")},
                             {"I1_21", *core::Decimal::parse("12.5")},
                             {"DT_LC", *core::Date::from_ymd(2015, 6, 30)},
                             {"NEW1", true}}));
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("11144477735")}, {"I1_5", *core::Decimal::parse("-0.01")}}));
  WorkArea& a = db.area(2);
  const RowReader reader(a.table());
  for (uint32_t r = 1; r <= 2; ++r) {
    a.go_to(r);
    EXPECT_EQ(by_slots(reader, a), by_name(a)) << r;
  }
  // Compiled for that open table only.
  ASSERT_TRUE(db.ABERTURA(3, true));
  EXPECT_FALSE(reader.reads(db.area(3).table()));
}

}  // namespace
}  // namespace vormel::storage
