// Letter files: plain texts of the program folder ("NAME.TXT", at most eight characters before
// the extension), CR LF line ends, with the page layout in a 19-byte header before the text
// when it differs from the default:
//   bytes 1-2   0xB2 0xB3
//   bytes 3-5   left margin, 6-8 right margin, 9-11 text width (columns, three digits each)
//   bytes 12-13 page length, 14-15 top margin, 16-17 bottom margin (lines, two digits each)
//   bytes 18-19 0xB3 0xB2
// The numbers are right-aligned with leading blanks. The text in memory never holds the header.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vormel::print {

struct LetterLayout {
  int left = 0, right = 0, width = 136;  // columns; the width is the text's, margins apart
  int page = 66, top = 0, bottom = 0;    // lines
  bool is_default() const { return *this == LetterLayout{}; }
  // Values a page can be printed with: a width of at least one column, room for one line.
  bool is_sound() const;
  friend bool operator==(const LetterLayout&, const LetterLayout&) = default;
};

// The layout of a new letter: the default with a text width of 80.
inline constexpr LetterLayout kNewLetterLayout{0, 0, 80, 66, 0, 0};

struct LetterDocument {
  LetterLayout layout;
  std::string text;  // CP850, CR LF line ends, no header
};

inline constexpr std::size_t kLetterHeaderSize = 19;

// MEMORDOC: the layout and text of a file's bytes. A file without the header has the default
// layout; a header whose numbers cannot be printed with (a width of 0, margins that fill the
// page) gives the default layout too, its text still the bytes after it. Soft line ends left
// by older editors (0x8D LF) are taken out.
LetterDocument MEMORDOC(std::string_view file_bytes);
// FORMATA: the bytes of the file, the header first when the layout is not the default.
std::string FORMATA(const LetterDocument& letter);

// The file name for a name typed or picked: a plain name of one to eight letters, digits,
// "_" or "-", with or without ".txt" in any case, becomes "NAME.TXT" in upper case. Anything
// else is refused (nullopt): a path, "..", a device name, blanks inside, another extension.
std::optional<std::string> letter_file_name(std::string_view typed);

// ESCOL_CART for letters: the letter files of the program folder ("*.txt" in any case, those
// with a name the program accepts), in upper case, sorted.
std::vector<std::string> letter_names(const std::string& program_folder);

// What the operator is told when the letter asked for is not in the program folder (CP850).
inline constexpr std::string_view kLetterNotFound = "Carta n\xC6o encontrada!";

// PEGA_CARTA's check: the letter's bytes, or nullopt when the name is refused or there is no
// such file (found whatever its case).
std::optional<std::string> read_letter(const std::string& program_folder, std::string_view name);

// Writes the letter whole (a new file put in place of the old one, flushed). The file keeps
// the case it already has on disk; a new one is created as `file_name`. False when the name
// is refused or the file cannot be written.
bool write_letter(const std::string& program_folder, std::string_view file_name, const LetterDocument& letter);

}  // namespace vormel::print
