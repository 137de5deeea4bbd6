/*
 * Compares last year's tables with this year's declaration data and lists the differences someone
 * should look at. These are assets whose opening value differs from last year's closing value or
 * that exist in one year only, sources that paid last year but are not paying this year, and
 * dependants who left or are new. The three helpers append to one vector in that order. Pairing is
 * greedy, and each of this year's items is marked as taken so it pairs with at most one of last
 * year's.
 */
#include "dashboard/last_year_changes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/check_digits.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/previous_year.h"

namespace vormel::dashboard {

using core::Money;
using core::Record;
using namespace core::literals;

namespace {

ChangeToLook change(ChangeKind kind, std::string detail, Money last_year = {}, Money this_year = {}) {
  ChangeToLook c;
  c.kind = kind;
  c.detail = std::move(detail);
  c.last_year = last_year;
  c.this_year = this_year;
  return c;
}

// --- assets ---

// An asset as both years can be matched on: its code, its whole description, its number
// and its value at the start of this year.
struct Asset {
  int number = 0;
  int code = 0;
  std::string description;
  Money opening;
};

std::vector<Asset> this_years_assets(const tax::DeclarationData& now) {
  std::vector<Asset> out;
  for (const interchange::Item& it : interchange::items_of(now.assets, "I7_0", "I7_1", "I7_3", "I7_4")) {
    // Items without a valued row are left out of the comparison.
    if (it.valued < 0) continue;
    const Record& values = *it.rows[size_t(it.valued)];
    const Record& first = *it.rows.front();
    // The number comes from the item's first row unless it is zero there, in which case it comes
    // from the valued row; the code and opening value always come from the valued row.
    out.push_back({first.integer("I7_1") != 0 ? first.integer("I7_1") : values.integer("I7_1"), values.integer("I7_5"),
                   interchange::item_description(it, "I7_2"), values.money("I7_3")});
  }
  return out;
}

std::string asset_name(int number, const std::string& description) {
  std::string name = "Bem " + std::to_string(number);
  // The description is cut to its first 60 bytes.
  if (!description.empty()) name += ": " + description.substr(0, 60);
  return name;
}

// Each carried asset is matched with this year's asset of the same code and description,
// else with the one of the same number and code (a description retouched); what is left
// of either year is an asset the other year does not have.
void asset_changes(const interchange::ClientTables& last, const tax::DeclarationData& now,
                   std::vector<ChangeToLook>& out) {
  const interchange::Rows carried = interchange::carried_assets(last, {});
  std::vector<Asset> mine = this_years_assets(now);
  std::vector<bool> taken(mine.size(), false);
  std::vector<std::optional<size_t>> match(carried.size());
  auto find = [&](auto same) -> std::optional<size_t> {
    for (size_t i = 0; i < mine.size(); ++i)
      if (!taken[i] && same(mine[i])) return i;
    return std::nullopt;
  };
  // This pass pairs every carried asset by code and whole description before any pairing by
  // number, so an exact match is never taken by another asset's weaker match.
  for (size_t k = 0; k < carried.size(); ++k) {
    const Record& c = carried[k];
    match[k] = find([&](const Asset& a) { return a.code == c.integer("I7_5") && a.description == c.text("I7_2"); });
    if (match[k]) taken[*match[k]] = true;
  }
  // Only assets still unpaired fall back to the same number and code, which catches a retouched
  // description.
  for (size_t k = 0; k < carried.size(); ++k) {
    if (match[k]) continue;
    const Record& c = carried[k];
    match[k] = find([&](const Asset& a) { return a.number == c.integer("I7_1") && a.code == c.integer("I7_5"); });
    if (match[k]) taken[*match[k]] = true;
  }
  for (size_t k = 0; k < carried.size(); ++k) {
    const Record& c = carried[k];
    const Money closing = c.money("I7_3");
    // A carried asset with no pair is reported with its closing value as last year's and zero as
    // this year's, even when that value is zero.
    if (!match[k]) {
      out.push_back(change(ChangeKind::AssetOpeningDiffers,
                           asset_name(c.integer("I7_1"), c.text("I7_2")) + std::string(" (não consta neste ano)"_cp), closing));
      continue;
    }
    const Asset& a = mine[*match[k]];
    if (a.opening != closing)
      out.push_back(change(ChangeKind::AssetOpeningDiffers, asset_name(a.number, a.description), closing, a.opening));
  }
  for (size_t i = 0; i < mine.size(); ++i)
    if (!taken[i] && !mine[i].opening.is_zero())
      out.push_back(change(ChangeKind::AssetOpeningDiffers,
                           asset_name(mine[i].number, mine[i].description) + std::string(" (não consta no ano anterior)"_cp),
                           Money(), mine[i].opening));
}

// --- paying sources ---

// A row that says its source paid something: above the conversion's one-cent mark in any
// of the amounts it marks.
bool paid(const Record& income) {
  // The test is strictly above the mark, so an amount of exactly one cent does not count as paid.
  const Money mark = Money::from_units(1);
  for (const char* f : interchange::income_amounts())
    if (income.money(f) > mark) return true;
  return false;
}

void source_changes(const interchange::ClientTables& last, const tax::DeclarationData& now,
                    std::vector<ChangeToLook>& out) {
  std::vector<std::string> paying_now;
  for (const Record& r : now.income)
    if (paid(r)) paying_now.push_back(core::digits_of(r.text("I1_3")));
  std::vector<std::string> told;
  for (const Record& r : last.of(2)) {
    const std::string type = r.text("I1_1");
    if (type == "R" || type == "A" || !paid(r)) continue;  // what the conversion does not carry
    const std::string id = core::digits_of(r.text("I1_3"));
    // A source is skipped when its id has no digits, has already been reported, or is among this
    // year's paying ids; each id is reported at most once.
    if (id.empty() || std::count(told.begin(), told.end(), id) ||
        std::count(paying_now.begin(), paying_now.end(), id))
      continue;
    told.push_back(id);
    Money paid_last;
    // The total sums I1_4 over every last-year row with that id, including rows the filter above
    // skipped.
    for (const Record& same : last.of(2))
      if (core::digits_of(same.text("I1_3")) == id) paid_last += same.money("I1_4");
    out.push_back(change(ChangeKind::SourceVanished, core::trim(r.text("I1_2")) + " (" + core::trim(r.text("I1_3")) + ")",
                         paid_last));
  }
}

// --- dependants ---

struct Person {
  std::string cpf;   // digits, "" when none
  std::string name;  // trimmed
};

std::vector<Person> dependants_of(const std::vector<Record>& rows) {
  std::vector<Person> out;
  // Rows with CODIDEPEN of 98 or more are not counted as dependants.
  for (const Record& r : rows)
    if (r.integer("CODIDEPEN") < 98) out.push_back({core::digits_of(r.text("CPFDEPEN")), core::trim(r.text("NOMEDEPEN"))});
  return out;
}

// The same person in both years: by CPF where both have one, else by name.
bool same_person(const Person& a, const Person& b) {
  // When either person lacks a CPF, the names are compared after CP850 upper-casing, so a
  // dependant whose CPF was added this year still matches by name.
  if (!a.cpf.empty() && !b.cpf.empty()) return a.cpf == b.cpf;
  return core::cp850::upper(a.name) == core::cp850::upper(b.name);
}

std::string person_text(const Person& p) { return p.cpf.empty() ? p.name : p.name + " (CPF " + p.cpf + ")"; }

void dependant_changes(const interchange::ClientTables& last, const tax::DeclarationData& now,
                       std::vector<ChangeToLook>& out) {
  const std::vector<Person> before = dependants_of(last.of(3));
  const std::vector<Person> after = dependants_of(now.dependants);
  std::vector<bool> kept(after.size(), false);
  for (const Person& p : before) {
    bool found = false;
    for (size_t i = 0; i < after.size() && !found; ++i)
      if (!kept[i] && same_person(p, after[i])) kept[i] = found = true;
    if (!found)
      out.push_back(change(ChangeKind::DependantChanged, std::string("Dependente do ano anterior que saiu: "_cp) + person_text(p)));
  }
  // This year's dependants left unpaired are reported as new.
  for (size_t i = 0; i < after.size(); ++i)
    if (!kept[i]) out.push_back(change(ChangeKind::DependantChanged, std::string("Dependente novo: "_cp) + person_text(after[i])));
}

}  // namespace

std::vector<ChangeToLook> changes_from_last_year(const interchange::ClientTables& last,
                                                 const tax::DeclarationData& now) {
  std::vector<ChangeToLook> out;
  asset_changes(last, now, out);
  source_changes(last, now, out);
  dependant_changes(last, now, out);
  return out;
}

}  // namespace vormel::dashboard
