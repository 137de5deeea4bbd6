// A declaration's lists over real tables in a fresh folder: the working copies a test
// needs, rows put into them, the keys of a run, and the rows read back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../storage/temp_folder.h"
#include "../support/scripted_backend.h"
#include "core/cp850.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "storage/catalogue.h"
#include "storage/database.h"

namespace sections_test {

using namespace vormel;
using core::Decimal;
using core::Key;
using core::Value;

inline constexpr const char* kCpf = "12345678909";
using Fields = std::vector<std::pair<std::string, Value>>;

struct Sections : ::testing::Test {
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

  // A working copy of declaration table `table`, empty, in its area (table + 20);
  // the one there before is closed.
  int copies = 0;
  storage::WorkArea& copy(int table) {
    db.close_area(table + 20);
    const std::string base = dir / ("TMP_" + std::to_string(table) + "_" + std::to_string(++copies));
    EXPECT_TRUE(storage::Table::create(base + ".DBF", storage::layout_of(table)));
    EXPECT_TRUE(db.ABREARQ(std::to_string(table + 20), true, base, "CPF"));
    return db.area(table + 20);
  }
  // A row with the client's CPF and these fields.
  static void add(storage::WorkArea& a, const Fields& fields) {
    ASSERT_TRUE(a.try_append(a.new_record({{"CPF", Value(std::string(kCpf))}})));
    for (const auto& [name, value] : fields) a.set(name, value);
    a.unlock();
  }
  // A field of every row, deleted ones left out, in record order.
  static std::vector<std::string> column(storage::WorkArea& a, const std::string& field) {
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= a.record_count(); ++r) {
      a.go_to(r);
      if (a.deleted()) continue;
      const Value v = a.get(field);
      if (core::is_number(v)) {
        const Decimal& d = std::get<Decimal>(v);
        out.push_back(d == Decimal(d.to_int()) ? std::to_string(d.to_int()) : d.to_string(2));
      } else if (core::is_date(v)) {
        out.push_back(core::DTOC(std::get<core::Date>(v)));
      } else {
        out.push_back(core::rtrim(std::get<std::string>(v)));
      }
    }
    return out;
  }
  Key run(const entry::Section& s, const std::vector<Key>& keys) {
    backend.keys.assign(keys.begin(), keys.end());
    return entry::EDITA(ui, db, s, ctx);
  }
  Key run(int section, const std::vector<Key>& keys, int mode = 0) {
    backend.keys.assign(keys.begin(), keys.end());
    return entry::EDITA(ui, db, section, ctx, mode);
  }
  // Whether a screen showed the text (given in UTF-8).
  bool showed(const std::string& text) const { return backend.showed(text); }
};

inline std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (unsigned char c : core::cp850::from_utf8(text))
    keys.push_back(c == '\n' ? Key(Key::Enter) : c == 0x1b ? Key(Key::Esc) : Key::ch(c));
  return keys;
}

inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace sections_test
