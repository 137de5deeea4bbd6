// The income-statement file "folha.txt" that a payroll system exports: one statement per
// line, the 29 fields of FOLHAPG in table order separated by commas, texts in double
// quotes, numbers plain with a point before the decimals; fields missing at the end of
// a line are empty. The whole file is read and checked before anything is kept: one bad
// line refuses the file, with every problem named by line and field.
//
// Texts are taken in UTF-8 when the whole file is UTF-8, otherwise as code page 850 (the
// program's own); a byte that is neither a printable character nor a letter of code
// page 850 (a box-drawing byte, as a Windows-1252 accented capital reads there, or a
// control byte) is refused, so a file of another code page is not taken for names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/record.h"

namespace vormel::bookkeeping {

// The fields of FOLHAPG in table order (also the file's): name and label of the layout
// list shown when the file is missing ("Cpf do contribuinte  C     11   ").
struct StatementField {
  const char* name;
  const char* label;
};
const std::vector<StatementField>& statement_fields();

struct StatementFile {
  // One record per statement, every field of FOLHAPG set: texts trimmed (CPF as 11
  // digits, the payer's CPF or CNPJ punctuated), numbers as decimals.
  std::vector<core::Record> statements;
  // "Linha 3, campo RENDIMENT: ..." (CP850), in the order met; empty when the file is good.
  std::vector<std::string> problems;
};

StatementFile read_statement_file(std::string_view bytes);

// What keeps a statement (a row of FOLHAPG, typed or imported) from going into a
// declaration: the client's CPF, the paying source and the amounts of the cumulative
// income that do not add up. CP850 texts naming the field; empty when it can be posted.
std::vector<std::string> statement_problems(const core::Record& statement);

}  // namespace vormel::bookkeeping
