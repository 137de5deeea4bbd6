// How the page writes its figures: the Brazilian forms, as the office reads them on paper.
#pragma once
#include <string>
#include <string_view>

#include "core/date.h"
#include "core/fixed.h"

namespace vormel::dashboard {

std::string amount_text(core::Money amount);   // "1.234,56", "-0,05"
std::string count_text(long count);            // "10.000"
std::string hours_text(long seconds);          // hours:minutes, "125:07"; seconds dropped
std::string cpf_text(std::string_view cpf);    // "999.999.999-99"; other texts as they are
std::string date_text(core::Date day);         // "dd/mm/aaaa"; "" for the empty date

}  // namespace vormel::dashboard
