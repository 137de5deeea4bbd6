// Section 31: the auxiliary list of asset and debt descriptions (AUXBENS in the program
// folder, shared by every client). Ctrl+Enter on a row of an asset or debt list keeps its
// description there; Alt+F5 opens the list and Ctrl+Enter on an entry brings it back into
// the list as a new row after the current one.
#include <algorithm>
#include <memory>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/sections_assets.h"

namespace vormel::entry {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kDescriptions = 52;  // AUXBENS
const Key kCtrlEnter(Key::Enter | Key::Ctrl);
const Key kAltF5(Key::F5 | Key::Alt);

// AUXBENS opened for a while when it was not open, and left as it was afterwards.
class DescriptionsOpen {
 public:
  explicit DescriptionsOpen(storage::Database& db) : db_(db), caller_(db.selected()) {
    if (!db.area(kDescriptions).used()) {
      storage::QuietOpens quiet(db);
      opened_ = db.ABERTURA(kDescriptions);
    }
  }
  ~DescriptionsOpen() {
    if (opened_) db_.close_area(kDescriptions);
    db_.select(caller_);
  }
  DescriptionsOpen(const DescriptionsOpen&) = delete;
  DescriptionsOpen& operator=(const DescriptionsOpen&) = delete;
  bool ok() const { return db_.area(kDescriptions).used(); }

 private:
  storage::Database& db_;
  int caller_;
  bool opened_ = false;
};

// The largest number a numeric field holds (line numbers are N4: 9999).
long largest(const storage::Field* f) {
  long n = 1;
  const int digits = f ? f->width - (f->decimals ? f->decimals + 1 : 0) : 4;
  for (int i = 0; i < std::clamp(digits, 1, 9); ++i) n *= 10;
  return n - 1;
}

void write_under_lock(storage::Database& db, storage::WorkArea& a, uint32_t recno, const std::string& field,
                      const Value& value) {
  a.go_to(recno);
  if (!db.REC_LOCK()) return;
  a.set(field, value);
  a.unlock();
}

// A new row of the list the key came from, after its current row (at the end from the
// blank line), with the entry's description and code. When rows after it had line
// numbers it would run into, they are numbered on by tens, as Ins does.
uint32_t append_after(SectionKey& k, const NumberedFields& f, const std::string& description, const Decimal& code) {
  storage::WorkArea& a = k.area;
  storage::Database& db = k.db;
  db.select(k.section.area);
  const long cap = largest(a.table().field(f.line));
  std::vector<std::pair<long, uint32_t>> by_line;  // every row of the list
  for (uint32_t r : *k.rows) {
    a.go_to(r);
    by_line.emplace_back(long(a.number(f.line).to_int()), r);
  }
  std::stable_sort(by_line.begin(), by_line.end());
  long line = 10;
  uint32_t current = 0;
  if (!k.blank_line && k.index < long(k.rows->size())) {
    current = (*k.rows)[size_t(k.index)];
    a.go_to(current);
    line = long(a.number(f.line).to_int()) + 1;
  } else if (!by_line.empty()) {
    line = by_line.back().first + 10;
  }
  line = std::min(line, cap);
  const bool collides = std::any_of(by_line.begin(), by_line.end(),
                                    [&](const auto& p) { return p.second != current && p.first == line; });
  if (collides) {
    long next = line;
    for (const auto& [number, recno] : by_line) {
      if (recno == current || number < line) continue;
      next += 10;
      write_under_lock(db, a, recno, f.line, Value(Decimal(std::min(next, cap))));
    }
  }
  storage::WorkArea::FieldValues values;
  if (k.section.declaration_rows && a.table().field("CPF")) values.emplace_back("CPF", Value(k.context.cpf));
  if (k.section.activity_rows && a.table().field("ATV_BRASIL")) values.emplace_back("ATV_BRASIL", Value(k.context.activity));
  if (!db.ADD_REC(5, values)) return 0;
  const uint32_t added = a.recno();
  a.set(f.line, Value(Decimal(line)));
  a.set(f.description, Value(description));
  if (!code.is_zero() && a.table().field(f.code)) a.set(f.code, Value(code));
  a.unlock();
  return added;
}

// Alt+F5: the list of descriptions; an entry chosen with Ctrl+Enter becomes a new row.
bool open_descriptions(SectionKey& k, const NumberedFields& f) {
  std::string description;
  Decimal code(0);
  bool chosen = false;
  {
    DescriptionsOpen open(k.db);
    if (!open.ok()) return true;
    Section list = descriptions_section();
    auto picked = std::make_shared<uint32_t>(0);
    list.owns_key = [](const Key& key) { return key == kCtrlEnter; };
    list.on_key = [picked](SectionKey& inner) {
      if (inner.key != kCtrlEnter || inner.blank_line) return false;
      *picked = inner.area.recno();
      inner.end_with = kCtrlEnter;
      return true;
    };
    EDITA(k.ui, k.db, list, k.context);
    storage::WorkArea& aux = k.db.area(kDescriptions);
    if (*picked != 0) {
      aux.go_to(*picked);
      description = core::rtrim(aux.text("DESCRICAO"));
      code = aux.number("CODIGO");
      chosen = !description.empty() || !code.is_zero();
    }
  }
  k.db.select(k.section.area);
  if (!chosen) return true;
  if (const uint32_t added = append_after(k, f, description, code)) k.go_to = added;
  return true;
}

}  // namespace

std::optional<NumberedFields> numbered_fields(int section) {
  switch (section) {
    case 5: case 8: case 22: return NumberedFields{"I7_0", "I7_1", "I7_2", "I7_5"};
    case 6: case 9: case 23: return NumberedFields{"I8_0", "I8_1", "I8_2", "I8_5"};
    case 35: return NumberedFields{"I8R_0", "ITEM", "I8R_1", "CODIGO"};
    case 36: return NumberedFields{"I9R_0", "ITEM", "I9R_1", "ITEM"};
    default: return std::nullopt;
  }
}

void add_keys(Section& s, std::function<bool(const Key&)> owns, std::function<bool(SectionKey&)> act) {
  auto owned_before = s.owns_key;
  auto acted_before = s.on_key;
  s.owns_key = [owns, owned_before](const Key& k) { return owns(k) || (owned_before && owned_before(k)); };
  s.on_key = [owns, act, acted_before](SectionKey& k) {
    if (owns(k.key) && act(k)) return true;
    return acted_before && acted_before(k);
  };
}

Section descriptions_section() {
  Section s;
  s.number = 31;
  s.area = kDescriptions;
  s.columns = {Column::of(std::string("Descrição"_cp), "DESCRICAO", "@S55"), Column::of("Cod.", "CODIGO", "@Z 999")};
  s.window = {4, 5, 13, 65};  // in a box on rows 3-14, columns 4-66
  s.frame = 1;
  s.message = "Anote dados repetitivos - Crtl Enter - Transfere os dados";
  s.wrap = 2;
  s.keys = keys_for(31);
  s.keys.zoom = false;
  return s;
}

bool store_description(storage::Database& db, const std::string& description, const Decimal& code) {
  const std::string wanted = core::rtrim(description);
  if (core::trim(wanted).empty()) return false;
  DescriptionsOpen open(db);
  if (!open.ok()) return false;
  storage::WorkArea& aux = db.area(kDescriptions);
  for (aux.go_top(); !aux.eof(); aux.skip())
    if (core::rtrim(aux.text("DESCRICAO")) == wanted) return false;
  db.select(kDescriptions);
  if (!db.ADD_REC(5, {{"DESCRICAO", Value(wanted)}, {"CODIGO", Value(code)}})) return false;
  aux.unlock();
  return true;
}

void add_description_keys(Section& s) {
  const std::optional<NumberedFields> fields = numbered_fields(s.number);
  if (!fields) return;
  // The rural lists keep only the description; assets and debts their code with it.
  const bool with_code = s.number != 35 && s.number != 36;
  const NumberedFields f = *fields;
  add_keys(
      s, [](const Key& k) { return k == kCtrlEnter || k == kAltF5; },
      [f, with_code](SectionKey& k) {
        if (k.key == kAltF5) return open_descriptions(k, f);
        if (k.blank_line) return true;
        const std::string description = core::rtrim(k.area.text(f.description));
        const Decimal code = with_code ? k.area.number(f.code) : Decimal(0);
        store_description(k.db, description, code);
        k.db.select(k.section.area);
        k.reload = false;
        return true;
      });
}

}  // namespace vormel::entry
