#include "print/printout_tables.h"

#include <algorithm>

#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "storage/work_area.h"

namespace vormel::print {

namespace {

// The whole table is read in its order and the client's rows kept: the tables are small,
// and no order needs to be active on the CPF.
bool of_client(storage::WorkArea& a, const std::string& cpf) { return core::trim(a.text("CPF")) == core::trim(cpf); }

}  // namespace

std::vector<UsageSession> usage_sessions(storage::WorkArea& usolog, const std::string& cpf) {
  std::vector<std::pair<uint32_t, UsageSession>> rows;
  usolog.for_each_in_order([&] {
    if (!of_client(usolog, cpf)) return;
    const core::Record r = declaration::record_of(usolog);
    rows.push_back({usolog.recno(), {r.text("NOMEAG"), r.date("DATAUSO"), r.text("INIUSO"), r.text("FIMUSO"),
                                     r.text("TEMUSO")}});
  });
  // The order the sessions were written in, whatever order the area is on.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UsageSession> sessions;
  for (auto& [recno, s] : rows) sessions.push_back(std::move(s));
  return sessions;
}

std::vector<std::string> client_notes(storage::WorkArea& notes, const std::string& cpf) {
  std::vector<std::pair<int, std::string>> rows;
  notes.for_each_in_order([&] {
    if (of_client(notes, cpf)) rows.push_back({notes.number("CODERR").to_int(), core::rtrim(notes.text("OBSERV"))});
  });
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> texts;
  for (auto& [code, text] : rows) texts.push_back(std::move(text));
  return texts;
}

std::string status_name(storage::WorkArea& names, int status) {
  if (!names.used() || names.order_count() < 1) return {};
  names.set_order(1);
  return names.seek(core::Value(core::Decimal(status)), storage::Seek::Exact) ? core::trim(names.text("DESCRICAO"))
                                                                               : std::string();
}

std::vector<core::Record> client_rows(storage::WorkArea& clients, bool marked_only) {
  std::vector<core::Record> rows;
  clients.for_each_in_order([&] {
    if (!marked_only || clients.text("IMPRE") == "S") rows.push_back(declaration::record_of(clients));
  });
  return rows;
}

}  // namespace vormel::print
