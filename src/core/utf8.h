// UTF-8, the encoding of the program's edges (terminal, files whose format says so):
// one code point written, one read.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vormel::core::utf8 {

// Appends the code point's UTF-8 bytes.
void append(std::string& out, char32_t cp);
// The code point at s[i], i moved past it; -1 for a byte that does not start a valid
// sequence (overlong forms, surrogates and sequences cut short included), i then moved
// by one so reading resumes at the next byte.
long decode(std::string_view s, std::size_t& i);

}  // namespace vormel::core::utf8
