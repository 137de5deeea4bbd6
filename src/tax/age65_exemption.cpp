#include "tax/age65_exemption.h"

#include <algorithm>

namespace vormel::tax {

namespace {

Money max0(Money m) { return m > Money() ? m : Money(); }

bool holds_age65_portion(const Record& row) {
  const std::string kind = row.text("I1_1");
  return kind == "J" || kind == "D";
}

// The person a row belongs to: the holder, or the dependant named by I1_8.
bool same_person(const Record& a, const Record& b) {
  if (a.text("I1_1") != b.text("I1_1")) return false;
  return a.text("I1_1") == "J" || a.text("I1_8") == b.text("I1_8");
}

// One pass over the rows: the persons, and what each row keeps exempt. The limit of a
// person is taken row by row in table order: each row keeps what is left of the limit,
// up to its own amount, and the rest of its amount is not exempt. So a second paying
// source only gets what the first one left.
struct Split {
  std::vector<Age65Portion> persons;
  std::vector<bool> by_december;  // of each person
  std::vector<Age65Row> rows;
};

Split split(const DeclarationData& d, const YearConstants& k) {
  Split s;
  s.rows.resize(d.income.size());
  std::vector<size_t> first_row;  // of each person
  std::vector<Money> left;        // of each person's limit
  for (size_t i = 0; i < d.income.size(); ++i) {
    const Record& row = d.income[i];
    if (!holds_age65_portion(row)) continue;
    // An amount below zero is not a portion: nothing exempt, nothing taxable.
    const Money amount = max0(row.money("I1_17"));
    if (amount.is_zero()) continue;
    size_t p = 0;
    while (p < s.persons.size() && !same_person(d.income[first_row[p]], row)) ++p;
    if (p == s.persons.size()) {
      Age65Portion person;
      person.holder = row.text("I1_1") == "J";
      if (!person.holder) person.cpf = row.text("I1_8");
      person.born = birth_date_of(d, row);
      person.limit = age65_limit(person.born, k);
      s.persons.push_back(person);
      s.by_december.push_back(age65_by_december(person.born, k));
      first_row.push_back(i);
      left.push_back(person.limit);
    }
    Age65Row& r = s.rows[i];
    r.exempt = std::min(amount, left[p]);
    left[p] -= r.exempt;
    const Money rest = amount - r.exempt;
    // The thirteenth's portion of one who is 65 by December is within the limit; all that
    // is over it is of the months.
    if (s.by_december[p]) r.excess.months = rest;
    else r.excess = age65_not_granted(rest, k);
    s.persons[p].declared += amount;
    s.persons[p].excess += rest;
  }
  return s;
}

}  // namespace

Money age65_limit(core::Date born, const YearConstants& k) {
  const int year_of_65 = k.base_year - 65;
  if (born.is_empty() || born.year() > year_of_65) return Money();
  if (born.year() < year_of_65) return k.NVALAPOSA;
  Money limit;
  for (int month = born.month(); month <= 13; ++month) limit += k.NVALAPOSE[size_t(period_of(month))];
  return limit;
}

bool age65_by_december(core::Date born, const YearConstants& k) {
  return !born.is_empty() && born.year() <= k.base_year - 65;
}

Age65Excess age65_not_granted(Money amount, const YearConstants& k) {
  Age65Excess e;
  e.thirteenth = std::min(max0(amount), k.NVALAPOSE[size_t(period_of(13))]);
  e.months = amount - e.thirteenth;
  return e;
}

const Record* dependant_with_cpf(const DeclarationData& d, const std::string& cpf) {
  if (cpf.empty()) return nullptr;
  for (const auto& dep : d.dependants)
    if (dep.integer("CODIDEPEN") < 98 && dep.text("CPFDEPEN") == cpf) return &dep;
  return nullptr;
}

core::Date birth_date_of(const DeclarationData& d, const Record& row) {
  if (row.text("I1_1") != "D") return d.vars.date("NASCIMENTO");
  const Record* dependant = dependant_with_cpf(d, row.text("I1_8"));
  return dependant ? dependant->date("DATADEPEN") : core::Date();
}

std::vector<Age65Portion> age65_portions(const DeclarationData& d, const YearConstants& k) {
  return split(d, k).persons;
}

std::vector<Age65Row> age65_by_row(const DeclarationData& d, const YearConstants& k) {
  return split(d, k).rows;
}

}  // namespace vormel::tax
