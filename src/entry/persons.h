// The persons of a declaration (the IMP03 copy in work area 23): dependants (codes below
// 98), alimentandos (98 abroad, 99 in Brazil) and heirs (100). Payments refer to a person
// by his number NRODEPEN (0 being the holder); income, monthly, gain and variable-income
// rows by his CPF. Everything here keeps those references right: numbering (NRODP),
// deleting a person with his data (the cascade), renumbering, a corrected CPF and the
// dependants turned into heirs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/record.h"
#include "screen/ui.h"
#include "storage/database.h"

namespace vormel::entry {

constexpr int kPersonsArea = 23;  // the working copy of IMP03

enum class PersonKind { Dependant, Alimentando, Heir };
PersonKind kind_of_code(int code);

// What NRODP counts and lists.
struct PersonsCount {
  int N_DEPEN = 0;   // dependants
  int DESPALIM = 0;  // alimentandos
  // Each person as " n - NAME," on a line of its own: dependants and alimentandos, the
  // alimentandos in Brazil, the alimentandos abroad.
  std::vector<std::string> LISDEP, LISALIB, LISALIE;
};

// NRODP: every row without a number receives its position in the table (all kinds
// counted; a position another row already holds gives the next free number instead, so
// no two persons share a number); the counts and the lists go into the variables
// N_DEPEN, DESPALIM, LISDEP, LISALIB, LISALIE when `vars` is given.
PersonsCount NRODP(storage::Database& db, core::Record* vars);

// The person numbered `number`, when there is one.
struct Person {
  int code = 0;
  std::string name, cpf;  // trimmed
};
std::optional<Person> person_numbered(storage::Database& db, int number);

// What belongs to a person elsewhere in the declaration.
struct PersonData {
  bool legal_entity = false;  // income rows with taxable income
  bool individuals = false;   // monthly income (carnê-leão) and its entry rows
  bool exempt = false;        // income rows without taxable income
  bool gains = false;         // capital gains sold by him
  bool payments = false;      // payments made for him
  bool variable = false;      // variable income
  bool any() const { return legal_entity || individuals || exempt || gains || payments || variable; }
  // "Rend. P.Juridica, Rend. P.Fisica, ..." as the question lists them.
  std::string list() const;
};
// The data of the person of that CPF (blank: none is looked for by CPF) and number (0:
// no payments are looked for).
PersonData data_of_person(storage::Database& db, const std::string& cpf, int number);

// Del on a person (the row `recno` of area 23): asks, with the list of his data when he
// has any; yes removes that data (income, monthly, gain with their cost parts, variable
// income and payment rows), the person, and numbers the rest again in table order, every
// payment following its person to his new number. False when the operator said no or
// the row could not be locked.
bool delete_person(screen::Ui& ui, storage::Database& db, uint32_t recno, core::Record* vars);

// Every person numbered again by his place in the table (NRODEPEN cleared and given
// again in order), each payment following its person from his old number to his new one.
// A payment whose number is no person's is left as it is.
void renumber_persons(storage::Database& db);

// A dependant's CPF corrected from `before` to `after`: his income, monthly, gain and
// variable-income rows go with him. Nothing moves when either is blank or another person
// still has `before`.
void carry_person_data(storage::Database& db, const std::string& before, const std::string& after);

// "Deseja transformar os dependentes em Herdeiros?": every dependant without data of his
// own becomes an heir (code 100, CPFHERDE his CPF with separators); one with data stays
// a dependant and the operator is told why. Gives how many were turned.
int dependants_into_heirs(screen::Ui& ui, storage::Database& db);

// The monthly income rows (IMP12 copy) whose CPFDEPEN is no current dependant's: empty
// ones are deleted, and ones holding values after the operator agrees.
void drop_monthly_rows_of_others(screen::Ui& ui, storage::Database& db);

}  // namespace vormel::entry
