/*
 * Parses a carnê-leão export held in memory into a CarneLeaoFile, and reads such a file from disk
 * before parsing it. The bytes are split into lines, and the first line must be a 01 header for
 * the 2016 exercise with a valid CPF. The lines after it are 02 monthly records and 03 receipt
 * records. Any fault throws a RecordFault carrying the line number, and read_carne_leao_text turns
 * it into a message naming the file and the line. read_carne_leao_file first refuses anything that
 * is not a plain file or is over the size cap.
 */
#include "interchange/carne_leao_file.h"

#include <fstream>
#include <iterator>

#include "core/check_digits.h"
#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "interchange/official_record.h"
#include "interchange/read_checks.h"

namespace vormel::interchange {

using namespace core::literals;

namespace {

// A longer line fails with its own line number, before any of its fields are read.
constexpr size_t kMaxLineBytes = 2000;
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

// Reads columns from and from+1 as a whole number; values outside 1..12, blanks included, throw
// with the raw text.
int month_at(const OfficialRecord& r, size_t from) {
  const auto month = r.amount(from, from + 1, 0).to_int();
  if (month < 1 || month > 12)
    throw RecordFault{r.line(), std::string("mês inválido no registro: "_cp) + std::string(r.raw(from, from + 1))};
  return int(month);
}

CarneLeaoFile read_lines(std::string_view bytes) {
  CarneLeaoFile out;
  int number = 0, months = 0;
  bool header = false;
  size_t start = 0;
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == '\x1a')) bytes.remove_suffix(1);
  while (start < bytes.size()) {
    // A NUL byte ends a line as a newline does.
    size_t end = bytes.find_first_of(std::string_view("\n\0", 2), start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    start = end + 1;
    // Strips the CR of a CRLF line end.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ++number;
    if (text.size() > kMaxLineBytes) throw RecordFault{number, "linha longa demais para um registro"};
    const OfficialRecord r(text, number);
    const std::string_view type = r.raw(1, 2);
    // Only the first line may be the header; a file starting with anything else is refused as not
    // an export.
    if (!header) {
      if (type != "01" || text.size() < 84)
        throw RecordFault{number, std::string("não é um arquivo exportado do carnê-leão"_cp)};
      header = true;
      // A header starting "01CLEAO2" is taken as 2016 without reading columns 11-14; a non-numeric
      // year becomes 0 and so fails the 2016 test.
      const std::string year = r.raw(1, 8) == "01CLEAO2" ? "2016" : r.plain(11, 14);
      out.year = core::all_digits(year) ? std::stoi(year) : 0;
      if (out.year != 2016)
        throw RecordFault{number, std::string("carnê-leão do exercício "_cp) + year + std::string("; só se leem os de 2016"_cp)};
      // The CPF must be exactly 11 digits in columns 21-31 and must also pass cpf_refusal, whose
      // non-empty reason is thrown as it is.
      out.CPF = r.plain(21, 31);
      if (out.CPF.size() != 11 || !core::all_digits(out.CPF))
        throw RecordFault{number, std::string("CPF inválido no registro 01"_cp)};
      if (const std::string why = cpf_refusal(out.CPF); !why.empty()) throw RecordFault{number, why};
      out.NOMECONTR = r.name(32, 84, 53);
      out.CDPRO = r.plain(92, 94);
      out.REGPROF = r.plain(96, 112);
      continue;
    }
    // The month is the count of 02 records read so far, not a field: the third 02 line becomes
    // month 3, and a thirteenth throws.
    if (type == "02") {
      if (text.size() < 160) throw RecordFault{number, "registro 02 incompleto"};
      if (++months > 12) throw RecordFault{number, std::string("mais de doze meses no arquivo"_cp)};
      MonthlyIndividuals m;
      m.month = months;
      m.rents = r.amount(31, 43);
      m.other = r.amount(44, 56);
      m.abroad = r.amount(57, 69);
      m.social_security = r.amount(70, 82);
      m.cashbook = r.amount(109, 121);
      m.paid = r.amount(148, 160);
      out.months.push_back(m);
    } else if (type == "03") {
      // A letter at 3: the receipt is dated (day and month), its fields three further on.
      const char third = text.size() > 2 ? text[2] : ' ';
      const bool dated = (third >= 'A' && third <= 'Z') || (third >= 'a' && third <= 'z');
      const size_t shift = dated ? 3 : 0;
      if (text.size() < 47 + shift) throw RecordFault{number, "registro 03 incompleto"};
      CashbookReceipt receipt;
      if (dated) {
        receipt.day = int(r.amount(4, 5, 0).to_int());
        receipt.month = month_at(r, 6);
        if (receipt.day < 1 || receipt.day > 31) throw RecordFault{number, std::string("dia inválido no registro 03"_cp)};
      } else {
        receipt.month = month_at(r, 3);
      }
      receipt.payer = r.plain(13 + shift, 23 + shift);
      receipt.beneficiary = r.plain(24 + shift, 34 + shift);
      receipt.amount = r.amount(35 + shift, 47 + shift);
      out.receipts.push_back(receipt);
    } else {
      throw RecordFault{number, "registro de tipo desconhecido: \"" + std::string(type) + "\""};
    }
  }
  if (!header) throw RecordFault{1, "arquivo vazio"};
  return out;
}

// Only '/' separates directories here.
std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The 16-byte mark must sit at byte offset 27, so names shorter than 43 bytes never match.
bool is_carne_leao_export_name(std::string_view file_name) {
  return file_name.size() >= 43 && file_name.substr(27, 16) == "EXPORTA-IRPF2016";
}

CarneLeaoRead read_carne_leao_text(std::string_view file_name, std::string_view bytes) {
  try {
    return {read_lines(bytes), ""};
  } catch (const RecordFault& f) {
    return {std::nullopt, "Arquivo " + std::string(file_name) + ", linha " + std::to_string(f.line) + ": " + f.reason};
  }
}

CarneLeaoRead read_carne_leao_file(const std::string& path) {
  // The name is turned into CP850 because every error message built here is CP850.
  const std::string name = core::cp850::from_utf8(base_name(path));
  // Not opened unless it is a file: a pipe would wait for a writer.
  if (const std::string what = not_a_plain_file(path); !what.empty()) return {std::nullopt, "Arquivo " + name + ": " + what};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "Arquivo " + name + ": erro de leitura"};
  // Seeks to the end to measure the size, and rewinds at 608 before the whole file is read at 609.
  in.seekg(0, std::ios::end);
  if (in.tellg() > std::streamoff(kMaxFileBytes))
    return {std::nullopt, "Arquivo " + name + std::string(": grande demais para um carnê-leão"_cp)};
  in.seekg(0);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read_carne_leao_text(name, bytes);
}

}  // namespace vormel::interchange
