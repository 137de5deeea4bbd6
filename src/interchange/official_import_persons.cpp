// Dependants, alimentandos and heirs (IMP03), the heirs' shares (IMP20) and the payments
// (IMP06). Persons are numbered in the order they are imported; payments name their
// person by that number.
#include <map>

#include "core/cp850_literal.h"
#include "core/check_digits.h"
#include "core/text.h"
#include "interchange/import_target.h"
#include "interchange/official_record.h"
#include "tax/row_limits.h"

namespace vormel::interchange::importing {

using namespace core::literals;

namespace {

int number_of(const std::string& digits) {
  const std::string t = core::trim(digits);
  if (t.empty() || !core::all_digits(t) || t.size() > 9) return 0;
  return std::stoi(t);
}

// VE_IDADE: a dependant over the age of his code is not imported (for a son or stepson
// the operator decides: he may be disabled).
bool passes_age_check(Conversion& c, const Dependant& d) {
  const int code = number_of(d.CODIDEPEN);
  const core::Date born = file_date(d.DATADEPEN);
  if (born.is_empty()) return true;
  const int year = born.year();
  if ((code == 21 || code == 24) && year < 1993)
    return !c.questions.yes_no({"Dependente:  " + d.NOMEDEPEN,
                                std::string("O dependente completou 22 anos. A menos que ele seja  "_cp),
                                std::string("incapacitado física ou mentalmente não pode permanecer"_cp),
                                std::string("mais como dependente. Retira-o da relação?        "_cp)});
  if (code == 41 && year < 1993) {
    c.questions.notice({"Dependente:" + d.NOMEDEPEN, std::string("O menor pobre completou 22 anos e não pode ficar"_cp),
                        std::string("como dependente. Ele será retirado da relação. "_cp)});
    return false;
  }
  if ((code == 22 || code == 25) && year < 1990) {
    c.questions.notice({"Dependente:" + d.NOMEDEPEN, std::string("O dependente completou 25 anos e não pode ficar"_cp),
                        std::string("como dependente. Ele será retirado da relação."_cp)});
    return false;
  }
  return true;
}

struct Persons {
  std::map<int, int> dependants;    // official number -> position
  std::map<int, int> alimentandos;  // official alimentando number -> position
  std::map<int, const Dependant*> heirs;  // official heir number
  std::map<int, int> heir_positions;
};

Persons write_persons(Conversion& c) {
  Persons p;
  c.target.remove_rows(3);
  int position = 0;
  for (const Dependant& d : c.file.dependants) {
    const int code = number_of(d.CODIDEPEN);
    if (code < 98 && !passes_age_check(c, d)) continue;
    // The heirs of an estate are this year's records only.
    if (code == 100 && c.last_year()) continue;
    ++position;
    core::Record row;
    row.set_text("NOMEDEPEN", d.NOMEDEPEN);
    row.set_number("CODIDEPEN", core::Decimal(code));
    row.set("DATADEPEN", file_date(d.DATADEPEN));
    row.set_text("CPFDEPEN", d.CPFDEPEN);
    row.set_number("NRODEPEN", core::Decimal(position));
    row.set_text("SAIUJUNT", d.SAIUJUNT);
    row.set_text("NITDEPEN", d.NITDEPEN);
    row.set_text("CPFHERDE", d.CPFHERDE);
    c.target.add_row(3, row);
    const int official = number_of(d.NRODEPEN);
    if (code < 98) p.dependants[official] = position;
    else if (code < 100) p.alimentandos[official] = position;
    else {
      p.heirs[official] = &d;
      p.heir_positions[official] = position;
    }
  }
  return p;
}

// Record 59: each share of an asset of the estate, with the heir's name and CPF.
void write_heir_shares(Conversion& c, const Persons& p) {
  c.target.remove_rows(20);
  if (c.last_year()) return;
  for (const CheckedRecord* r : records_of(c.file, {59})) {
    const OfficialRecord record(r->text, r->line);
    const int heir = number_of(record.plain(19, 23));
    core::Record row;
    row.set_number("REFEREN", record.amount(14, 18, 0));
    row.set_number("PERCENT", record.amount(24, 28));
    if (auto it = p.heirs.find(heir); it != p.heirs.end()) {
      row.set_text("NOMEDEPEN", it->second->NOMEDEPEN);
      row.set_text("CPFHERDE", it->second->CPFHERDE);
      row.set_number("NRODEPEN", core::Decimal(p.heir_positions.at(heir)));
    }
    c.target.add_row(20, row);
  }
}

void write_payments(Conversion& c, const Persons& p) {
  c.target.remove_rows(6);
  for (const Payment& pay : c.file.payments) {
    const int code = number_of(pay.I6_3);
    // Other payments, donations to parties and alimony abroad are this year's records only.
    if (pay.record != 26 && c.last_year()) continue;
    int person = 0;
    const int official = number_of(pay.person);
    if (pay.person_kind == "D" || pay.person_kind == "A") {
      const auto& known = pay.person_kind == "D" ? p.dependants : p.alimentandos;
      const auto it = known.find(official);
      // A payment for someone left out of the declaration stays out with him: it is no
      // deduction of the declarant's own.
      if (it == known.end()) continue;
      person = it->second;
    }
    core::Record row;
    row.set_text("I6_1", pay.I6_1);
    row.set_text("I6_2", pay.I6_2);
    row.set_number("I6_3", core::Decimal(code));
    row.set_number("I6_6", core::Decimal(person));
    row.set_text("I6_7", pay.I6_7);
    if (!c.last_year()) {
      row.set_number("I6_4", pay.I6_4);
      row.set_number("I6_5", pay.I6_5);
      // The limits of a typed payment: education and the domestic employer's
      // contribution over their limits are not deductible.
      tax::FDOAPAG(row, c.target.vars(), tax::Dialogue{});
    }
    c.target.add_row(6, row);
  }
}

}  // namespace

void write_persons_and_payments(Conversion& c) {
  const Persons persons = write_persons(c);
  write_heir_shares(c, persons);
  write_payments(c, persons);
}

}  // namespace vormel::interchange::importing
