// The checks of the payments and donations, and of the limits the law sets on the
// education and the domestic employer's contribution.
#include <map>

#include "maintenance/check_context.h"
#include "tax/year_constants.h"

namespace vormel::maintenance {

namespace {

using tax::Money;

// A linear search; an empty list never matches.
bool one_of(int code, std::initializer_list<int> codes) {
  for (int x : codes)
    if (x == code) return true;
  return false;
}
// Both ends are inclusive: in(code, 9, 14) is true for both 9 and 14.
bool in(int code, int from, int to) { return code >= from && code <= to; }

// The person a payment is for, as the education limit names him.
std::string person_named(const CheckContext& c, int number) {
  // Person 0 is the holder. Any other number names the dependant with that NRODEPEN, or is shown
  // as a bare number when none matches.
  if (number == 0) return " do Titular";
  for (const auto& p : c.d.dependants)
    if (p.integer("NRODEPEN") == number) return " de " + core::trim(p.text("NOMEDEPEN"));
  return " da pessoa " + std::to_string(number);
}

}  // namespace

void check_payments(CheckContext& c) {
  const tax::YearConstants& k = tax::base_year_2015();
  // Person numbers above this count are marked 47 or 48, so numbers are taken to run from 1 up to
  // the dependant count.
  const int persons = int(c.d.dependants.size());
  Money medical, health;
  // Grouping by person makes the NVALESCOL cap apply to each person separately.
  std::map<int, Money> education;  // by person number
  for (const auto& p : c.d.payments) {
    const int code = p.integer("I6_3");
    const int person = p.integer("I6_6");
    const std::string document = core::trim(p.text("I6_2"));
    const std::string cod = " cod. " + std::to_string(code);
    if (c.blank(p, "I6_1")) c.mark(18);
    // Codes 2, 15 to 20 and 22 may have no document; every other code without one is marked 19.
    if (document.empty() && !(code == 2 || in(code, 15, 20) || code == 22)) c.mark(19);
    // An 18-character document matches the length of the cnpj_mask picture, and a 14-character one
    // the cpf_mask picture.
    if (!document.empty() && one_of(code, {1, 21, 26, 36, 37, 38, 40, 41, 42, 43, 98}) && document.size() != 18)
      c.mark(61, cod);
    if (!document.empty() && (in(code, 9, 14) || one_of(code, {30, 31, 33, 34, 50, 66, 70, 76, 80, 81, 94})) &&
        document.size() != 14)
      c.mark(62, cod);
    if (code == 50 && c.blank(p, "I6_7")) c.mark(59);
    if (code == 50 && document.empty()) c.mark(30);
    if (code == 0) c.mark(31);
    if (p.money("I6_4").is_zero() && p.money("I6_5").is_zero()) c.mark(27, cod);
    // Codes 30 to 34 need a dependant, with 0 marked 35 and too high a number marked 48. Other
    // codes allow the holder, but too high a number is marked 47.
    if (in(code, 30, 34)) {
      if (person == 0) c.mark(35);
      else if (person > persons) c.mark(48);
    } else if (person > persons) {
      c.mark(47);
    }
    // Codes above 38 belong only to the holder.
    if (code > 38 && person != 0) c.mark(77);
    if (code == 80 || code == 81) c.mark(80);
    // Medical sums I6_4 less I6_5 for codes 9 to 25, while health adds only I6_4 for code 26.
    if (in(code, 9, 25)) medical += p.money("I6_4") - p.money("I6_5");
    if (code == 26) health += p.money("I6_4");
    if (code == 1 || code == 2) education[person] += p.money("I6_4");
    // The employer's contribution deducts only up to its cap, per employee.
    if (code == 50 && p.money("I6_4") > k.NMAXINSS) c.mark(89, " " + core::trim(p.text("I6_1")).substr(0, 20));
  }
  // Thresholds are in the same units as penny: 18'000'00 is 1,800,000 units.
  if (medical > Money::from_units(18'000'00)) c.mark(49);
  if (health > Money::from_units(10'000'00) && medical > Money::from_units(10'000'00)) c.mark(52);
  for (const auto& [person, paid] : education)
    if (paid > k.NVALESCOL) c.mark(88, person_named(c, person).substr(0, 24));
  if (c.v.money("I3_10") > Money()) c.mark(79);
}

void check_gains(CheckContext& c) {
  const tax::Record& v = c.v;
  // Totals are compared only on a first declaration, and each only when its filed total is
  // nonzero.
  if (v.text("RETIFICA") != "S") {
    // The totals of 31/12/2014 against the ones the last declaration filed, when given.
    Money assets_then, assets_filed, debts_then, debts_filed;
    for (const auto& a : c.d.assets) {
      assets_then += a.money("I7_3");
      assets_filed += a.money("I7_9");
    }
    for (const auto& d : c.d.debts) {
      debts_then += d.money("I8_3");
      debts_filed += d.money("I8_6");
    }
    if (!assets_filed.is_zero() && assets_filed != assets_then) c.mark(40);
    if (!debts_filed.is_zero() && debts_filed != debts_then) c.mark(41);
  }
  if (v.text("RETIFICA") == "S" && c.blank("NRORECIBO")) c.mark(53);
  bool operation = false;
  for (const auto& g : c.d.gains) {
    const int kind = g.integer("TIPO_BEM");
    // Only kinds 1 to 3 count as an operation; other rows are skipped without any check.
    if (kind < 1 || kind > 3) continue;
    operation = true;
    if (g.text("VEN_PRAZO") == "S") {
      Money received;
      for (int m = 1; m <= 12; ++m) received += g.money("REC_MES" + two_digits(m));
      // The twelve REC_MES amounts are compared with VAL_ANTE when VENDAANT is "S", and with
      // VAL_ALI otherwise.
      const Money sold = g.text("VENDAANT") == "S" ? g.money("VAL_ANTE") : g.money("VAL_ALI");
      if (received > sold) c.mark(78);
    }
    const bool described = !c.blank(g, "ESPC_BEM");
    if (kind == 1) {
      if (!described) c.mark(60);
      if (c.blank(g, "ENDEIMO") || c.blank(g, "CEPIMO") || c.blank(g, "MUNICIMO")) c.mark(20);
    } else if (kind == 2) {
      if (!described) c.mark(63);
    } else {
      if (!described) c.mark(64);
      if (g.money("CUS_ATUAL").is_zero() && g.text("VENDAANT") != "S") c.mark(23);
    }
  }
  // A positive I4_02 with no gain row of kind 1 to 3 is marked 6.
  if (v.money("I4_02") > Money() && !operation) c.mark(6);
}

}  // namespace vormel::maintenance
