// The exempt portion of retirement income from age 65 (Lei 7.713/1988, art. 6, XV): the
// limit of each person by birth date, and how the amounts of the income rows (column
// I1_17) fit in it. The annual computation, the typing limit LIMIT3 and the consistency
// check take their figures from here, so all three agree.
//
// The limit is the monthly exempt portion of every month from the month the person
// turns 65, inclusive, to December, plus the one of the thirteenth salary:
//   - born in the year − 65 (1950 for 2015): from the birth month, so 01/01/1950 gets
//     the whole year (24,403.11) and 31/12/1950 gets December and the thirteenth
//     (2 × 1,903.98 = 3,807.96);
//   - born earlier: the whole year, NVALAPOSA;
//   - born later, or no birth date (the age is not proven): nothing.
//
// What a source granted beyond the limit is not all of one kind. The thirteenth salary is
// taxed exclusively at source and never enters the annual base (Lei 7.713/1988, art. 26;
// RIR/1999, art. 638), and so is the portion of it a source exempted for a person who was
// not 65 by December: of what such a person's source granted, the first monthly portion
// of the thirteenth (NVALAPOSE of month 13) is thirteenth salary, since a source that
// granted the portion for any month granted it on the thirteenth, paid with the last
// payment of the year. The rest is taxable income of the months.
#pragma once
#include <string>
#include <vector>

#include "core/date.h"
#include "tax/declaration_data.h"
#include "tax/year_constants.h"

namespace vormel::tax {

// The limit of the year for a person born on `born`.
Money age65_limit(core::Date born, const YearConstants& k = base_year_2015());

// The row of IMP03 of the dependant (code below 98) with that CPF; nullptr when there is
// none or the CPF is empty.
const Record* dependant_with_cpf(const DeclarationData& d, const std::string& cpf);

// The birth date of the person whose income the "J" or "D" row holds: the holder's
// NASCIMENTO, or the DATADEPEN of the dependant whose CPF is the row's I1_8. Empty when
// unknown.
core::Date birth_date_of(const DeclarationData& d, const Record& row);

// One person's exempt portion: the holder's "J" rows together, or one dependant's "D"
// rows (same I1_8) together, whatever number of paying sources.
struct Age65Portion {
  bool holder = true;
  std::string cpf;  // the dependant's CPF (I1_8); empty for the holder
  core::Date born;  // empty when unknown
  Money limit;      // what the law exempts for the year
  Money declared;   // the sum of I1_17 over the person's rows
  Money excess;     // what is over the limit: taxable income or thirteenth salary of the rows
};

// Where the part of a row's I1_17 that is not exempt belongs.
struct Age65Excess {
  Money thirteenth;  // thirteenth salary, taxed exclusively (I4_01, I4_06)
  Money months;      // taxable income of the months (I13_01, I13_02)
};

// True when the person's limit holds the portion of the thirteenth: 65 by December.
bool age65_by_december(core::Date born, const YearConstants& k = base_year_2015());

// An amount a source granted to a person not 65 by December, by where it belongs.
Age65Excess age65_not_granted(Money amount, const YearConstants& k = base_year_2015());

// One income row's I1_17 by the law: what is exempt, and where the rest belongs.
struct Age65Row {
  Money exempt;
  Age65Excess excess;
};

// The persons who have an amount in I1_17, in the order of their first row.
std::vector<Age65Portion> age65_portions(const DeclarationData& d, const YearConstants& k = base_year_2015());

// For each income row (same index as d.income), its I1_17 split: the part that is
// exempt and where the rest belongs. Rows of other kinds get nothing.
std::vector<Age65Row> age65_by_row(const DeclarationData& d, const YearConstants& k = base_year_2015());

}  // namespace vormel::tax
