/*
 * Screens an import's input before any record is trusted. not_a_plain_file asks stat about the
 * path alone, so a folder, pipe or device is classified without being opened. cpf_refusal runs the
 * chooser's CPF validation and then, among the numbers that pass it, refuses one whose digits are
 * all the same.
 */
#include "interchange/read_checks.h"

#include <sys/stat.h>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "entry/validation.h"

namespace vormel::interchange {

using namespace core::literals;

std::string not_a_plain_file(const std::string& path) {
  struct stat st {};
  // A failing stat (nothing there) and a regular file both give "", so a missing file is left for
  // the reading to report. stat follows a link, so a link to a regular file passes.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return std::string("é uma pasta, não um arquivo"_cp);
  const std::string_view what = S_ISFIFO(st.st_mode)                         ? "é um pipe (FIFO)"_cp
                                : S_ISSOCK(st.st_mode)                       ? "é um socket"_cp
                                : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "é um dispositivo"_cp
                                                                              : "é de outro tipo"_cp;
  return std::string("não é um arquivo comum, "_cp) + std::string(what);
}

std::string cpf_refusal(std::string_view cpf) {
  const std::string digits = core::trim(cpf);
  if (digits.empty()) return "sem CPF";
  const entry::Verdict verdict = entry::VAL_CPF(digits, true, 0);
  if (!verdict.ok) {
    std::string text;
    // The chooser's notice lines are trimmed and joined with one blank; an empty notice falls back
    // to a generic message with the digits.
    for (const auto& line : verdict.notice) text += (text.empty() ? "" : " ") + core::trim(line);
    return text.empty() ? std::string("CPF inválido: "_cp) + digits : text;
  }
  // find_first_not_of with the first character finds nothing only when every character repeats it,
  // e.g. "11111111111"; digits is not empty here, so digits[0] exists.
  if (digits.find_first_not_of(digits[0]) == std::string::npos)
    return "CPF " + core::TRANSFORM(core::Value(digits), "@R 999.999.999-99") +
           std::string(" inválido: os onze dígitos são iguais"_cp);
  return "";
}

}  // namespace vormel::interchange
