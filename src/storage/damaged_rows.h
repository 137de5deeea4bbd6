// Rows of the declaration tables that are nobody's: a live row (not deleted) whose CPF
// is not eleven digits, as a record of NUL bytes, a blank CPF or bytes of garbage left
// by a damaged disk or another program. Such a row is never skipped without a word nor
// read as a client: the reader tells it with table, record and field.
//
// Where they are looked for: a table's first order has the CPF first, so their keys sort
// before every CPF (NUL, blanks, signs) or after every one (letters, bytes above 0x7F).
// Every open of a declaration table looks at both ends of that order, which costs a few
// pages however large the folder; the register's lists, which walk it whole, look at
// every row.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vormel::storage {

class Database;
class WorkArea;

// Whether the bytes are a CPF as the tables keep it: eleven digits.
bool is_stored_cpf(std::string_view bytes);
// What a reader says of such a row, as of any field that is not a value of its kind (UTF-8).
std::string damaged_cpf_text(const std::string& file, uint32_t recno, std::string_view bytes);
// The rows of `a` (a declaration table open with its CPF order first) at both ends of
// that order whose CPF is not eleven digits, in the order met.
std::vector<uint32_t> rows_without_cpf_at_ends(WorkArea& a);
// The CPFs of the register open in area 9, in its order. A row that is nobody's is told
// (Database::report_damaged_row) and left out: it is no client.
std::vector<std::string> registered_cpfs(Database& db);

}  // namespace vormel::storage
