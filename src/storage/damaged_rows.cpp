/*
 * Separates rows whose CPF field holds eleven digits from those that do not.
 * rows_without_cpf_at_ends looks only at the two ends of a table's first order, and
 * registered_cpfs walks the whole register in area 9. Both pass bad rows to
 * Database::report_damaged_row, which reads the record again and tells each one.
 */
#include "storage/damaged_rows.h"

#include "core/cp850.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::storage {

namespace {

constexpr size_t kCpfWidth = 11;

std::string_view cpf_bytes(const WorkArea& a, const Field& cpf) {
  // A CPF field whose width is not 11 makes is_stored_cpf reject every row.
  return std::string_view(a.record_bytes()).substr(size_t(cpf.offset), size_t(cpf.width));
}

}  // namespace

bool is_stored_cpf(std::string_view bytes) {
  if (bytes.size() != kCpfWidth) return false;
  for (char c : bytes)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string damaged_cpf_text(const std::string& file, uint32_t recno, std::string_view bytes) {
  return BadValue(file, "CPF", std::string(bytes), "não é um CPF").at_record(recno);
}

std::vector<uint32_t> rows_without_cpf_at_ends(WorkArea& a) {
  std::vector<uint32_t> found;
  const Field* cpf = a.used() ? a.table().field("CPF") : nullptr;
  if (!cpf || a.order_count() == 0) return found;
  a.set_order(1);
  // From each end on until the first row with a CPF: past it every key is a CPF's or
  // sorts among them.
  for (a.go_top(); !a.eof() && !is_stored_cpf(cpf_bytes(a, *cpf)); a.skip()) found.push_back(a.recno());
  for (a.go_bottom(); !a.eof() && !is_stored_cpf(cpf_bytes(a, *cpf)); a.skip(-1)) {
    found.push_back(a.recno());
    // When no row has a CPF, both walks meet every row, so each record number appears twice in
    // found.
    if (a.bof()) break;
  }
  // Leaves the area on the top row of its first order for the caller.
  a.go_top();
  return found;
}

std::vector<std::string> registered_cpfs(Database& db) {
  std::vector<std::string> cpfs;
  WorkArea& clients = db.area(9);
  const Field* cpf = clients.used() ? clients.table().field("CPF") : nullptr;
  if (!cpf) return cpfs;
  for (clients.go_top(); !clients.eof(); clients.skip()) {
    const std::string_view bytes = cpf_bytes(clients, *cpf);
    if (is_stored_cpf(bytes)) cpfs.emplace_back(bytes);
    else db.report_damaged_row(clients, clients.recno());
  }
  return cpfs;
}

void Database::report_damaged_row(WorkArea& a, uint32_t recno) {
  const Field* cpf = a.table().field("CPF");
  std::string record;
  if (!cpf || !a.table().read(recno, record)) return;
  // The set of (path, record) pairs already told makes a row found twice, or on a later open, get
  // only one message.
  if (!damaged_told_.insert({a.path(), recno}).second) return;
  const std::string file = split_path(a.path()).second;
  reporter_.message(core::cp850::from_utf8(
      damaged_cpf_text(file, recno, std::string_view(record).substr(size_t(cpf->offset), size_t(cpf->width)))));
}

}  // namespace vormel::storage
