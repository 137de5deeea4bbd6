// Page 17 of the declaration printout: receipts from individuals and livro-caixa expenses,
// month by month.
#include <algorithm>
#include <vector>

#include "core/text.h"
#include "print/declaration_printout.h"

namespace vormel::print {

namespace {

constexpr int kItemLines = 6;  // name, CPFs, three lines of months, divider

std::string two_digits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

std::string cpf_text(std::string_view cpf) { return shown(core::trim(cpf), "@R 999.999.999-99"); }

// A section: the titular's or one dependant's items of one kind ("F" receipts, "L" expenses).
struct Section {
  std::vector<std::string> title;  // lines
  std::vector<const core::Record*> items;
};

}  // namespace

void DeclarationPrintout::PAGINA17() {
  const int choice = choice_.page17;
  const bool receipts = choice == 1 || choice == 3;
  const bool expenses = choice == 2 || choice == 3;
  // A dependant's items carry his CPF; the titular's carry none.
  std::vector<std::string> dependants;  // in the order they first appear
  for (const core::Record& item : d_.income) {
    const std::string type = item.text("I1_1");
    const std::string cpf = core::trim(item.text("I1_8"));
    if ((type == "F" || type == "L") && !cpf.empty() &&
        std::find(dependants.begin(), dependants.end(), cpf) == dependants.end())
      dependants.push_back(cpf);
  }
  auto items_of = [&](const std::string& cpf, const char* type) {
    std::vector<const core::Record*> items;
    for (const core::Record& item : d_.income)
      if (item.text("I1_1") == type && core::trim(item.text("I1_8")) == cpf) items.push_back(&item);
    return items;
  };

  std::vector<Section> sections;
  auto add = [&](std::vector<std::string> title, std::vector<const core::Record*> items) {
    if (!items.empty()) sections.push_back({std::move(title), std::move(items)});
  };
  if (receipts) add({"Rendimento recebido de pessoa fisica pelo titular"}, items_of("", "F"));
  if (expenses) add({"Despesas do Livro caixa pagas pelo titular"}, items_of("", "L"));
  // A dependant's receipts, or his expenses with choice 2; with choice 3 his expenses follow
  // in a second pass, under a line saying what they are.
  for (const std::string& cpf : dependants)
    add({"Dependente CPF " + cpf_text(cpf)}, items_of(cpf, receipts ? "F" : "L"));
  if (choice == 3)
    for (const std::string& cpf : dependants)
      add({"Dependente CPF " + cpf_text(cpf), "Despesas do Livro caixa"}, items_of(cpf, "L"));
  if (sections.empty()) return;  // nothing for this choice: no page

  if (out_.QLIN() > 0) out_.end_page();
  header();
  for (const Section& section : sections) {
    auto title = [&] {
      for (const std::string& line : section.title) out_.line(line);
    };
    // The title stays with its first item.
    PULA_PAG(static_cast<int>(section.title.size()) + kItemLines);
    title();
    for (const core::Record* item : section.items) {
      if (PULA_PAG(kItemLines)) title();
      LISTA_PF(*item);
    }
  }
  out_.blank();
  out_.end_page();
}

// One source or beneficiary: its total and CPFs, then its twelve months four to a line.
void DeclarationPrintout::LISTA_PF(const core::Record& item) {
  // The annual amount one column after its label, which it would otherwise cut.
  out_.line({{0, core::trim(item.text("I1_2")).substr(0, 54)}, {57, "Total"}, {62, amount(item.money("I1_4"))}});
  std::vector<Piece> cpfs{{0, "CPF titular"}, {14, core::trim(core::CONTAPONTO(item.text("I1_3")))}};
  const std::string dependant = core::trim(item.text("I1_8"));
  if (!dependant.empty()) {
    // A CNPJ (18 characters) would run into the dependant's label.
    const int column = std::max(29, 14 + static_cast<int>(cpfs[1].text.size()) + 1);
    cpfs.push_back({column, "CPF Dependente"});
    cpfs.push_back({column + 15, cpf_text(dependant)});
  }
  out_.line(cpfs);
  for (int first = 1; first <= 12; first += 4) {
    std::vector<Piece> months;
    for (int month = first; month < first + 4; ++month)
      months.push_back({19 * (month - first),
                        core::TRAZ_MES(month).substr(0, 3) + amount(item.money("I1_4" + two_digits(month)))});
    out_.line(months);
  }
  out_.line(LIN_DIV1);
}

}  // namespace vormel::print
