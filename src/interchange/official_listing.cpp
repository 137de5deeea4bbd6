/*
 * Finds the tax program's declaration files in a folder and labels each one for the selection
 * list. list_official_files gathers *.DBK, then *.DEC, then *.BAK, with names sorted within each
 * kind, and reads each file whole. label_of takes the origin label and type from the name and the
 * first 34 bytes, and drops files not of 2015 or 2016. identify then reads the first lines again
 * to confirm the header's type and to take the client's CPF and name. Only files that pass both
 * steps are listed, and the totals are counted along the way.
 */
#include "interchange/official_listing.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/cp850.h"
#include "core/text.h"
#include "interchange/official_text.h"

namespace vormel::interchange {

namespace {

namespace fs = std::filesystem;

// Only this many bytes go to label_of; the furthest position it reads is 23, so all of them lie
// within the head.
constexpr size_t kHeadBytes = 34;

// Positions p..q (1-based, inclusive) of a text; blanks past its end.
std::string at(const std::string& s, size_t p, size_t q) {
  // A start past the end gives an empty text, and substr stops at the end; pad_right then fills to
  // the full width, e.g. at("ABC", 2, 5) gives "BC" and two blanks.
  std::string out = p - 1 < s.size() ? s.substr(p - 1, q - p + 1) : std::string();
  return core::pad_right(out, q - p + 1);
}

// A name shorter than 43 characters gets blanks at the tail, so it can never match.
bool carne_leao_name(const std::string& name) { return at(name, 28, 43) == "EXPORTA-IRPF2016"; }

std::string upper_extension(const fs::path& p) {
  std::string e = p.extension().string();
  // The cast to unsigned char keeps std::toupper defined for bytes above 127; upper case lets
  // ".dbk" match ".DBK".
  for (char& c : e) c = char(std::toupper(static_cast<unsigned char>(c)));
  return e;
}

// The lines of a file as the official program ends them: a line feed, a NUL or the end
// of the file; a carriage return before the line feed is dropped.
std::vector<std::string> first_lines(const std::string& bytes, size_t wanted) {
  // Reading stops once `wanted` lines are taken or at the first NUL, whichever comes first; e.g.
  // "A\r\nB" with 4 wanted gives "A" and "B".
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n' || c == '\0') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      if (lines.size() == wanted || c == '\0') return lines;
      continue;
    }
    line += c;
  }
  // A last line with no terminator is kept only when it is not empty.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string name_of(const std::string& field) {
  // When the conversion gives no value, the first 40 raw bytes with trailing blanks trimmed stand
  // instead.
  return cp1252_to_cp850(field, 40).value_or(core::rtrim(field.substr(0, std::min<size_t>(field.size(), 40))));
}

// The second pass: the header's type again and the client of the identification record.
bool identify(const std::string& bytes, ImportMode mode, ListedFile& f) {
  const bool draft = mode == ImportMode::Draft, leao = mode == ImportMode::CarneLeao;
  const std::vector<std::string> lines = first_lines(bytes, 4);
  if (lines.empty()) return false;
  // For a draft or carne-leao file the eight-byte type plus four blanks is compared; otherwise it
  // is the first 12 bytes, which are the type and year that label_of joined.
  const std::string type = draft || leao ? at(lines[0], 1, 8) + "    " : at(lines[0], 1, 12);
  if (type != core::pad_right(f.TIPO, 12)) return false;
  // This header holds the CPF at 21..31 and the name at 32..84 itself, so no later line is needed.
  if (leao && at(lines[0], 1, 8) == "01CLEAO2") {
    f.CPF = core::trim(at(lines[0], 21, 31));
    f.NOMECONTR = name_of(at(lines[0], 32, 84));
    return !f.CPF.empty();
  }
  // A draft holds its identification on the third line, and the other files on the second.
  const size_t next = draft ? 2 : 1;
  if (lines.size() <= next) return false;
  const std::string& id = lines[next];
  const std::string kind = at(id, 1, 2);
  if (leao && kind == "01") {
    f.CPF = core::trim(at(id, 21, 31));
    f.NOMECONTR = name_of(at(id, 32, 84));
  } else if (!leao && kind == "16") {
    f.CPF = core::trim(at(id, 3, 13));
    f.NOMECONTR = name_of(at(id, 14, 66));
  } else {
    return false;
  }
  // A CPF that is blank once trimmed gives no client, so the file is left out.
  return !f.CPF.empty();
}

}  // namespace

bool label_of(const std::string& name, const std::string& head, ImportMode mode, ListedFile& out) {
  const bool draft = mode == ImportMode::Draft, leao = mode == ImportMode::CarneLeao;
  std::string type, year, code, mark;
  if (draft) {
    type = at(head, 1, 8), year = at(head, 20, 23), code = "RASCU", mark = at(name, 18, 19);
  } else if (leao) {
    type = at(head, 1, 8);
    // This header has no year field, so 2016 is taken.
    year = type == "01CLEAO2" ? "2016" : at(head, 11, 14);
    mark = at(name, 13, 21);
  } else {
    type = at(head, 1, 8), year = at(head, 9, 12), code = at(head, 17, 20), mark = at(name, 30, 34);
  }
  if (year != "2015" && year != "2016") return false;
  std::string start;
  // The carne-leao mode sets no start, so its label is the mark and the year's last two digits
  // only; e.g. code "2421", mark "AB12", year "2016" give "FinalAB1216" padded to 12.
  if (code == "2421") start = "Final";
  else if (code == "2420") start = "Saida";
  else if (draft) start = "RASCU";
  else if (!leao) start = at(head, 1, 5);
  out.NOMEARQ = name;
  out.ORIGEM = core::pad_right(start + core::trim(mark) + year.substr(2), 12);
  // A draft or carne-leao file of 2016 keeps the eight-byte type alone, and identify pads it with
  // four blanks to compare.
  out.TIPO = (draft || leao) && year == "2016" ? type : type + year;
  return true;
}

Listing list_official_files(const std::string& folder, ImportMode mode, const std::function<void(int, int)>& progress) {
  Listing out;
  std::vector<fs::path> found;
  std::error_code error;
  for (const char* kind : {".DBK", ".DEC", ".BAK"}) {
    std::vector<fs::path> of_kind;
    // Any error reported through `error` stops the walk; a folder that cannot be read gives no
    // files.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      if (it->is_regular_file(error) && upper_extension(it->path()) == kind) of_kind.push_back(it->path());
    std::sort(of_kind.begin(), of_kind.end());
    found.insert(found.end(), of_kind.begin(), of_kind.end());
  }
  // The total counts every file found, even those the carne-leao name check skips later.
  out.total = int(found.size());
  int n = 0;
  for (const fs::path& path : found) {
    // The count passed to progress starts at 1 and is told before the file is opened.
    if (progress) progress(++n, out.total);
    const std::string name = path.filename().string();
    if (mode == ImportMode::CarneLeao && !carne_leao_name(name)) continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      out.unreadable.push_back(name);
      continue;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // An empty file is skipped and is not counted as unreadable.
    if (bytes.empty()) continue;
    ListedFile f;
    if (!label_of(name, bytes.substr(0, kHeadBytes), mode, f)) continue;
    // A file is counted here once label_of accepts it, even when identify then refuses it.
    ++out.of_the_years;
    if (identify(bytes, mode, f)) out.files.push_back(std::move(f));
  }
  return out;
}

}  // namespace vormel::interchange
