// What the tests of the grids and of the list editor's keys share: a scripted screen, a
// folder with the declaration's working copies made on demand, and key helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../storage/temp_folder.h"
#include "../support/scripted_backend.h"
#include "core/cp850.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "storage/catalogue.h"
#include "storage/database.h"

namespace grid_tests {

using namespace vormel;
using core::Decimal;
using core::Key;
using core::Value;

constexpr const char* kCpf = "12345678909";

inline std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(c == '\n' ? Key(Key::Enter) : Key::ch(static_cast<unsigned char>(c)));
  return keys;
}

inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Screen : ::testing::Test {
  test_support::ScriptedBackend backend;
  core::Clock clock;
  screen::Console con{backend, clock};
  screen::Ui ui{con};
  storage::testing::TempFolder dir;
  storage::QuietReporter reporter;
  storage::Database db{reporter, {dir.path(), dir.path(), "00"}};
  core::Record vars;
  entry::EditContext ctx;

  void SetUp() override {
    ctx.cpf = kCpf;
    ctx.vars = &vars;
    ctx.declaration = true;
  }
  void keys(const std::vector<Key>& k) { backend.keys.assign(k.begin(), k.end()); }
  // Whether a screen showed the text (UTF-8).
  bool showed(const std::string& utf8) const { return backend.showed(utf8); }
  std::string row_text(int row) { return core::cp850::to_utf8(con.grid().row_text(row)); }

  // A working copy of declaration table `table`, empty, in its area (table + 20).
  int copies = 0;
  storage::WorkArea& copy(int table) {
    db.close_area(table + 20);
    const std::string base = dir / ("TMP_" + std::to_string(table) + "_" + std::to_string(++copies));
    EXPECT_TRUE(storage::Table::create(base + ".DBF", storage::layout_of(table)));
    EXPECT_TRUE(db.ABREARQ(std::to_string(table + 20), true, base, "CPF"));
    return db.area(table + 20);
  }
  uint32_t add(storage::WorkArea& a, const std::vector<std::pair<std::string, Value>>& fields) {
    EXPECT_TRUE(a.try_append(a.new_record({{"CPF", Value(std::string(kCpf))}})));
    for (const auto& [name, value] : fields) a.set(name, value);
    a.unlock();
    return a.recno();
  }
  // A field of every live row, in record order.
  static std::vector<std::string> column(storage::WorkArea& a, const std::string& field) {
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= a.record_count(); ++r) {
      a.go_to(r);
      if (a.deleted()) continue;
      const Value v = a.get(field);
      if (core::is_number(v)) out.push_back(std::get<Decimal>(v).to_string());
      else if (core::is_date(v)) out.push_back(core::DTOC(std::get<core::Date>(v)));
      else out.push_back(core::rtrim(std::get<std::string>(v)));
    }
    return out;
  }
};

}  // namespace grid_tests
