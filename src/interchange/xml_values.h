// The value kinds of the official program's XML document, each written as that program
// reads it, and the folding that turns any CP850 text into plain printable ASCII.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/date.h"
#include "core/decimal.h"
#include "core/fixed.h"

namespace vormel::interchange {

// Every byte to printable ASCII: accented letters lose their accents (Ã, Õ, Ñ, Ò and
// every other Latin letter included), "&" becomes "e", "<", ">" and "_" become "-",
// quotes, "#", box drawing and the other symbols become a blank, control bytes are
// dropped; the result is trimmed. Payee names (`payee`) also lose ". , / \ ( )".
std::string fold_text(std::string_view cp850, bool payee = false);
// The same folding appended to `out`.
void append_folded(std::string& out, std::string_view cp850, bool payee = false);

std::string amount(core::Money m);             // 1234.5 → "1.234,50"; 0 → "0,00"; −1 → "-1,00"
std::string whole(int64_t n);                  // 1234 → "1.234"
std::string one_decimal(const core::Decimal& d);  // 12.5 → "12,5"; 0 → "0"
std::string digits(std::string_view text);     // the digits only; "0" when there are none
std::string date(const core::Date& d);         // "dd/mm/yyyy"; the empty date "  /  /    "
std::string date_time(const core::DateTime& t);  // "dd/mm/yyyy hh:mm:ss"
std::string two_digits(std::string_view code);   // "5" → "05"; others as stored
std::string cpf_mask(std::string_view cpf);    // "999.999.999-99"; "" when blank
std::string cnpj_mask(std::string_view cnpj);  // "99.999.999/9999-99"; "" when blank

}  // namespace vormel::interchange
