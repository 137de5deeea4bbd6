// Income from individuals (records 22) and the livro-caixa receipts (records 49) as the
// carnê-leão's entry rows (IMP02 kinds F, E, L, P, I). The rows an earlier import made
// are replaced, so importing the same file twice does not count the income twice.
#include <array>
#include <map>

#include "core/cp850_literal.h"
#include "core/check_digits.h"
#include "core/text.h"
#include "interchange/import_target.h"

namespace vormel::interchange::importing {

using namespace core::literals;

namespace {

// The six columns of a month: rents, other, abroad, livro-caixa, social security,
// carnê-leão paid; the item each becomes.
struct Column {
  const char* kind;
  const char* name;
  const char* rent_or_other;
};
constexpr std::array<Column, 6> kColumns = {{{"F", "Rendimento de Alugueis", "A"},
                                              {"F", "Outros Rendimentos", "O"},
                                              {"E", "Rendimentos do Exterior", ""},
                                              {"L", "Despesas livro caixa", ""},
                                              {"P", "INSS", ""},
                                              {"I", "Receita Federal", ""}}};
constexpr const char* kReceiptName = "Trabalho nao assalariado";

std::string month_field(int month) { return "I1_4" + core::pad_left(std::to_string(month), 2, '0'); }

core::Date first_of(int month, int day = 1) {
  auto d = core::Date::from_ymd(2015, month, day);
  return d ? *d : *core::Date::from_ymd(2015, month, 1);
}

std::string punctuated_cpf(const std::string& digits) {
  if (digits.size() != 11 || !core::all_digits(digits)) return digits;
  return digits.substr(0, 3) + "." + digits.substr(3, 3) + "." + digits.substr(6, 3) + "-" + digits.substr(9, 2) + "    ";
}

}  // namespace

bool imported_individuals_row(const core::Record& row) {
  const std::string kind = row.text("I1_1");
  const std::string name = row.text("I1_2");
  if (kind == "F" && name == kReceiptName) return true;
  for (const Column& c : kColumns)
    if (kind == c.kind && name == c.name) return true;
  return false;
}

void add_individuals_items(Target& target, const std::vector<MonthlyIndividuals>& months,
                           const std::vector<CashbookReceipt>& receipts) {
  target.remove_rows(2, imported_individuals_row);
  if (!months.empty()) {
    target.vars().set_number("CAL_AUTO", core::Decimal(1));
    target.vars().set("SO_REC", true);
  }
  // The months of each person, in the order the persons first appear.
  std::vector<std::string> persons;
  std::map<std::string, std::array<std::array<core::Decimal, 13>, 6>> table;
  for (const MonthlyIndividuals& m : months) {
    const std::string person = m.dependant ? m.CPFDEPEN : "";
    if (!table.contains(person)) persons.push_back(person);
    auto& t = table[person];
    const core::Decimal values[6] = {m.rents, m.other, m.abroad, m.cashbook, m.social_security, m.paid};
    for (size_t col = 0; col < 6; ++col) t[col][size_t(m.month)] += values[col];
  }
  for (const std::string& person : persons) {
    const auto& t = table[person];
    for (size_t col = 0; col < 6; ++col) {
      core::Decimal total(0);
      for (int month = 1; month <= 12; ++month) total += t[col][size_t(month)];
      if (total.is_zero()) continue;
      const Column& column = kColumns[col];
      auto item = [&](const core::Decimal& amount, core::Date date) {
        core::Record row;
        row.set_text("I1_1", column.kind);
        row.set_text("I1_2", column.name);
        row.set_text("I1_11", person.empty() ? "S" : "N");
        row.set_text("I1_8", person);
        row.set_text("I1_41", column.rent_or_other);
        row.set_number("I1_4", amount);
        row.set("DT_LC", date);
        return row;
      };
      if (person.empty() && col < 2) {
        // The declarant's rents and other income: one dated item per month, each its own
        // month's amount (so the items add up to the year).
        for (int month = 1; month <= 12; ++month) {
          const core::Decimal& amount = t[col][size_t(month)];
          if (amount.is_zero()) continue;
          core::Record row = item(amount, first_of(month));
          row.set_text("TIPOCR", "C");
          row.set_number(month_field(month), amount);
          target.add_row(2, row);
        }
        continue;
      }
      core::Record row = item(total, first_of(12));
      for (int month = 1; month <= 12; ++month) row.set_number(month_field(month), t[col][size_t(month)]);
      target.add_row(2, row);
    }
  }
  for (const CashbookReceipt& r : receipts) {
    core::Record row;
    row.set_text("I1_1", "F");
    row.set_text("I1_2", kReceiptName);
    row.set_text("I1_3", punctuated_cpf(r.payer));
    row.set_number("I1_4", r.amount);
    row.set_number(month_field(r.month), r.amount);
    row.set("DT_LC", first_of(r.month, r.day));
    row.set_text("TIPOCR", "C");
    row.set_text("I1_8", r.I1_8);
    row.set_text("I1_11", core::trim(r.I1_8).empty() ? "S" : "N");
    row.set_text("I1_40", r.beneficiary == r.payer ? "" : r.beneficiary);
    row.set_text("I1_41", "T");
    target.add_row(2, row);
  }
}

void write_individuals_income(Conversion& c) {
  if (c.last_year()) return;
  add_individuals_items(c.target, c.file.monthly_individuals, c.file.cashbook_receipts);
}

}  // namespace vormel::interchange::importing
