// Saved declarations read by field slots are the declarations read field by field by
// name: every row of every section with the same values (types and scales included),
// the same memory variables, and so the same computed figures, for a folder of varied
// declarations read one after another by one reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "storage/error.h"
#include "tax/computation.h"

namespace vormel::declaration {
namespace {

using core::Decimal;
using storage::WorkArea;

Decimal D(const char* text) { return *Decimal::parse(text); }
std::string T(const char* text) { return text; }

const std::string kAna = "11144477735", kBia = "00000000191", kCaio = "22222222222", kDora = "33333333333",
                  kEdu = "44444444444", kNobody = "55555555555";

// The declaration as the program always read it: every field of every row by name.
std::vector<tax::Record> rows_by_name(storage::Database& db, int n, const std::string& cpf) {
  std::vector<tax::Record> rows;
  WorkArea& a = db.area(n);
  if (!a.used()) return rows;
  for (bool found = a.seek(cpf); found && !a.eof() && a.text("CPF") == cpf; a.skip()) rows.push_back(record_of(a));
  return rows;
}

bool load_by_name(storage::Database& db, const std::string& cpf, tax::DeclarationData& out) {
  out = tax::DeclarationData();
  WorkArea& clients = db.area(9);
  if (!clients.used() || !clients.seek(cpf, storage::Seek::Exact)) return false;
  for (const auto& f : clients.table().fields()) out.vars.set(f.name, clients.get(f));
  if (out.vars.text("ATV_BRASIL").empty()) out.vars.set_text("ATV_BRASIL", "S");
  for (const auto& row : rows_by_name(db, 1, cpf)) {
    take_fields(out.vars, row);
    break;
  }
  out.monthly = rows_by_name(db, 12, cpf);
  if (!out.monthly.empty()) take_fields(out.vars, out.monthly.front());
  const std::string activity = out.vars.text("ATV_BRASIL");
  for (const auto& row : rows_by_name(db, 15, cpf))
    if (row.text("ATV_BRASIL") == activity) {
      take_fields(out.vars, row);
      break;
    }
  out.income = rows_by_name(db, 2, cpf);
  out.dependants = rows_by_name(db, 3, cpf);
  out.assets = rows_by_name(db, 4, cpf);
  out.debts = rows_by_name(db, 5, cpf);
  out.payments = rows_by_name(db, 6, cpf);
  out.upkeep = rows_by_name(db, 10, cpf);
  out.losses = rows_by_name(db, 14, cpf);
  return true;
}

// A record as text: its names in order, each value with its type and scale.
std::string shown(const tax::Record& r) {
  std::vector<std::string> parts;
  for (const auto& [name, v] : r.values()) {
    std::string value;
    if (auto* s = std::get_if<std::string>(&v)) value = "C[" + *s + "]";
    else if (auto* d = std::get_if<Decimal>(&v)) value = "N[" + d->to_string() + "]";
    else if (auto* d = std::get_if<core::Date>(&v)) value = "D[" + core::DTOS(*d) + "]";
    else value = std::get<bool>(v) ? "L[T]" : "L[F]";
    parts.push_back(name + "=" + value);
  }
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (const auto& p : parts) out += p + " ";
  return out;
}

std::string shown(const tax::DeclarationData& d) {
  std::string out = "vars: " + shown(d.vars) + "\n";
  const std::pair<const char*, const std::vector<tax::Record>*> sections[] = {
      {"income", &d.income}, {"dependants", &d.dependants}, {"assets", &d.assets}, {"debts", &d.debts},
      {"payments", &d.payments}, {"upkeep", &d.upkeep}, {"losses", &d.losses}, {"monthly", &d.monthly}};
  for (const auto& [name, rows] : sections)
    for (const auto& row : *rows) out += std::string(name) + ": " + shown(row) + "\n";
  return out;
}

std::string computed(tax::DeclarationData d) {
  d.today = *core::Date::from_ymd(2016, 4, 15);
  tax::Computation c(d);
  c.BALANCO();
  auto figures = [](const tax::ModelFigures& m) {
    return m.I13_20.to_string() + " " + m.I13_26.to_string() + " " + m.IMPPGRE.to_string();
  };
  return shown(d) + "complete " + figures(c.complete_figures()) + " simple " + figures(c.simplified_figures());
}

class SavedDeclarations : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vm-saved-XXXXXX";
    folder_ = std::string(::mkdtemp(name)) + "/";
    db_ = std::make_unique<storage::Database>(reporter_, storage::StorageFolders{folder_, folder_, "00"});
    for (int n : {9, 1, 2, 3, 4, 5, 6, 10, 12, 14, 15}) ASSERT_TRUE(db_->ABERTURA(n, true));
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(folder_);
  }
  void add(int table, const std::string& cpf, WorkArea::FieldValues values) {
    values.insert(values.begin(), {"CPF", cpf});
    db_->select(table);
    ASSERT_TRUE(db_->ADD_REC(1, values));
  }
  // Puts bytes into a field of the current row of a table, as another program may.
  void overwrite(int table, const std::string& field, const std::string& bytes) {
    WorkArea& a = db_->area(table);
    std::string record = a.record_bytes();
    const storage::Field* f = a.table().field(field);
    record.replace(size_t(f->offset), size_t(f->width), core::pad_left(bytes, size_t(f->width)));
    a.table().write(a.recno(), record);
    a.reread();
  }

  // Five declarations unlike each other, and rows of a CPF nobody has.
  void build() {
    // Complete, with every section, rural rows of both activities and monthly rows.
    add(9, kAna, {{"NOMECONTR", T("ANA")}, {"USAPADRAO", T("N")}, {"ATV_BRASIL", T("E")}, {"TEMRURAL", T("S")},
                  {"NASCIMENTO", *core::Date::from_ymd(1948, 2, 10)}});
    add(1, kAna, {{"I3_01", D("1500")}, {"CAL_AUTO", D("1")}, {"DESPALIM", D("1")}, {"SO_REC", true}, {"DATASAIDA", core::Date()}});
    add(2, kAna, {{"I1_1", T("J")}, {"I1_11", T("S")}, {"I1_3", T("12.345.678/0001-95")}, {"I1_4", D("84000.10")},
                  {"I1_5", D("9000")}, {"I1_6", D("7000")}, {"I1_7", D("6000")}, {"I1_17", D("24000")}});
    add(2, kAna, {{"I1_1", T("D")}, {"I1_11", T("N")}, {"I1_4", D("12000")}, {"I1_5", D("300.55")}});
    add(2, kAna, {{"I1_1", T("P")}, {"I1_11", T("N")}, {"I1_4", D("1200")}});
    add(3, kAna, {{"CODIDEPEN", D("21")}, {"NOMEDEPEN", T("BIA")}, {"DATADEPEN", *core::Date::from_ymd(2001, 5, 1)}});
    add(3, kAna, {{"CODIDEPEN", D("98")}, {"NOMEDEPEN", T("CAIO")}});
    add(4, kAna, {{"I7_0", D("10")}, {"I7_1", D("11")}, {"I7_2", T("APARTAMENTO")}, {"I7_3", D("100000")}, {"I7_4", D("100000")}});
    add(4, kAna, {{"I7_0", D("20")}, {"I7_1", D("21")}, {"I7_4", D("5000.01")}});
    add(5, kAna, {{"I8_0", D("1")}, {"I8_3", D("2000")}, {"I8_4", D("1000")}});
    add(6, kAna, {{"I6_3", D("1")}, {"I6_4", D("4000")}, {"I6_5", D("100")}});
    add(6, kAna, {{"I6_3", D("10")}, {"I6_4", D("800")}});
    add(6, kAna, {{"I6_3", D("37")}, {"I6_4", D("120.40")}});
    add(10, kAna, {{"CODDESP", D("11")}, {"VALODESP", D("350")}});
    add(12, kAna, {{"I2_101", D("3000")}, {"I2_501", D("45")}, {"I2_701", D("45")}});
    add(12, kAna, {{"CPFDEPEN", kBia}, {"I2_102", D("1000")}});
    add(14, kAna, {{"DESCRICAO", T("PREJUIZO")}, {"PREJUIZO", D("777")}});
    add(15, kAna, {{"ATV_BRASIL", T("S")}, {"I3_01OR", D("9999")}});
    add(15, kAna, {{"ATV_BRASIL", T("E")}, {"I3_01OR", D("5000")}, {"I3_01OD", D("1000")}, {"SO_TOTAL", true}});
    // Simplified, with cumulative income taxed exclusively; an income row deleted.
    add(9, kBia, {{"NOMECONTR", T("BIA")}, {"USAPADRAO", T("S")}});
    add(2, kBia, {{"I1_1", T("J")}, {"I1_11", T("S")}, {"I1_4", D("30000")}, {"I1_5", D("500")}});
    add(2, kBia, {{"I1_1", T("A")}, {"I1_11", T("S")}, {"TIPOCR", T("N")}, {"I1_4", D("40000")}, {"I1_21", D("12.5")},
                  {"I1_36", T("06")}});
    add(2, kBia, {{"I1_1", T("J")}, {"I1_4", D("99999")}});
    db_->area(2).erase();
    add(12, kBia, {{"I2_103", D("250")}});
    // Only an identification row, without its activity.
    add(9, kCaio, {{"NOMECONTR", T("CAIO")}});
    // Amounts another program wrote: left aligned, with more decimals than the field, with NULs.
    add(9, kDora, {{"NOMECONTR", T("DORA")}, {"USAPADRAO", T("N")}});
    add(2, kDora, {{"I1_1", T("J")}, {"I1_11", T("S")}});
    overwrite(2, "I1_4", "50000.125");
    overwrite(2, "I1_5", std::string("-0"));
    overwrite(2, "I1_6", std::string(12, '\0'));
    overwrite(2, "I1_7", "+1.5");
    add(6, kDora, {{"I6_3", D("36")}});
    overwrite(6, "I6_4", ".5");
    // Payments only; and rows of a client the folder does not have.
    add(9, kEdu, {{"NOMECONTR", T("EDU")}, {"USAPADRAO", T("N")}});
    add(6, kEdu, {{"I6_3", D("10")}, {"I6_4", D("1000")}});
    add(2, kNobody, {{"I1_1", T("J")}, {"I1_4", D("1")}});
  }

  std::string folder_;
  storage::QuietReporter reporter_;
  std::unique_ptr<storage::Database> db_;
};

TEST_F(SavedDeclarations, ReadBySlotsTheyAreTheDeclarationsReadByName) {
  build();
  SavedDeclarationReader reader(*db_);
  // Out of the tables' order, a client twice, one the folder does not have.
  for (const std::string& cpf : {kEdu, kAna, kBia, kCaio, kDora, kAna, kNobody}) {
    SCOPED_TRACE(cpf);
    tax::DeclarationData by_slots, by_name;
    const bool found = reader.load(cpf, by_slots);
    ASSERT_EQ(found, load_by_name(*db_, cpf, by_name));
    if (!found) continue;
    EXPECT_EQ(shown(by_slots), shown(by_name));
    EXPECT_EQ(computed(by_slots), computed(by_name));
  }
  // What the folder holds is read, not the bytes of one table alone: the rows and the
  // variables of each source are there.
  tax::DeclarationData ana;
  ASSERT_TRUE(reader.load(kAna, ana));
  EXPECT_EQ(ana.income.size(), 3u);
  EXPECT_EQ(ana.monthly.size(), 2u);
  EXPECT_EQ(ana.vars.money("I3_01OR"), tax::Money::from_units(500000));  // the rural row of its own activity
  EXPECT_EQ(ana.vars.text("ATV_BRASIL"), "E");
  tax::DeclarationData bia;
  ASSERT_TRUE(reader.load(kBia, bia));
  EXPECT_EQ(bia.income.size(), 2u);  // the deleted row is not read
  EXPECT_EQ(bia.vars.text("ATV_BRASIL"), "S");
}

TEST_F(SavedDeclarations, OneDeclarationReadOverTheComputedOneBeforeHoldsNothingOfIt) {
  // As calcula reads a folder: one declaration after another into the same data, each
  // computed (its variables and rows changed, names added) before the next is read.
  build();
  SavedDeclarationReader reader(*db_);
  tax::DeclarationData reused;
  for (const std::string& cpf : {kAna, kBia, kCaio, kAna, kNobody, kDora, kEdu, kAna}) {
    SCOPED_TRACE(cpf);
    tax::DeclarationData by_name;
    const bool found = reader.load(cpf, reused);
    ASSERT_EQ(found, load_by_name(*db_, cpf, by_name));
    if (!found) continue;
    EXPECT_EQ(shown(reused), shown(by_name));
    EXPECT_EQ(computed(reused), computed(by_name));
    reused.today = *core::Date::from_ymd(2016, 4, 15);
    reused.vars.set_text("NAO_LIDO", "X");
    reused.income.emplace_back().set_text("I1_1", "J");
    tax::Computation c(reused);
    c.BALANCO();
  }
}

TEST_F(SavedDeclarations, ATableOpenedAgainIsReadByItsNewLayout) {
  build();
  SavedDeclarationReader reader(*db_);
  tax::DeclarationData first, again;
  ASSERT_TRUE(reader.load(kAna, first));
  db_->close_area(2);
  ASSERT_TRUE(db_->ABERTURA(2));
  ASSERT_TRUE(reader.load(kAna, again));
  EXPECT_EQ(shown(again), shown(first));
  // A table that is not open has no rows.
  db_->close_area(6);
  ASSERT_TRUE(reader.load(kAna, again));
  EXPECT_TRUE(again.payments.empty());
}

TEST_F(SavedDeclarations, AValueThatIsNotANumberIsToldByTableRecordAndField) {
  build();
  db_->area(2).go_to(1);  // ANA's first income
  overwrite(2, "I1_4", "12AB;..,Z");
  SavedDeclarationReader reader(*db_);
  tax::DeclarationData d;
  std::string by_slots, by_name;
  try {
    reader.load(kAna, d);
  } catch (const storage::StorageError& e) {
    by_slots = e.what();
  }
  try {
    load_by_name(*db_, kAna, d);
  } catch (const storage::StorageError& e) {
    by_name = e.what();
  }
  EXPECT_EQ(by_slots, by_name);
  for (const char* part : {"IMP0216.DBF", "registro 1", "campo I1_4", "12AB;..,Z"})
    EXPECT_NE(by_slots.find(part), std::string::npos) << by_slots;
  EXPECT_TRUE(reader.load(kBia, d));  // the others still load
}

}  // namespace
}  // namespace vormel::declaration
