// A declaration's lists over real tables in a fresh folder: the working copies a test
// needs, rows put into them, the keys of a run, and the rows read back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "declaration_lists_fixture.h"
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

struct Sections : declaration_lists::DeclarationLists {
  // A row with the client's CPF and these fields.
  void add(storage::WorkArea& a, const Fields& fields) { add_row(a, fields); }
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

inline std::vector<Key> typed(const std::string& text) { return declaration_lists::typed_keys(text); }

inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace sections_test
