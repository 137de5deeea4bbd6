// Text of the official files: Windows-1252, turned into the program's CP850.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vormel::interchange {

// The field's Windows-1252 text as CP850, trailing blanks dropped, cut to `width` bytes.
// Small accented letters keep their accents; capitals lose them except É (as the program
// always stored them); characters CP850 lacks and control bytes become "?". nullopt when
// the text cannot be Windows-1252 from the official program: a byte Windows-1252 leaves
// undefined, or a UTF-8 sequence (a file re-saved by an editor).
std::optional<std::string> cp1252_to_cp850(std::string_view text, size_t width);

}  // namespace vormel::interchange
