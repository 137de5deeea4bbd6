// Texts into the page: the tables' CP850 and the program's own UTF-8 both come out as
// UTF-8 with the five characters that mean something in HTML escaped, so a name holding
// markup shows as text. Characters a browser or an XML reader would refuse (NUL, other
// control characters, broken UTF-8) become U+FFFD rather than breaking the page.
#pragma once
#include <string>
#include <string_view>

namespace vormel::dashboard {

// CP850 text (names, descriptions, findings) as escaped UTF-8.
std::string html_text(std::string_view cp850_text);
// UTF-8 text (folders, problem lines) as escaped UTF-8.
std::string html_utf8(std::string_view utf8_text);

}  // namespace vormel::dashboard
