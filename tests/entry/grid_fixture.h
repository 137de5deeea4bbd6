// What the tests of the grids and of the list editor's keys share: a scripted screen, a
// folder with the declaration's working copies made on demand, and key helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration_lists_fixture.h"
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

inline std::vector<Key> typed(const std::string& text) { return declaration_lists::typed_keys(text); }

inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Screen : declaration_lists::DeclarationLists {
  void keys(const std::vector<Key>& k) { backend.keys.assign(k.begin(), k.end()); }
  // Whether a screen showed the text (UTF-8).
  bool showed(const std::string& utf8) const { return backend.showed(utf8); }
  std::string row_text(int row) { return core::cp850::to_utf8(con.grid().row_text(row)); }

  uint32_t add(storage::WorkArea& a, const std::vector<std::pair<std::string, Value>>& fields) {
    return add_row(a, fields);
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
