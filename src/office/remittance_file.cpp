/*
 * Writes and reads bank remittance files: fixed-width records whose fields add up to 400
 * characters, with a header, one detail per slip in nosso número order and a trailer, each
 * followed by CR LF. Each record is built from a table of fields whose sources read a Context, and
 * placed pads or cuts each value to its width. write_remittance_file writes the text to a
 * temporary file and links it under the first free letter of the day, so an existing file is never
 * replaced. slips_carried_by_files reads the nosso números back out of the remittance files
 * already in the folder.
 */
#include "office/remittance_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/cp850_literal.h"

namespace vormel::office {
using namespace core::literals;
namespace {

namespace fs = std::filesystem;

// How a value fills its positions: digits are right-aligned over zeros and keep their
// last digits; text is left-aligned over blanks and cut at the width.
enum class Fill { Digits, Text };

struct Context {
  const Issuer& issuer;
  // Only detail sources dereference slip; header and trailer contexts pass null.
  const SlipToSend* slip;  // null for the header
  core::Date today;
  int sequence;
};

// One field of a record: 1-based position and width as the bank numbers them.
struct Field {
  // Kept for checking against the bank's layout. record only concatenates widths, so each position
  // must equal the previous position plus its width, as all three tables do, ending at 400.
  int position;
  int width;
  Fill fill;
  std::function<std::string(const Context&)> source;
};

std::string trimmed(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string placed(const std::string& value, int width, Fill fill) {
  auto w = static_cast<size_t>(width);
  if (fill == Fill::Text) {
    std::string text = value.substr(0, std::min(value.size(), w));
    text.resize(w, ' ');
    return text;
  }
  // Only blanks are trimmed and the last w characters are kept. "123456789" in 8 gives "23456789",
  // "42" in 4 gives "0042", and an empty value gives all zeros.
  std::string digits = trimmed(value);
  if (digits.size() >= w) return digits.substr(digits.size() - w);
  return std::string(w - digits.size(), '0') + digits;
}

// Text of exactly `width` characters, the way the address pieces are cut and padded.
std::string cut(const std::string& text, int width) { return placed(text, width, Fill::Text); }

std::string ddmmyy(core::Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", date.day(), date.month(), date.year() % 100);
  return text;
}

std::string cents(const core::Decimal& amount) {
  // Rounded half up to cents and taken without sign. 12.345 gives 1235 units, so "1235", which
  // becomes "0000000001235" in 13 positions.
  auto units = amount.rescaled(2, core::Rounding::HalfUp).units();
  if (units < 0) units = -units;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
    units /= 10;
  } while (units != 0);
  return digits;
}

auto fixed(std::string text) {
  return [text](const Context&) { return text; };
}

// The issuer's key: "101000" + CPF for an issuer without CNPJ, else "102" + CNPJ.
std::string issuer_key(const Issuer& issuer) {
  // Both forms are 17 characters (6 + 11 or 3 + 14), the width of the detail's first field.
  if (trimmed(issuer.cnpj).empty()) return "101000" + placed(issuer.cpf, 11, Fill::Digits);
  return "102" + placed(issuer.cnpj, 14, Fill::Digits);
}

// Header, sequence 1.
const std::vector<Field>& header_fields() {
  static const std::vector<Field> fields = {
      {1, 26, Fill::Text, fixed("01REMESSA01COBRANCA")},
      {27, 4, Fill::Digits, [](const Context& c) { return c.issuer.agency; }},
      {31, 2, Fill::Digits, fixed("00")},
      {33, 6, Fill::Digits, [](const Context& c) { return c.issuer.account; }},
      {39, 8, Fill::Text, fixed("")},
      {47, 30, Fill::Text, [](const Context& c) { return c.issuer.name; }},
      {77, 3, Fill::Digits, fixed("341")},
      {80, 15, Fill::Text, fixed("BANCO ITAU SA")},
      {95, 6, Fill::Digits, [](const Context& c) { return ddmmyy(c.today); }},
      {101, 294, Fill::Text, fixed("")},
      {395, 6, Fill::Digits, [](const Context& c) { return std::to_string(c.sequence); }},
  };
  return fields;
}

// Detail, one per slip; positions 1–62 are the issuer's key, agency and account.
const std::vector<Field>& detail_fields() {
  static const std::vector<Field> fields = {
      {1, 17, Fill::Digits, [](const Context& c) { return issuer_key(c.issuer); }},
      {18, 4, Fill::Digits, [](const Context& c) { return c.issuer.agency; }},
      {22, 2, Fill::Digits, fixed("00")},
      {24, 6, Fill::Digits, [](const Context& c) { return c.issuer.account; }},
      {30, 33, Fill::Text, fixed("")},
      {63, 8, Fill::Digits, [](const Context& c) { return std::to_string(c.slip->slip.nosso_numero); }},
      {71, 13, Fill::Digits, fixed("")},
      {84, 3, Fill::Digits, [](const Context& c) { return c.issuer.portfolio; }},
      {87, 21, Fill::Text, fixed("")},
      {108, 3, Fill::Text, fixed("I01")},
      {111, 5, Fill::Digits, [](const Context& c) { return std::to_string(c.slip->slip.document_number); }},
      {116, 5, Fill::Text, fixed("")},
      {121, 6, Fill::Digits, [](const Context& c) { return ddmmyy(c.slip->slip.due); }},
      {127, 13, Fill::Digits, [](const Context& c) { return cents(c.slip->slip.amount); }},
      {140, 11, Fill::Text, fixed("3410000017N")},
      {151, 6, Fill::Digits, [](const Context& c) { return ddmmyy(c.today); }},
      {157, 62, Fill::Digits, fixed("")},
      {219, 2, Fill::Digits, fixed("01")},
      {221, 14, Fill::Digits, [](const Context& c) { return c.slip->slip.payer_cpf; }},
      {235, 40, Fill::Text, [](const Context& c) { return cut(c.slip->slip.payer_name, 30); }},
      {275, 40, Fill::Text,
       [](const Context& c) {
         const PayerAddress& a = c.slip->address;
         // The street kind of 5, a blank, the street of 27 and a blank take 34 positions. The
         // number follows, and the 40-position field then cuts or pads the whole.
         return cut(a.street_kind, 5) + " " + cut(a.street, 27) + " " + trimmed(a.number);
       }},
      {315, 12, Fill::Text, [](const Context& c) { return c.slip->address.district; }},
      {327, 8, Fill::Text, [](const Context& c) { return c.slip->address.cep; }},
      {335, 15, Fill::Text, [](const Context& c) { return c.slip->address.city; }},
      {350, 2, Fill::Text, [](const Context& c) { return c.slip->address.uf; }},
      {352, 34, Fill::Text, fixed("")},
      {386, 9, Fill::Text, fixed("00000000")},
      {395, 6, Fill::Digits, [](const Context& c) { return std::to_string(c.sequence); }},
  };
  return fields;
}

// Trailer, after the last detail.
const std::vector<Field>& trailer_fields() {
  static const std::vector<Field> fields = {
      {1, 1, Fill::Text, fixed("9")},
      {2, 393, Fill::Text, fixed("")},
      {395, 6, Fill::Digits, [](const Context& c) { return std::to_string(c.sequence); }},
  };
  return fields;
}

std::string record(const std::vector<Field>& fields, const Context& context) {
  std::string text;
  text.reserve(kRemittanceRecordWidth);
  for (const Field& field : fields) text += placed(field.source(context), field.width, field.fill);
  return text;
}

std::string file_name(core::Date today, char letter) {
  char text[16];
  std::snprintf(text, sizeof text, "C%02d%02d%02d%c.txt", today.year() % 100, today.month(), today.day(),
                letter);
  return text;
}

bool is_remittance_name(const std::string& name) {
  // C, six digits, an uppercase letter and ".txt" make 12 characters, the names file_name makes.
  return name.size() == 12 && name[0] == 'C' && name.ends_with(".txt") &&
         std::all_of(name.begin() + 1, name.begin() + 7, [](char c) { return c >= '0' && c <= '9'; }) &&
         name[7] >= 'A' && name[7] <= 'Z';
}

// Retries interrupted and partial writes until every byte is out; any other error returns false.
bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // The folder sync is best effort; a failure to open or sync is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string header_record(const Issuer& issuer, core::Date today) {
  // The header is always sequence 1, so details start at 2.
  return record(header_fields(), {issuer, nullptr, today, 1});
}

std::string detail_record(const Issuer& issuer, const SlipToSend& slip, core::Date today, int sequence) {
  return record(detail_fields(), {issuer, &slip, today, sequence});
}

std::string trailer_record(int sequence) {
  Issuer none;
  // Trailer fields read only the sequence, so an empty issuer and date are enough.
  return record(trailer_fields(), {none, nullptr, core::Date(), sequence});
}

std::string remittance_text(const Issuer& issuer, std::vector<SlipToSend> slips, core::Date today) {
  // The sort is stable, so slips with the same nosso número keep their given order. The vector is
  // taken by value, which leaves the caller's order untouched.
  std::stable_sort(slips.begin(), slips.end(), [](const SlipToSend& a, const SlipToSend& b) {
    return a.slip.nosso_numero < b.slip.nosso_numero;
  });
  const std::string end = "\r\n";
  std::string text = header_record(issuer, today) + end;
  int sequence = 2;
  // With three slips the details get 2, 3 and 4 and the trailer gets 5.
  for (const SlipToSend& slip : slips) text += detail_record(issuer, slip, today, sequence++) + end;
  text += trailer_record(sequence) + end;
  return text;
}

std::optional<std::string> remittance_file_name(const fs::path& folder, core::Date today) {
  // Only a proposal: write_remittance_file picks its own letter at link time, so another run may
  // take this name first. An error from exists counts as free.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string name = file_name(today, letter);
    std::error_code ec;
    if (!fs::exists(folder / name, ec)) return name;
  }
  return std::nullopt;
}

RemittanceWritten write_remittance_file(const fs::path& folder, const Issuer& issuer,
                                        const std::vector<SlipToSend>& slips, core::Date today) {
  const std::string text = remittance_text(issuer, slips, today);
  // Placed in the target folder so that link stays on the same file system. The process id keeps
  // two processes from writing the same temporary file.
  const fs::path temporary = folder / ("remessa." + std::to_string(::getpid()) + ".tmp");
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return {{}, std::strerror(errno)};
  // The data is synced before linking, so the named file never appears with content not yet on
  // disk.
  bool written = write_all(fd, text) && ::fsync(fd) == 0;
  // errno is saved before close, which may change it.
  int saved = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return {{}, std::strerror(saved)};
  }
  // link() never replaces a file: two offices' runs on the same day each get their letter.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    fs::path path = folder / file_name(today, letter);
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
      // The directory is synced so the new name is kept as well.
      sync_folder(folder);
      return {path, {}};
    }
    // Any error other than an existing name stops the search at once.
    if (errno != EEXIST) {
      saved = errno;
      ::unlink(temporary.c_str());
      return {{}, std::strerror(saved)};
    }
  }
  ::unlink(temporary.c_str());
  return {{}, std::string("todas as letras do dia já foram usadas"_cp)};
}

std::vector<CarriedSlip> slips_carried_by_files(const fs::path& folder) {
  std::vector<CarriedSlip> carried;
  std::error_code ec;
  // An unreadable folder gives no entries rather than an exception, and files are visited in no
  // set order.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!is_remittance_name(name)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A detail is any record between header ("0…") and trailer ("9…").
      if (line.size() != kRemittanceRecordWidth || line[0] == '0' || line[0] == '9') continue;
      // Position 63, width 8 of the detail layout holds the nosso número. A line with anything but
      // digits there is skipped, so stoll gets only digits.
      const std::string number = line.substr(62, 8);
      if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
      carried.push_back({std::stoll(number), entry.path()});
    }
  }
  return carried;
}

}  // namespace vormel::office
