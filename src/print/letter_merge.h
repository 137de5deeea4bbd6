// The fields a letter can hold and their merge with a client (`IMPR_MAIL`): a field is its
// name between the guillemets of code page 850 ("«CPF»"), replaced at print time by the
// value of the client's row of the list of declarations through its picture.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/record.h"
#include "declaration/balance_screen_parts.h"

namespace vormel::print {

inline constexpr char kMarkerOpen = '\xAE';   // «
inline constexpr char kMarkerClose = '\xAF';  // »

struct LetterField {
  std::string_view caption;  // as the editor's list shows it, its number first
  std::string_view name;     // between the guillemets
};

// The 35 fields in the order of the editor's list (number n is entry n − 1).
extern const std::array<LetterField, 35> kLetterFields;

// "«name»" of field n (1..35); "" for any other number.
std::string field_marker(int number);

// The value of field n for the client (the row's fields by name, CP850).
std::string letter_value(int number, const core::Record& client, const declaration::FeeRates& rates);

// The text with every marker replaced by the client's value, in one pass: a value that holds
// something like a marker is never replaced again. A marker cut by a line end (its name
// broken by CR/LF) is still a marker: the line end inside it goes with it. Anything between
// guillemets that is not a field's name is left as typed.
std::string merged_text(std::string_view text, const core::Record& client, const declaration::FeeRates& rates);

}  // namespace vormel::print
