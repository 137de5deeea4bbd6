/*
 * Reads the program folder's usage log and keeps each live row whose CPF is in the given set, with
 * its operator, client name, day and time spent in seconds. The rows come back in record order. A
 * missing log, an empty CPF set or any of the five fields absent yields no rows.
 */
#include "dashboard/usage_log.h"

#include "core/text.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::dashboard {

std::vector<UsageEntry> usage_of(const std::string& program_folder, const std::set<std::string>& cpfs) {
  std::vector<UsageEntry> rows;
  const auto path = storage::find_file(core::BAR_DIR(program_folder), "USOLOG.DBF");
  // The empty-set check comes before the table is opened, so an empty request never touches the
  // log.
  if (!path || cpfs.empty()) return rows;
  const auto log = storage::Table::open(*path, true);
  const storage::Field* who = log->field("NOMEAG");
  const storage::Field* cpf = log->field("CPF");
  const storage::Field* name = log->field("NOMECONTR");
  const storage::Field* day = log->field("DATAUSO");
  const storage::Field* spent = log->field("TEMUSO");
  if (!who || !cpf || !name || !day || !spent) return rows;
  auto text = [&](const storage::Field& f, const std::string& record) {
    return core::rtrim(std::get<std::string>(log->get(f, record)));
  };
  std::string record;
  // Records are numbered from 1, and the loop stops at the first number that cannot be read.
  for (uint32_t n = 1; log->read(n, record); ++n) {
    if (storage::Table::is_deleted(record)) continue;
    UsageEntry e;
    // The CPF is trimmed on both sides so that padded stored values match the set's entries.
    e.cpf = core::trim(text(*cpf, record));
    if (!cpfs.count(e.cpf)) continue;
    e.operator_name = text(*who, record);
    e.name = text(*name, record);
    e.day = std::get<core::Date>(log->get(*day, record));
    // The time spent is stored as text; it is trimmed and turned into seconds by core::HORA_SEG.
    e.seconds = core::HORA_SEG(core::trim(text(*spent, record)));
    rows.push_back(std::move(e));
  }
  return rows;
}

}  // namespace vormel::dashboard
