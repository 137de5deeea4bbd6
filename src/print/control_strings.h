// Printer profiles write their control strings in a readable notation: "<015>" is the byte
// 15, "<ESC>" the byte 27, and "<###>" marks a laser printer. `MONTASTRG` turns the notation
// into the bytes sent to the printer.
#pragma once
#include <string>
#include <string_view>

namespace vormel::print {

struct ControlString {
  std::string bytes;
  bool laser = false;  // the profile carried the laser marker "<###>"
};

// One pass from left to right: a token is "<" + three characters + ">". "ESC" (any case)
// is 27, "###" is the laser marker (dropped from the bytes: a printer would print it), three
// characters read as a number give that byte, characters that are no number give 0. A "<"
// that does not open such a token, or a number above 255, stays as written. A byte a token
// produced is never read again as part of another token. The blanks around the notation
// (the field's padding) are dropped.
ControlString MONTASTRG(std::string_view notation);

// The four strings of a profile as the printouts use them (`STRING0`..`STRING4`).
struct ProfileStrings {
  std::string normal;        // STRING0, from SEQ0
  std::string compressed;    // STRING1, from SEQ1
  std::string line_advance;  // STRING2, from SEQ2
  std::string expanded_on;   // STRING3, SEQ3 before "//"
  std::string expanded_off;  // STRING4, SEQ3 after "//" ("" without one)
  bool laser = false;        // TEM_LASER
};

ProfileStrings convert_profile(std::string_view seq0, std::string_view seq1, std::string_view seq2,
                               std::string_view seq3);

// A laser page starts with a top margin of zero lines and a page of 74 lines.
inline constexpr std::string_view kMARGEM = "\x1b&l0E";
inline constexpr std::string_view kLIN72 = "\x1b&l74P";

}  // namespace vormel::print
