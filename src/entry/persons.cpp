/*
 * Keeps the person rows of work area 23 and the rows elsewhere that point at a person. Income
 * (22), monthly (32) and gain (27) rows point by CPF, the gains' cost parts (28) by their gain's
 * BEM_NRO, and payments (26) by the number in I6_6. Every scan first collects record numbers with
 * rows_where and only then writes or erases; each change selects its area and takes REC_LOCK, and
 * a row that cannot be locked is left as it is. NRODP gives missing numbers and rebuilds the
 * counts and lists, while delete_person finds a person's data with data_of_person, removes it with
 * the person, then renumbers and calls NRODP again. KeepSelected puts the caller's selected area
 * back when these functions return.
 */
#include "entry/persons.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"

namespace vormel::entry {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kIncome = 22;    // IMP02
constexpr int kPayments = 26;  // IMP06
constexpr int kGains = 27;     // IMP07: capital gains and variable income
constexpr int kCosts = 28;     // IMP08: the cost parts of the gains
constexpr int kMonthly = 32;   // IMP12

// The selected area comes back when the work here is done.
class KeepSelected {
 public:
  // The selection is taken at construction and put back by the destructor on every return path,
  // early ones included.
  explicit KeepSelected(storage::Database& db) : db_(db), was_(db.selected()) {}
  ~KeepSelected() { db_.select(was_); }
  KeepSelected(const KeepSelected&) = delete;
  KeepSelected& operator=(const KeepSelected&) = delete;

 private:
  storage::Database& db_;
  int was_;
};

// An area not in use counts as one with no rows, so every scan of it finds nothing.
bool open(storage::Database& db, int area) { return db.area(area).used(); }

// The live rows of an area that `wanted` accepts, in the area's order.
std::vector<uint32_t> rows_where(storage::Database& db, int area, const std::function<bool(storage::WorkArea&)>& wanted) {
  // Record numbers are gathered before the caller writes or erases, so changing a row never
  // disturbs the scan; the area is left past its last row.
  std::vector<uint32_t> out;
  if (!open(db, area)) return out;
  storage::WorkArea& a = db.area(area);
  for (a.go_top(); !a.eof(); a.skip())
    if (wanted(a)) out.push_back(a.recno());
  return out;
}

// Writes into a row under its lock; false (told by REC_LOCK) when it could not be locked.
bool write(storage::Database& db, int area, uint32_t recno, const std::vector<std::pair<std::string, Value>>& fields) {
  storage::WorkArea& a = db.area(area);
  // REC_LOCK takes no area or row, so the row is reached and the area selected before it.
  a.go_to(recno);
  db.select(area);
  if (!db.REC_LOCK()) return false;
  for (const auto& [name, value] : fields) a.set(name, value);
  a.unlock();
  return true;
}

// A row that cannot be locked is skipped and stays; the rest are still erased.
void erase(storage::Database& db, int area, const std::vector<uint32_t>& rows) {
  storage::WorkArea& a = db.area(area);
  db.select(area);
  for (uint32_t r : rows) {
    a.go_to(r);
    if (!db.REC_LOCK()) continue;
    a.erase();
    a.unlock();
  }
}

// Trimmed, so a padded CPF field compares equal to a trimmed argument.
std::string cpf_of(storage::WorkArea& a, const char* field) { return core::trim(a.text(field)); }
int number_of(storage::WorkArea& a, const char* field) { return int(a.number(field).to_int()); }

// The rows that belong to the person of that CPF, by kind.
bool dependants_income_row(storage::WorkArea& a, const std::string& cpf) {
  // The CPF must match; then kind "D" or "A" is enough, and any other kind needs I1_11 "N".
  if (cpf_of(a, "I1_8") != cpf) return false;
  const std::string kind = core::trim(a.text("I1_1"));
  return kind == "D" || kind == "A" || core::trim(a.text("I1_11")) == "N";
}
bool legal_entity_kind(storage::WorkArea& a) {
  const std::string kind = core::trim(a.text("I1_1"));
  return kind == "D" || kind == "A";
}
// Any numeric field counts, not only the months; a row with no nonzero number holds no values.
bool holds_values(storage::WorkArea& a) {
  for (const storage::Field& f : a.table().fields())
    if (f.type == 'N' && !a.number(f.name).is_zero()) return true;
  return false;
}
// TIPO_BEM 4 rows are matched by CPF_DEPE and all others by CPFALIEN, so a row is a gain or
// variable income, never both.
bool gain_of(storage::WorkArea& a, const std::string& cpf) {
  return a.number("TIPO_BEM") != Decimal(4) && cpf_of(a, "CPFALIEN") == cpf;
}
bool variable_of(storage::WorkArea& a, const std::string& cpf) {
  return a.number("TIPO_BEM") == Decimal(4) && cpf_of(a, "CPF_DEPE") == cpf;
}

std::vector<std::string> lines_of(std::string_view a, std::string_view b) { return {std::string(a), std::string(b)}; }

// The CPFs of the current dependants.
std::set<std::string> dependants_cpfs(storage::Database& db) {
  // Dependants with a blank CPF are left out of the set.
  std::set<std::string> out;
  if (!open(db, kPersonsArea)) return out;
  storage::WorkArea& a = db.area(kPersonsArea);
  for (a.go_top(); !a.eof(); a.skip())
    if (kind_of_code(number_of(a, "CODIDEPEN")) == PersonKind::Dependant && !cpf_of(a, "CPFDEPEN").empty())
      out.insert(cpf_of(a, "CPFDEPEN"));
  return out;
}

}  // namespace

PersonKind kind_of_code(int code) {
  // Codes 0 to 97 and any negative code give Dependant, 98 and 99 give Alimentando, and 100 and
  // above give Heir.
  if (code < 98) return PersonKind::Dependant;
  if (code < 100) return PersonKind::Alimentando;
  return PersonKind::Heir;
}

PersonsCount NRODP(storage::Database& db, core::Record* vars) {
  PersonsCount c;
  if (open(db, kPersonsArea)) {
    KeepSelected keep(db);
    storage::WorkArea& a = db.area(kPersonsArea);
    std::vector<uint32_t> rows;
    std::set<int> taken;
    // A first pass gathers every number already held, so the numbers given in the second pass
    // avoid them.
    for (a.go_top(); !a.eof(); a.skip()) {
      rows.push_back(a.recno());
      if (const int n = number_of(a, "NRODEPEN"); n > 0) taken.insert(n);
    }
    int position = 0;
    for (uint32_t r : rows) {
      ++position;
      a.go_to(r);
      int number = number_of(a, "NRODEPEN");
      if (number == 0) {
        // Example: numbers 0, 1, 0 in table order give taken {1}; the first row's position 1 is
        // taken, so it gets 1 + 1 = 2; the third row's position 3 is free and becomes 3.
        number = taken.count(position) ? *taken.rbegin() + 1 : position;
        // A number is marked taken only when the write succeeded; after a failed lock the row is
        // still listed with that number but keeps 0 stored.
        if (write(db, kPersonsArea, r, {{"NRODEPEN", Value(Decimal(number))}})) taken.insert(number);
        a.go_to(r);
      }
      const int code = number_of(a, "CODIDEPEN");
      // Number 3 gives " 3 - " followed by the trimmed name and a comma, pad_left widening the
      // number to two characters.
      const std::string line = core::pad_left(std::to_string(number), 2) + " - " + core::trim(a.text("NOMEDEPEN")) + ",";
      switch (kind_of_code(code)) {
        case PersonKind::Dependant:
          ++c.N_DEPEN;
          c.LISDEP.push_back(line);
          break;
        case PersonKind::Alimentando:
          ++c.DESPALIM;
          c.LISDEP.push_back(line);
          (code == 99 ? c.LISALIB : c.LISALIE).push_back(line);
          break;
        // Heirs are numbered above but counted in no list.
        case PersonKind::Heir: break;
      }
    }
  }
  // The variables are written even when area 23 is not open, then with zero counts and empty
  // texts.
  if (vars) {
    auto joined = [](const std::vector<std::string>& lines) {
      std::string s;
      // Lines are joined with newlines between them, with none at the end.
      for (const std::string& l : lines) s += (s.empty() ? "" : "\n") + l;
      return s;
    };
    vars->set_number("N_DEPEN", Decimal(c.N_DEPEN));
    vars->set_number("DESPALIM", Decimal(c.DESPALIM));
    vars->set_text("LISDEP", joined(c.LISDEP));
    vars->set_text("LISALIB", joined(c.LISALIB));
    vars->set_text("LISALIE", joined(c.LISALIE));
  }
  return c;
}

std::optional<Person> person_numbered(storage::Database& db, int number) {
  // Zero and negative numbers never match a person here.
  if (number <= 0 || !open(db, kPersonsArea)) return std::nullopt;
  storage::WorkArea& a = db.area(kPersonsArea);
  for (a.go_top(); !a.eof(); a.skip())
    if (number_of(a, "NRODEPEN") == number)
      return Person{number_of(a, "CODIDEPEN"), core::trim(a.text("NOMEDEPEN")), cpf_of(a, "CPFDEPEN")};
  return std::nullopt;
}

std::string PersonData::list() const {
  std::string s;
  if (legal_entity) s += "Rend. P.Juridica, ";
  if (individuals) s += "Rend. P.Fisica, ";
  if (exempt) s += "Rend. Isentos, ";
  if (gains) s += "Ganho Capital, ";
  if (payments) s += "Pagamentos, ";
  if (variable) s += "Rend. Variavel ";
  return s;
}

PersonData data_of_person(storage::Database& db, const std::string& cpf, int number) {
  PersonData d;
  // A blank CPF skips every CPF lookup, leaving only the payments.
  if (!cpf.empty()) {
    for (uint32_t r : rows_where(db, kIncome, [&](storage::WorkArea& a) { return dependants_income_row(a, cpf); })) {
      storage::WorkArea& a = db.area(kIncome);
      a.go_to(r);
      // A row of a kind other than D or A marks individuals; a D or A row marks exempt when I1_4
      // is zero and legal_entity otherwise. Several rows can set several flags.
      if (!legal_entity_kind(a)) d.individuals = true;
      else if (a.number("I1_4").is_zero()) d.exempt = true;
      else d.legal_entity = true;
    }
    for (uint32_t r : rows_where(db, kMonthly, [&](storage::WorkArea& a) { return cpf_of(a, "CPFDEPEN") == cpf; })) {
      db.area(kMonthly).go_to(r);
      // Monthly rows count only when some numeric field is nonzero.
      if (holds_values(db.area(kMonthly))) d.individuals = true;
    }
    d.gains = !rows_where(db, kGains, [&](storage::WorkArea& a) { return gain_of(a, cpf); }).empty();
    d.variable = !rows_where(db, kGains, [&](storage::WorkArea& a) { return variable_of(a, cpf); }).empty();
  }
  if (number > 0)
    d.payments = !rows_where(db, kPayments, [&](storage::WorkArea& a) { return number_of(a, "I6_6") == number; }).empty();
  return d;
}

namespace {

// Removes what belongs to the person of that CPF and number.
void remove_data_of(storage::Database& db, const std::string& cpf, int number) {
  if (!cpf.empty()) {
    erase(db, kIncome, rows_where(db, kIncome, [&](storage::WorkArea& a) { return dependants_income_row(a, cpf); }));
    erase(db, kMonthly, rows_where(db, kMonthly, [&](storage::WorkArea& a) { return cpf_of(a, "CPFDEPEN") == cpf; }));
    // Each gain goes with its cost parts.
    std::set<int> operations;
    // The lambda collects each gain's BEM_NRO while rows_where runs it, so operations is complete
    // before the cost scan below; a gain numbered 0 takes no cost rows with it.
    const std::vector<uint32_t> gains = rows_where(db, kGains, [&](storage::WorkArea& a) {
      if (!gain_of(a, cpf)) return false;
      if (const int n = number_of(a, "BEM_NRO"); n > 0) operations.insert(n);
      return true;
    });
    // Cost rows are erased before their gains, whose record numbers were already gathered.
    erase(db, kCosts, rows_where(db, kCosts, [&](storage::WorkArea& a) { return operations.count(number_of(a, "BEM_NRO")) > 0; }));
    erase(db, kGains, gains);
    erase(db, kGains, rows_where(db, kGains, [&](storage::WorkArea& a) { return variable_of(a, cpf); }));
  }
  if (number > 0)
    erase(db, kPayments, rows_where(db, kPayments, [&](storage::WorkArea& a) { return number_of(a, "I6_6") == number; }));
}

}  // namespace

bool delete_person(screen::Ui& ui, storage::Database& db, uint32_t recno, core::Record* vars) {
  if (!open(db, kPersonsArea)) return false;
  KeepSelected keep(db);
  NRODP(db, vars);  // every person has his number before one goes
  storage::WorkArea& a = db.area(kPersonsArea);
  a.go_to(recno);
  const PersonKind kind = kind_of_code(number_of(a, "CODIDEPEN"));
  const int number = number_of(a, "NRODEPEN");
  // Only a dependant's rows are found by his CPF; anyone's payments by his number.
  const std::string cpf = kind == PersonKind::Dependant ? cpf_of(a, "CPFDEPEN") : std::string();
  const PersonData data = data_of_person(db, cpf, number);
  const char* who = kind == PersonKind::Dependant ? "Dependente" : kind == PersonKind::Alimentando ? "Alimentando" : "Herdeiro";
  bool yes;
  // With data, the question lists it; without data, a plain confirmation names the kind.
  if (data.any()) {
    const std::string subject = kind == PersonKind::Dependant ? "Esse dependente tem " : kind == PersonKind::Alimentando
                                                                                              ? "Esse alimentando tem "
                                                                                              : "Esse herdeiro tem ";
    yes = screen::AVISOSN(ui, lines_of(subject + data.list(), "que também serão retirados. Exclui mesmo assim? "_cp), 1).yes;
  } else {
    yes = screen::AVISOSN(ui, std::string("Confirma a Exclusão desse "_cp) + who + "?", 1).yes;
  }
  if (!yes) return false;
  // The row is reached again after NRODP's scan and the dialogs; a failed lock returns false
  // before anything is erased.
  a.go_to(recno);
  db.select(kPersonsArea);
  if (!db.REC_LOCK()) return false;
  a.erase();
  a.unlock();
  // The person goes first, then his data, whose unlockable rows stay; renumbering then closes the
  // gap and NRODP rebuilds the counts and lists into vars.
  remove_data_of(db, cpf, number);
  renumber_persons(db);
  NRODP(db, vars);
  return true;
}

void renumber_persons(storage::Database& db) {
  if (!open(db, kPersonsArea)) return;
  KeepSelected keep(db);
  storage::WorkArea& a = db.area(kPersonsArea);
  // Old number -> the number of the person's place now. A number two rows shared goes
  // with the first of them.
  std::map<int, int> moved;
  std::vector<std::pair<uint32_t, int>> rows;
  int position = 0;
  // Example: numbers 2, 0, 2, 5 in table order give moved {2 to 1, 5 to 4}; the rows become 1, 2,
  // 3, 4, payments of 2 go to 1, and payments of 5 go to 4.
  for (a.go_top(); !a.eof(); a.skip()) {
    ++position;
    const int old = number_of(a, "NRODEPEN");
    rows.emplace_back(a.recno(), position);
    if (old > 0 && !moved.count(old)) moved[old] = position;
  }
  for (const auto& [recno, number] : rows) {
    a.go_to(recno);
    // Only rows whose number differs from their place are written; a failed lock leaves that row's
    // old number.
    if (number_of(a, "NRODEPEN") != number) write(db, kPersonsArea, recno, {{"NRODEPEN", Value(Decimal(number))}});
  }
  // Each payment follows its person: all of them are read before any is written, so a
  // number given to one person is never taken again for another.
  std::vector<std::pair<uint32_t, int>> payments;
  for (uint32_t r : rows_where(db, kPayments, [&](storage::WorkArea& p) {
         const auto it = moved.find(number_of(p, "I6_6"));
         // A number that stays the same, or that no person held, leaves the payment alone.
         return it != moved.end() && it->first != it->second;
       })) {
    db.area(kPayments).go_to(r);
    payments.emplace_back(r, moved[number_of(db.area(kPayments), "I6_6")]);
  }
  for (const auto& [recno, number] : payments) write(db, kPayments, recno, {{"I6_6", Value(Decimal(number))}});
}

void carry_person_data(storage::Database& db, const std::string& before, const std::string& after) {
  if (before.empty() || after.empty() || before == after) return;
  KeepSelected keep(db);
  // Another person with the old CPF keeps the rows.
  int holders = 0;
  if (open(db, kPersonsArea)) {
    storage::WorkArea& a = db.area(kPersonsArea);
    for (a.go_top(); !a.eof(); a.skip())
      if (cpf_of(a, "CPFDEPEN") == before) ++holders;
  }
  // One person row with `before`, or none, lets the rows move; two or more mean someone else still
  // owns them.
  if (holders > 1) return;
  const Value to{std::string(after)};
  // These are the same four matches data_of_person uses, so everything found by CPF moves;
  // payments go by number and stay.
  for (uint32_t r : rows_where(db, kIncome, [&](storage::WorkArea& a) { return dependants_income_row(a, before); }))
    write(db, kIncome, r, {{"I1_8", to}});
  for (uint32_t r : rows_where(db, kMonthly, [&](storage::WorkArea& a) { return cpf_of(a, "CPFDEPEN") == before; }))
    write(db, kMonthly, r, {{"CPFDEPEN", to}});
  for (uint32_t r : rows_where(db, kGains, [&](storage::WorkArea& a) { return gain_of(a, before); }))
    write(db, kGains, r, {{"CPFALIEN", to}});
  for (uint32_t r : rows_where(db, kGains, [&](storage::WorkArea& a) { return variable_of(a, before); }))
    write(db, kGains, r, {{"CPF_DEPE", to}});
}

int dependants_into_heirs(screen::Ui& ui, storage::Database& db) {
  // An unused area 23 gives no dependants, and the function returns 0 without asking.
  const std::vector<uint32_t> dependants = rows_where(db, kPersonsArea, [](storage::WorkArea& a) {
    return kind_of_code(number_of(a, "CODIDEPEN")) == PersonKind::Dependant;
  });
  if (dependants.empty()) return 0;
  // One question covers all dependants; no returns 0 with nothing changed.
  if (!screen::AVISOSN(ui,
                       std::vector<std::string>{"Deseja transformar os dependentes em Herdeiros?",
                                                std::string("Isso só deve ser feito se nenhum deles tenha os"_cp),
                                                "rendimentos declarados"},
                       1)
           .yes)
    return 0;
  KeepSelected keep(db);
  int turned = 0;
  for (uint32_t r : dependants) {
    storage::WorkArea& a = db.area(kPersonsArea);
    a.go_to(r);
    const std::string cpf = cpf_of(a, "CPFDEPEN"), name = core::trim(a.text("NOMEDEPEN"));
    // An heir has no income, payments or gains of a dependant: one who has them stays.
    const PersonData data = data_of_person(db, cpf, number_of(a, "NRODEPEN"));
    if (data.any()) {
      screen::AVISOSN(ui, lines_of("O dependente " + name + " tem " + data.list(),
                                   std::string("e não foi transformado em Herdeiro."_cp)),
                      0);
      continue;
    }
    // A blank CPF is stored blank, not formatted.
    const std::string with_separators = cpf.empty() ? std::string() : core::CONTAPONTO(cpf);
    // turned counts only the rows actually written; CPFDEPEN is left as it was.
    if (write(db, kPersonsArea, r, {{"CODIDEPEN", Value(Decimal(100))}, {"CPFHERDE", Value(with_separators)}})) ++turned;
  }
  return turned;
}

void drop_monthly_rows_of_others(screen::Ui& ui, storage::Database& db) {
  if (!open(db, kMonthly)) return;
  // The set is built once, before any monthly row is looked at.
  const std::set<std::string> current = dependants_cpfs(db);
  KeepSelected keep(db);
  const std::vector<uint32_t> others = rows_where(db, kMonthly, [&](storage::WorkArea& a) {
    const std::string cpf = cpf_of(a, "CPFDEPEN");
    // Rows with a blank CPFDEPEN are always kept.
    return !cpf.empty() && !current.count(cpf);
  });
  std::vector<uint32_t> gone;
  for (uint32_t r : others) {
    storage::WorkArea& a = db.area(kMonthly);
    a.go_to(r);
    // Values typed for someone who is no longer a dependant go only when the operator says so.
    if (holds_values(a)) {
      // The CPF is shown through the picture "@R 999.999.999-99" for the question only; the stored
      // field is not changed.
      const std::string cpf = core::TRANSFORM(Value(cpf_of(a, "CPFDEPEN")), "@R 999.999.999-99");
      if (!screen::AVISOSN(ui,
                           std::vector<std::string>{std::string("O CPF "_cp) + cpf + std::string(" não é de um dependente e tem"_cp),
                                                    std::string("valores mensais de rendimentos de pessoa física."_cp),
                                                    "Exclui esses valores?"},
                           1)
               .yes)
        continue;
    }
    gone.push_back(r);
  }
  // Erasing waits until every question is answered; a row the operator chose to keep is not in
  // gone.
  erase(db, kMonthly, gone);
}

}  // namespace vormel::entry
