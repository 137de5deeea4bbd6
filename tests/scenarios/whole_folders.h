// The folders of the tests of the whole-declaration commands, and their reading by an
// independent DBF library (tests/scenarios/whole_check.py, python3-dbf).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "harness.h"
#include "storage/database.h"

namespace whole {

namespace fs = std::filesystem;
using vormel::core::Decimal;

// kNew is in no folder after build. The tests use it as a CPF that is not found, as a free CPF to
// change to, and as the estate of build_estate.
inline const std::string kAna = "11144477735", kCaio = "00000000191", kDora = "39053344705", kNew = "52998224725";

// ADD_REC acts on the selected area, so the area is selected first. The record is unlocked at once
// so that later readers and commands find it free.
inline void add(vormel::storage::Database& db, int area, const vormel::storage::WorkArea::FieldValues& fields) {
  db.select(area);
  ASSERT_TRUE(db.ADD_REC(1, fields));
  db.area(area).unlock();
}

// prog/ (the program folder), a/ with ANA (rows in several tables, a rural annex) and
// CAIO, b/ with DORA.
inline void build(const std::string& root) {
  for (const char* f : {"prog", "a", "b"}) fs::create_directories(root + f);
  vormel::storage::QuietReporter reporter;
  {
    // The program folder is root + "prog/" and the work folder is a/, at terminal "00". Tables 1
    // to 20 are all opened before any row is added. The block closes this Database before b/ is
    // opened.
    vormel::storage::Database db(reporter, {root + "prog/", root + "a/", "00"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
    // ANA gets six rows: her identification with the rural flags, table 1, two employers in table
    // 2, a dependant in table 3 and the annex in table 15. CAIO gets two. whole_declarations_test
    // counts rows against these.
    add(db, 9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}, {"TEMRURAL", std::string("S")},
                {"ATV_BRASIL", std::string("S")}});
    add(db, 1, {{"CPF", kAna}});
    add(db, 2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(60000)}});
    add(db, 2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(1200)}});
    add(db, 3, {{"CPF", kAna}, {"NOMEDEPEN", std::string("BIA")}});
    add(db, 15, {{"CPF", kAna}, {"ATV_BRASIL", std::string("S")}});
    add(db, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    add(db, 2, {{"CPF", kCaio}, {"I1_1", std::string("J")}, {"I1_4", Decimal(30000)}});
  }
  // b/ is filled the same way, with DORA's identification and one employer row.
  vormel::storage::Database db(reporter, {root + "prog/", root + "b/", "00"});
  for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
  add(db, 9, {{"CPF", kDora}, {"NOMECONTR", std::string("DORA")}});
  add(db, 2, {{"CPF", kDora}, {"I1_1", std::string("J")}, {"I1_4", Decimal(9000)}});
}

inline const std::string kEdu = "22233344405";

// In the folders of `build`: a/ gets the final declaration of an estate (kNew) whose house
// goes half to CAIO (a/), 30% to DORA (b/) and 20% to EDU (in no folder).
inline void build_estate(const std::string& root) {
  vormel::storage::QuietReporter reporter;
  vormel::storage::Database db(reporter, {root + "prog/", root + "a/", "00"});
  // Only the tables this estate writes are opened: 1, 3, 9 and 20.
  for (int n : {1, 3, 9, 20}) ASSERT_TRUE(db.ABERTURA(n, true));
  add(db, 9, {{"CPF", kNew}, {"NOMECONTR", std::string("ESPOLIO")}});
  add(db, 1, {{"CPF", kNew}, {"DECFINAL", std::string("S")}});
  const std::pair<const char*, const char*> heirs[] = {
      {"CAIO", "000.000.001-91"}, {"DORA", "390.533.447-05"}, {"EDU", "222.333.444-05"}};
  const int percent[] = {50, 30, 20};
  // Each heir gets a dependant row in table 3 with CODIDEPEN 100, and a row in table 20 for the
  // same house (REFEREN 1, VALORBEM 90000). Only PERCENT changes between heirs: 50, 30 and 20,
  // which add up to 100.
  for (int i = 0; i < 3; ++i) {
    add(db, 3, {{"CPF", kNew}, {"NOMEDEPEN", std::string(heirs[i].first)}, {"CODIDEPEN", Decimal(100)},
                {"CPFHERDE", std::string(heirs[i].second)}});
    add(db, 20, {{"CPF", kNew}, {"REFEREN", Decimal(1)}, {"NOMEDEPEN", std::string(heirs[i].first)},
                 {"CPFHERDE", std::string(heirs[i].second)}, {"PERCENT", Decimal(percent[i])},
                 {"VALORBEM", Decimal(90000)}, {"DESCRBEM", std::string("CASA")}, {"CODIGBEM", Decimal(11)}});
  }
}

// The live rows of folders a/ and b/ of each root, as the independent reader gives them:
// root → (folder letter, CPF) → the rows ("table<TAB>values"), sorted.
using State = std::map<std::pair<char, std::string>, std::multiset<std::string>>;
// Runs the Python checker once over a/ and b/ of every root. Lines that start with "BAD " are
// collected into *bad. Every other line is "folder<TAB>table<TAB>cpf<TAB>values" and goes into
// that folder's root. Each root gets an entry even with no rows, and the checker's status is only
// expected, so whatever was printed is still returned.
inline std::map<std::string, State> read_states(const std::vector<std::string>& roots, std::string* bad) {
  std::vector<std::string> argv{"/usr/bin/python3", WHOLE_CHECK};
  for (const auto& r : roots) {
    argv.push_back(r + "a");
    argv.push_back(r + "b");
  }
  std::string out;
  EXPECT_EQ(scenario::run_command(argv, &out), 0);
  std::map<std::string, State> states;
  for (const auto& r : roots) states[r];
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("BAD ", 0) == 0) {
      *bad += line + "\n";
      continue;
    }
    std::istringstream fields(line);
    std::string folder, table, cpf, values;
    std::getline(fields, folder, '\t');
    std::getline(fields, table, '\t');
    std::getline(fields, cpf, '\t');
    std::getline(fields, values);
    // The folder is root + letter. For example "/t/x/a" gives the key "/t/x/" and the letter 'a'.
    // This relies on each root ending in "/".
    const std::string root = folder.substr(0, folder.size() - 1);
    states[root][{folder.back(), cpf}].insert(table + "\t" + values);
  }
  return states;
}

// read_states always makes an entry for each root it is given, so indexing by root cannot miss.
inline State read_state(const std::string& root, std::string* bad) { return read_states({root}, bad)[root]; }

inline int run_vormel(const std::string& root, std::vector<std::string> args, std::string* out = nullptr,
           std::string* err = nullptr) {
  // DVORMEL names the program folder through env. args is taken by value and appended after the
  // binary. The status comes from run_command.
  std::vector<std::string> argv{"/usr/bin/env", "DVORMEL=" + root + "prog", VORMEL_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return scenario::run_command(argv, out, err);
}

// Only arguments that are exactly "@a" or "@b" are rewritten: "@b" becomes root + "b". All other
// arguments are left as they are.
inline std::vector<std::string> with_root(const std::string& root, std::vector<std::string> args) {
  for (auto& a : args)
    if (a == "@a" || a == "@b") a = root + a.substr(1);
  return args;
}

// Lists the files of a/ and b/ whose names start with MANUT and are 11 characters long, as
// MANUT00.TXT is. Each path is followed by a space, so an empty string means no note was left.
inline std::string notes_left(const std::string& root) {
  std::string left;
  for (const char* f : {"a", "b"})
    for (const auto& e : fs::directory_iterator(root + f))
      if (const std::string name = e.path().filename().string(); name.rfind("MANUT", 0) == 0 && name.size() == 11)
        left += e.path().string() + " ";
  return left;
}

}  // namespace whole
