// What every test of the declaration's lists and grids stands on: a scripted screen, a
// fresh folder with the declaration's working copies made on demand, the declaration's
// variables and the lists' context, and key helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../storage/temp_folder.h"
#include "../support/scripted_backend.h"
#include "core/cp850.h"
#include "entry/item_editor.h"
#include "storage/catalogue.h"
#include "storage/database.h"

namespace declaration_lists {

using namespace vormel;

struct DeclarationLists : ::testing::Test {
  explicit DeclarationLists(std::string holder = "12345678909") : cpf(std::move(holder)) {}

  std::string cpf;  // the declaration's holder, written into every row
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
    ctx.cpf = cpf;
    ctx.vars = &vars;
    ctx.declaration = true;
  }

  // A working copy of declaration table `table`, empty, in its area (table + 20); the one
  // there before is closed.
  int copies = 0;
  storage::WorkArea& copy(int table) {
    db.close_area(table + 20);
    const std::string base = dir / ("TMP_" + std::to_string(table) + "_" + std::to_string(++copies));
    EXPECT_TRUE(storage::Table::create(base + ".DBF", storage::layout_of(table)));
    EXPECT_TRUE(db.ABREARQ(std::to_string(table + 20), true, base, "CPF"));
    return db.area(table + 20);
  }
  // A row of the holder with these fields; its record number.
  uint32_t add_row(storage::WorkArea& a, const std::vector<std::pair<std::string, core::Value>>& fields) {
    EXPECT_TRUE(a.try_append(a.new_record({{"CPF", core::Value(cpf)}})));
    for (const auto& [name, value] : fields) a.set(name, value);
    a.unlock();
    return a.recno();
  }
};

// The keys of a text: Enter for "\n", Esc for "\x1b" (the text in UTF-8).
inline std::vector<core::Key> typed_keys(const std::string& text) {
  std::vector<core::Key> keys;
  for (unsigned char c : core::cp850::from_utf8(text))
    keys.push_back(c == '\n' ? core::Key(core::Key::Enter) : c == 0x1b ? core::Key(core::Key::Esc) : core::Key::ch(c));
  return keys;
}

}  // namespace declaration_lists
