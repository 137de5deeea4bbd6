/*
 * Decides from a dependant's code and birth year whether the dependant is kept, asked about or
 * dropped. It then turns that decision into the bring-over answer, asking or telling the user
 * through ImportQuestions.
 */
#include "interchange/dependant_age.h"

#include "core/cp850_literal.h"
#include "core/text.h"

namespace vormel::interchange {

using namespace core::literals;

// Only the birth year counts, not the day or month. For example, code 22 born in 1989 gives Drop
// and born in 1990 gives Keep, while code 21 born in 1992 gives Ask. Codes other than 21, 22, 24,
// 25 and 41 always keep.
AgeRule dependant_age_rule(int code, const core::Date& birth) {
  if (birth.is_empty()) return AgeRule::Keep;
  const int year = birth.year();
  if ((code == 21 || code == 24) && year < 1993) return AgeRule::Ask;
  if (code == 41 && year < 1993) return AgeRule::Drop;
  if ((code == 22 || code == 25) && year < 1990) return AgeRule::Drop;
  return AgeRule::Keep;
}

// Ask returns the negated answer, so Yes removes the dependant. Drop always returns false after a
// notice, whose wording depends only on whether the code is 41.
bool VE_IDADE(int code, const core::Date& birth, const std::string& name_in, ImportQuestions& questions) {
  const std::string name = core::trim(name_in);
  switch (dependant_age_rule(code, birth)) {
    case AgeRule::Keep:
      return true;
    case AgeRule::Ask:
      // Yes takes the dependant out; a disabled one stays with No.
      return !questions.yes_no({"Dependente:  " + name,
                                std::string("O dependente completou 22 anos. A menos que ele seja  "_cp),
                                std::string("incapacitado física ou mentalmente não pode permanecer"_cp),
                                std::string("mais como dependente. Retira-o da relação?        "_cp)});
    case AgeRule::Drop:
      if (code == 41)
        questions.notice({"Dependente:" + name, std::string("O menor pobre completou 22 anos e não pode ficar"_cp),
                          std::string("como dependente. Ele será retirado da relação. "_cp)});
      else
        questions.notice({"Dependente:" + name, std::string("O dependente completou 25 anos e não pode ficar"_cp),
                          std::string("como dependente. Ele será retirado da relação."_cp)});
      return false;
  }
  // Reached only for a value outside the three AgeRule enumerators.
  return true;
}

}  // namespace vormel::interchange
