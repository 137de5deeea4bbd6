// A converted client's rows go into the folder whole or not at all, and nothing of the
// clients already there changes. The tables are read back with an independent reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../support/raw_dbf.h"
#include "core/text.h"
#include "interchange/client_tables.h"
#include "storage/database.h"

namespace vormel::interchange {
namespace {

namespace fs = std::filesystem;
using core::Decimal;

struct Folder {
  Folder() {
    char name[] = "/tmp/vormel-rows-XXXXXX";
    path = std::string(::mkdtemp(name)) + "/";
  }
  ~Folder() { fs::remove_all(path); }
  std::string path;
};

const std::string kNew = "11144477735", kOld = "52998224725";

ClientTables new_client() {
  ClientTables t;
  core::Record reg;
  reg.set_text("NOMECONTR", "ANA");
  t.add(9).push_back(reg);
  t.add(1).push_back(core::Record());
  for (const char* name : {"CARRO", "CASA"}) {
    core::Record asset;
    asset.set_text("I7_2", name);
    asset.set_number("I7_4", Decimal(100000));
    asset.set_text("NAO_EXISTE", "ignorado");  // a field the table lacks is left out
    t.add(4).push_back(asset);
  }
  core::Record note;
  note.set_text("OBSERV", "NOTA");
  t.add(11).push_back(note);
  return t;
}

// The live rows of a table with that CPF, by the independent reader.
std::vector<std::string> live(const std::string& folder, const std::string& table, const std::string& cpf,
                              const std::string& field) {
  const auto raw = testing::read_raw_dbf(folder + table);
  std::vector<std::string> out;
  for (size_t i = 0; i < raw.records.size(); ++i)
    if (raw.live(i) && raw.field(i, "CPF") == cpf) out.push_back(core::trim(raw.field(i, field)));
  return out;
}

struct Fixture {
  Folder folder;
  storage::QuietReporter reporter;
  storage::Database db{reporter, {folder.path, folder.path, "07"}};
  Fixture() {
    // A client already in the folder, with an asset and a note.
    db.ABERTURA(9);
    db.select(9);
    EXPECT_TRUE(db.ADD_REC(1, {{"CPF", std::string(kOld)}, {"NOMECONTR", std::string("ANTIGO")}}));
    db.area(9).unlock();
    db.ABERTURA(4);
    db.select(4);
    EXPECT_TRUE(db.ADD_REC(1, {{"CPF", std::string(kOld)}, {"I7_2", std::string("TERRENO")}}));
    db.area(4).unlock();
    db.close_all();
  }
};

TEST(ClientRows, AClientIsWrittenWholeBesideTheOthers) {
  Fixture f;
  const auto before = testing::read_raw_dbf(f.folder.path + "IMP0416.DBF").records;
  std::string error;
  ASSERT_TRUE(write_client(f.db, kNew, new_client(), error)) << error;
  f.db.close_all();
  EXPECT_EQ(live(f.folder.path, "IMP0916.DBF", kNew, "NOMECONTR"), std::vector<std::string>{"ANA"});
  EXPECT_EQ(live(f.folder.path, "IMP0416.DBF", kNew, "I7_2"), (std::vector<std::string>{"CARRO", "CASA"}));
  EXPECT_EQ(live(f.folder.path, "IMP1116.DBF", kNew, "OBSERV"), std::vector<std::string>{"NOTA"});
  EXPECT_EQ(live(f.folder.path, "IMP0116.DBF", kNew, "CPF").size(), 1u);
  // The other client's rows are byte for byte what they were.
  const auto after = testing::read_raw_dbf(f.folder.path + "IMP0416.DBF").records;
  ASSERT_GE(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(live(f.folder.path, "IMP0916.DBF", kOld, "NOMECONTR"), std::vector<std::string>{"ANTIGO"});
}

TEST(ClientRows, ATableThatCannotBeWrittenLeavesNothingOfTheClient) {
  Fixture f;
  // The notes table is of another program's layout: it cannot be opened, after the
  // annual record and the assets were already added.
  {
    storage::Database other(f.reporter, {f.folder.path, f.folder.path, "07"});
    fs::remove(f.folder.path + "IMP1116.DBF");
    for (const auto& e : fs::directory_iterator(f.folder.path))
      if (e.path().filename().string().rfind("IMP1116", 0) == 0) fs::remove(e.path());
    ASSERT_TRUE(other.CRIA("13", f.folder.path + "IMP1116.DBF"));  // IMP13's fields under IMP11's name
  }
  std::string error;
  EXPECT_FALSE(write_client(f.db, kNew, new_client(), error));
  EXPECT_FALSE(error.empty());
  f.db.close_all();
  for (const char* table : {"IMP0116.DBF", "IMP0416.DBF", "IMP0916.DBF"})
    EXPECT_TRUE(live(f.folder.path, table, kNew, "CPF").empty()) << table;
  EXPECT_EQ(live(f.folder.path, "IMP0416.DBF", kOld, "I7_2"), std::vector<std::string>{"TERRENO"});
}

}  // namespace
}  // namespace vormel::interchange
