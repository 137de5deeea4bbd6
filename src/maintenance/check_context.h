// What the parts of the consistency check share: the declaration, the findings so far
// and small readers of its values.
#pragma once
#include <string>
#include <vector>

#include "core/text.h"
#include "maintenance/consistency_check.h"

namespace vormel::maintenance {

// The income screen is screen 1; the notes keep the screen + 1.
constexpr int page_of_screen(int screen) { return screen + 1; }

struct CheckContext {
  const CheckInput& in;
  const tax::DeclarationData& d;
  const tax::Record& v;
  std::vector<Finding> found;

  explicit CheckContext(const CheckInput& input) : in(input), d(*input.data), v(input.data->vars) {}

  // MARCAERRO
  void mark(int code, std::string detail = {}, int severity = 0, int page = 0) {
    found.push_back({code, std::move(detail), severity, page});
  }
  bool blank(const tax::Record& r, const char* field) const { return core::trim(r.text(field)).empty(); }
  bool blank(const char* field) const { return blank(v, field); }
};

std::string two_digits(int n);
std::string formatted_cpf(const std::string& cpf);

// The parts, in the order the check runs them.
void check_calculation(CheckContext& c);   // "Cálculos da Pag. 4"
void check_income(CheckContext& c);        // "Rendimentos"
void check_dependants(CheckContext& c);    // "Dependentes"
void check_payments(CheckContext& c);      // "Doações e Pagamentos"
void check_gains(CheckContext& c);         // "Ganho de Capital"
void check_registration(CheckContext& c);  // "Dados Cadastrais"

}  // namespace vormel::maintenance
