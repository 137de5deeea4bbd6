// The checks of the dependants, the assets and debts, and the person's own registration
// numbers.
#include "core/cp850_literal.h"
#include "maintenance/check_context.h"
#include "tax/year_constants.h"

namespace vormel::maintenance {

using namespace core::literals;

namespace {

using tax::Money;

// Ages are kYear minus the birth year only, so a dependant born in kYear − 21 is 21 for the whole
// year.
constexpr int kYear = 2015;

bool positive(Money m) { return m > Money(); }

// True when some monthly row whose trimmed CPFDEPEN equals cpf has a positive I2_4 month, I2_401
// to I2_412.
bool has_deductions(const tax::DeclarationData& d, const std::string& cpf) {
  for (const auto& row : d.monthly)
    if (core::trim(row.text("CPFDEPEN")) == cpf)
      for (int m = 1; m <= 12; ++m)
        if (positive(row.money("I2_4" + two_digits(m)))) return true;
  return false;
}

bool abroad(const tax::Record& asset) {
  const std::string country = core::trim(asset.text("I7_8"));
  // Either flag is enough; a blank country alone never counts as abroad.
  return asset.text("I7_7") == "S" || (!country.empty() && country != "105");
}

void check_persons(CheckContext& c) {
  const tax::Record& v = c.v;
  // The spouse's CPF is the first code-11 dependant's when the identification has none;
  // the check only reads it, the identification keeps what was typed.
  std::string spouse = core::trim(v.text("CPFCONJU"));
  const core::Date holder_born = v.date("NASCIMENTO");
  const std::string own_cpf = core::trim(v.text("CPF"));
  for (const auto& p : c.d.dependants) {
    const int code = p.integer("CODIDEPEN");
    const std::string cpf = core::trim(p.text("CPFDEPEN"));
    // With a blank CPFCONJU, the first code-11 dependant supplies the CPF, and any later code-11
    // dependant with another CPF is marked 92. For example, code-11 dependants with CPFs A and B:
    // A sets spouse, B is marked.
    if (code == 11) {
      if (spouse.empty()) spouse = cpf;
      if (cpf != spouse) c.mark(92);
    }
    if (c.blank(p, "NOMEDEPEN")) c.mark(15);
    if (code == 0) c.mark(16);
    // Codes of 100 and above skip every date and age test.
    if (code < 100) {
      const core::Date born = p.date("DATADEPEN");
      if (born.is_empty()) {
        c.mark(17);
      } else {
        const int age = kYear - born.year();
        if (age <= 21 && (code == 22 || code == 25)) c.mark(55);
        if (age >= 22 && age <= 25 && (code == 21 || code == 24)) c.mark(57);
        if ((age > 21 && code == 41) || (age > 25 && (code == 22 || code == 25))) c.mark(56);
        // A code-31 dependant must be at least 10 years older than the holder: with a holder of
        // 40, a dependant aged 49 is marked 85.
        if (code == 31 && !holder_born.is_empty() && age < kYear - holder_born.year() + 10) c.mark(85);
        if (code < 98 && cpf.empty() && age >= 14) c.mark(46, " 14 anos");
      }
    }
    if (!cpf.empty() && has_deductions(c.d, cpf) && c.blank(p, "NITDEPEN"))
      c.mark(83, " o NIT/PIS/PASEP do dependente " + cpf);
    // The same person claimed in another declaration of the folder (spouses who both
    // claim the children).
    if (code < 98 && !cpf.empty() && c.in.folder_dependants) {
      if (auto it = c.in.folder_dependants->find(cpf); it != c.in.folder_dependants->end())
        for (const std::string& holder : it->second)
          if (core::trim(holder) != own_cpf) {
            c.mark(90, " " + formatted_cpf(holder));
            break;
          }
    }
  }
}

void check_assets(CheckContext& c) {
  const tax::Record& v = c.v;
  const bool final_declaration = v.text("DECFINAL") == "S";
  bool property = false;
  core::Decimal abroad_total;
  for (const auto& a : c.d.assets) {
    const int code = a.integer("I7_5");
    if (code == 0) c.mark(83, " codigo do bem no Item " + std::to_string(a.integer("I7_1")));
    // In a final declaration, asset codes 1 to 19 need all six address fields; the first blank one
    // marks 76, once per asset.
    if (final_declaration && code >= 1 && code <= 19)
      for (const char* f : {"ENDEIMO", "NUMIMO", "BAIRIMO", "CEPIMO", "MUNICIMO", "UFIMO"})
        if (c.blank(a, f)) {
          c.mark(76);
          break;
        }
    // Codes 1 to 28 mark the declaration as having property, which then needs a nonzero DESPNAO.
    property = property || (code >= 1 && code <= 28);
    if (abroad(a)) abroad_total += a.money("I7_4").to_decimal();
  }
  for (const auto& debt : c.d.debts)
    if (debt.integer("I8_5") == 0) c.mark(83, " codigo da divida no Item " + std::to_string(debt.integer("I8_1")));
  if (property && v.money("DESPNAO").is_zero()) c.mark(24);
  // The twelfth entry of TAB_DOLAR; the total abroad is compared with 99,999 times it.
  const core::Decimal december = tax::base_year_2015().TAB_DOLAR[11];
  if (abroad_total > core::Decimal(99'999) * december) c.mark(50);
  const std::string nature = v.text("CODAT");
  if (nature == "81" && (c.blank("CPFINVENT") || c.blank("NOMINVENT") || c.blank("ENDINVENT"))) c.mark(58);
  // Unless SO_SIMPLES is "S", a zero OUTRDES is marked 51 for nature "81" and 25 for every other
  // nature.
  if (v.money("OUTRDES").is_zero() && v.text("SO_SIMPLES") != "S") c.mark(nature == "81" ? 51 : 25);
  if (nature == "11" && c.blank("NIT_TIT") && positive(v.money("TOTTRABT"))) c.mark(83, " o nro do NIT/PIS/PASEP");
  const int occupation = std::atoi(v.text("CDPRO").c_str());
  if ((occupation == 225 || occupation == 226 || occupation == 229 || occupation == 241 || occupation == 255) &&
      c.blank("REGPROF"))
    c.mark(83, " o registro profissional");
}

}  // namespace

// The person checks run before the asset checks, so their findings come first.
void check_dependants(CheckContext& c) {
  check_persons(c);
  check_assets(c);
}

}  // namespace vormel::maintenance
