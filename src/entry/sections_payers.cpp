// Section 46: the paying sources the office types again and again (AUXFON, in the
// program folder), and the keys of the income lists that use it and the banks: Alt+F1
// opens the list (on the CNPJ/CPF column the banks), Ctrl+Enter on an income row keeps
// its payer there, Ctrl+Enter in the list takes an entry into a new income row, Alt+B
// finds the bank of the payer's name.
#include "core/cp850.h"
#include "core/text.h"
#include "entry/sections_income.h"
#include "screen/lookups.h"

namespace vormel::entry {

using core::Key;
using core::Value;
using FieldValues = storage::WorkArea::FieldValues;

namespace {

constexpr size_t kPayerName = 50;  // AUXFON's NOME

// A table of the program folder used for a moment: opened when it was not, and closed
// again then; the caller's selected area comes back.
class Borrowed {
 public:
  Borrowed(storage::Database& db, int table) : db_(db), table_(table), caller_(db.selected()) {
    if (!db.area(table).used()) opened_ = db.ABERTURA(table) && db.area(table).used();
    if (db.area(table).used()) order_ = db.area(table).active_order();
  }
  ~Borrowed() {
    if (opened_) db_.close_area(table_);
    else if (db_.area(table_).used()) db_.area(table_).set_order(order_);
    db_.select(caller_);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  bool ok() const { return db_.area(table_).used(); }
  storage::WorkArea& area() { return db_.area(table_); }

 private:
  storage::Database& db_;
  int table_, caller_;
  bool opened_ = false;
  size_t order_ = 0;
};

// The values into the row in hand, or into a new row of the list when the cursor is on
// the blank line; the cursor goes to that row afterwards.
void put_into_row(SectionKey& k, const FieldValues& values) {
  storage::WorkArea& a = k.area;
  k.db.select(k.section.area);
  if (k.blank_line) {
    FieldValues owner;
    if (k.section.declaration_rows) owner.emplace_back("CPF", Value(k.context.cpf));
    if (!k.db.ADD_REC(5, owner)) return;
    k.go_to = a.recno();
    if (k.section.defaults) k.section.defaults(a, k.context);
  } else {
    k.go_to = a.recno();
    if (!k.db.REC_LOCK()) return;  // told; nothing written
  }
  for (const auto& [name, value] : values)
    if (a.table().field(name)) a.set(name, value);
  a.unlock();
}

screen::LookupResult look_up(SectionKey& k, const screen::LookupRequest& request) {
  if (k.context.lookups) return k.context.lookups->GERAL(request);
  screen::Lookups own(k.ui, k.db);
  return own.GERAL(request);
}

}  // namespace

Section payers_section(std::shared_ptr<std::optional<std::pair<std::string, std::string>>> chosen) {
  Section s;
  s.number = 46;
  s.area = kPayersTable;
  s.window = {3, 2, 14, 77};
  s.frame = 1;  // what the list covers comes back when it closes
  s.message = "Anote dados repetitivos - Crtl Enter - Transfere os dados";
  s.wrap = 2;
  s.keys = keys_for(46);
  Column document = Column::of("CPF/CNPJ", "CGCCPF", "@S18");
  document.check = document_check;
  s.columns = {Column::of("Nome da fonte pagadora", "NOME", "@S50"), document};
  if (!chosen) chosen = std::make_shared<std::optional<std::pair<std::string, std::string>>>();
  s.owns_key = [](const Key& k) { return k == Key(Key::Enter | Key::Ctrl); };
  s.on_key = [chosen](SectionKey& k) {
    if (k.key != Key(Key::Enter | Key::Ctrl)) return false;
    if (k.blank_line) return true;
    *chosen = std::make_pair(core::rtrim(k.area.text("NOME")), k.area.text("CGCCPF"));
    k.end_with = k.key;
    return true;
  };
  return s;
}

bool open_payers(SectionKey& k) {
  auto chosen = std::make_shared<std::optional<std::pair<std::string, std::string>>>();
  const uint32_t here = k.blank_line ? 0 : k.area.recno();
  const std::string message = k.ui.con.status_message();
  {
    Borrowed payers(k.db, kPayersTable);
    if (!payers.ok()) return true;  // the opening told why
    payers.area().set_order(1);
    EDITA(k.ui, k.db, payers_section(chosen), k.context);
  }
  k.ui.con.status_text(message);
  if (here) k.area.go_to(here);
  if (*chosen) {
    k.blank_line = true;  // the entry goes into a new income row
    put_into_row(k, {{"I1_2", Value((*chosen)->first)}, {"I1_3", Value((*chosen)->second)}});
  }
  return true;
}

bool bank_list(SectionKey& k) {
  const uint32_t here = k.blank_line ? 0 : k.area.recno();
  const screen::LookupResult r = look_up(k, screen::LookupRequest("I1_3"));
  if (here) k.area.go_to(here);
  if (r.chosen) {
    FieldValues values(r.values.begin(), r.values.end());
    put_into_row(k, values);
  }
  return true;
}

bool keep_payer(SectionKey& k) {
  k.reload = false;
  if (k.blank_line) return true;
  const std::string name = core::pad_right(core::rtrim(k.area.text("I1_2")), kPayerName);
  if (core::trim(name).empty()) return true;
  const std::string document = k.area.text("I1_3");
  Borrowed payers(k.db, kPayersTable);
  if (!payers.ok()) return true;
  storage::WorkArea& a = payers.area();
  a.set_order(1);
  if (a.seek(Value(name), storage::Seek::Exact)) return true;  // kept already
  k.db.select(kPayersTable);
  if (k.db.ADD_REC(5, {{"NOME", Value(name)}, {"CGCCPF", Value(document)}})) a.unlock();
  return true;
}

bool bank_by_name(SectionKey& k) {
  if (k.blank_line) return true;
  const std::string name = core::cp850::upper(core::trim(k.area.text("I1_2")));
  if (name.empty()) return true;
  std::optional<FieldValues> found;
  {
    Borrowed banks(k.db, kBanksTable);
    if (!banks.ok()) return true;
    storage::WorkArea& a = banks.area();
    const uint32_t was = a.eof() ? 0 : a.recno();
    if (a.order_count() >= 2) {
      a.set_order(2);  // upper(NOMEBAN)
      if (a.seek(Value(name), storage::Seek::Prefix))
        found = FieldValues{{"I1_3", a.get("CNPJBAN")}, {"I1_2", a.get("NOMEBAN")}};
    }
    if (was) a.go_to(was);
  }
  if (!found) return bank_list(k);
  put_into_row(k, *found);
  return true;
}

}  // namespace vormel::entry
