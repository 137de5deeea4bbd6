/*
 * Reads and writes the letter files of the program folder. MEMORDOC splits a file's bytes into an
 * optional 19-byte layout header and the text. FORMATA writes the header back only when the layout
 * is not the default. letter_file_name is the one gate for names, used by listing, reading and
 * writing: it turns a typed name into an upper-case NAME.TXT or refuses it. write_letter writes
 * the whole file to a temporary name first and only then puts it in place of the target.
 */
#include "print/letter_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/text.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace vormel::print {

namespace fs = std::filesystem;

namespace {

// The opening mark of the header; reading checks only this mark, never the closing one.
constexpr std::string_view kHeadMark = "\xB2\xB3";
constexpr std::string_view kTailMark = "\xB3\xB2";
constexpr std::size_t kLongestName = 8;

// A number of the header: digits right-aligned with leading blanks; nullopt otherwise.
std::optional<int> header_number(std::string_view field) {
  // Leading blanks are dropped; trailing ones stay and make the field fail, as does an all-blank
  // field: " 12" gives 12, "12 " gives nullopt.
  const std::string digits = core::ltrim(field);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(digits);
}

// Pads the number to the field width with leading blanks: 7 in width 3 gives "  7".
std::string header_field(int n, std::size_t width) { return core::pad_left(std::to_string(n), width); }

// Changes only ASCII letters; other bytes pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool plain_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Names the old systems gave to devices: a letter of that name would print to a port.
bool is_device_name(const std::string& upper_name) {
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$"};
  if (std::find(kDevices.begin(), kDevices.end(), upper_name) != kDevices.end()) return true;
  // COM0 to COM9 and LPT0 to LPT9 count as devices too.
  return upper_name.size() == 4 && (upper_name.starts_with("COM") || upper_name.starts_with("LPT")) &&
         upper_name[3] >= '0' && upper_name[3] <= '9';
}

// Letters written by older editors hold soft line ends (0x8D before the line feed) where the
// editor wrapped a line on its own: they are no line ends of the text, and go.
std::string without_soft_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t n = 0; n < text.size(); ++n) {
    // Both bytes go only when 0x8D comes directly before LF, so "A\x8D\nB" becomes "AB"; a lone
    // 0x8D stays.
    if (text[n] == '\x8D' && n + 1 < text.size() && text[n + 1] == '\n') {
      ++n;
      continue;
    }
    out.push_back(text[n]);
  }
  return out;
}

}  // namespace

bool LetterLayout::is_sound() const {
  // page > top + bottom leaves at least one line to print: 66 with 0 and 0 passes, 10 with 5 and 5
  // fails.
  return left >= 0 && right >= 0 && width >= 1 && top >= 0 && bottom >= 0 && page > top + bottom;
}

LetterDocument MEMORDOC(std::string_view bytes) {
  LetterDocument letter;
  // An input too short for a header, or one without the opening mark, is all text with the default
  // layout.
  if (bytes.size() < kLetterHeaderSize || !bytes.starts_with(kHeadMark)) {
    letter.text = without_soft_line_ends(bytes);
    return letter;
  }
  // Three-digit fields start at offsets 2, 5 and 8 and two-digit fields at 11, 13 and 15; bytes 17
  // and 18, the closing mark, are never read.
  const auto left = header_number(bytes.substr(2, 3)), right = header_number(bytes.substr(5, 3)),
             width = header_number(bytes.substr(8, 3)), page = header_number(bytes.substr(11, 2)),
             top = header_number(bytes.substr(13, 2)), bottom = header_number(bytes.substr(15, 2));
  // The 19 header bytes are dropped even when their numbers fail, so a bad header never shows up
  // in the text.
  letter.text = without_soft_line_ends(bytes.substr(kLetterHeaderSize));
  if (left && right && width && page && top && bottom) {
    const LetterLayout read{*left, *right, *width, *page, *top, *bottom};
    // A single unreadable or unprintable field keeps the whole default layout; values are never
    // mixed.
    if (read.is_sound()) letter.layout = read;
  }
  return letter;
}

std::string FORMATA(const LetterDocument& letter) {
  // A default layout is written as the text alone, and such a file reads back with the default
  // layout.
  if (letter.layout.is_default()) return letter.text;
  const LetterLayout& l = letter.layout;
  return std::string(kHeadMark) + header_field(l.left, 3) + header_field(l.right, 3) + header_field(l.width, 3) +
         header_field(l.page, 2) + header_field(l.top, 2) + header_field(l.bottom, 2) + std::string(kTailMark) +
         letter.text;
}

std::optional<std::string> letter_file_name(std::string_view typed) {
  std::string name = core::trim(typed);
  // Only a name longer than four characters can lose ".txt", so ".txt" alone keeps it and then
  // fails the character check.
  if (name.size() > 4) {
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(), upper);
    if (extension == ".TXT") name.resize(name.size() - 4);
  }
  // The length is checked after the extension is gone: "LETTER12.txt" passes, "LETTER123" does
  // not.
  if (name.empty() || name.size() > kLongestName) return std::nullopt;
  if (!std::all_of(name.begin(), name.end(), plain_name_character)) return std::nullopt;
  std::transform(name.begin(), name.end(), name.begin(), upper);
  // The check runs on the upper-cased name, so "con" and "Lpt1" are refused too.
  if (is_device_name(name)) return std::nullopt;
  return name + ".TXT";
}

std::vector<std::string> letter_names(const std::string& program_folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be read sets ec and yields no entries, so the list is empty.
  for (const auto& entry : fs::directory_iterator(program_folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string file = entry.path().filename().string();
    std::transform(file.begin(), file.end(), file.begin(), upper);
    // Only files that are letters by their own name: "x.txt" in any case, not "x" alone.
    if (!file.ends_with(".TXT")) continue;
    if (const auto name = letter_file_name(file)) names.push_back(*name);
  }
  // Sorting and then dropping duplicates lists names that differ only in case on disk, such as
  // "a.txt" and "A.TXT", once.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::optional<std::string> read_letter(const std::string& program_folder, std::string_view name) {
  const auto file_name = letter_file_name(name);
  if (!file_name) return std::nullopt;
  // The file is found whatever its case on disk.
  const auto path = storage::find_file(core::BAR_DIR(program_folder), *file_name);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file as raw bytes; binary mode keeps CR LF and the header bytes unchanged.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_letter(const std::string& program_folder, std::string_view file_name, const LetterDocument& letter) {
  const auto name = letter_file_name(file_name);
  if (!name) return false;
  const std::string target = storage::file_path(core::BAR_DIR(program_folder), *name);
  storage::TemporaryName fresh(storage::temporary_name(target));
  // A failed write returns false before the target is touched.
  if (!storage::write_whole_file(fresh.path(), FORMATA(letter), true)) return false;
  try {
    storage::replace_file(fresh.path(), target);
  } catch (const std::exception&) {
    return false;
  }
  // Reached only after the replacement succeeded; on the false paths above it is never called.
  fresh.renamed();
  return true;
}

}  // namespace vormel::print
