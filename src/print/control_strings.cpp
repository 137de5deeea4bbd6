#include "print/control_strings.h"

#include <cctype>

#include "core/text.h"

namespace vormel::print {
namespace {

bool is_esc(std::string_view token) {
  return token.size() == 3 && std::toupper(static_cast<unsigned char>(token[0])) == 'E' &&
         std::toupper(static_cast<unsigned char>(token[1])) == 'S' &&
         std::toupper(static_cast<unsigned char>(token[2])) == 'C';
}

// The token read as the old notation read numbers: its leading digits, 0 when it has none.
int token_value(std::string_view token) {
  int value = 0;
  for (char c : token) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

ControlString MONTASTRG(std::string_view notation) {
  // The stored notation is padded to its field's width; the blanks around it are no part of it.
  const std::string stored = core::trim(notation);
  notation = stored;
  ControlString result;
  for (std::size_t i = 0; i < notation.size();) {
    const bool token_here = notation[i] == '<' && i + 4 < notation.size() && notation[i + 4] == '>';
    if (!token_here) {
      result.bytes += notation[i++];
      continue;
    }
    const std::string_view token = notation.substr(i + 1, 3);
    if (is_esc(token)) {
      result.bytes += '\x1b';
    } else if (token == "###") {
      result.laser = true;
    } else {
      const int value = token_value(token);
      if (value > 255) {
        result.bytes += notation.substr(i, 5);  // no byte has that value: kept as written
      } else {
        result.bytes += static_cast<char>(value);
      }
    }
    i += 5;
  }
  return result;
}

ProfileStrings convert_profile(std::string_view seq0, std::string_view seq1, std::string_view seq2,
                               std::string_view seq3) {
  ProfileStrings strings;
  auto take = [&](std::string_view notation, std::string& into) {
    ControlString converted = MONTASTRG(notation);
    into = std::move(converted.bytes);
    strings.laser = strings.laser || converted.laser;
  };
  take(seq0, strings.normal);
  take(seq1, strings.compressed);
  take(seq2, strings.line_advance);
  const std::size_t split = seq3.find("//");
  take(seq3.substr(0, split), strings.expanded_on);
  if (split != std::string_view::npos) take(seq3.substr(split + 2), strings.expanded_off);
  return strings;
}

}  // namespace vormel::print
