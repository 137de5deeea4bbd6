#include "declaration/balance_inputs.h"

#include <array>

#include "core/text.h"
#include "entry/form_env.h"
#include "tax/capital_gains.h"
#include "tax/variable_income.h"

namespace vormel::declaration {

namespace {

std::string two(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

// TRAZVALCONJ without its questions: false when the spouse's row asks for one.
bool take_spouse_values(const storage::WorkArea& spouse, core::Record& v) {
  if (spouse.text("I9_4") == "S" || core::trim(spouse.text("USAPADRAO")).empty()) return false;
  v.set_text("CONJPAD", spouse.text("USAPADRAO"));
  v.set("I9_3", spouse.get("SALDO"));
  v.set("I13_4C", spouse.get("I13_35"));
  v.set("I13_1C", spouse.get("I13_20"));
  v.set("I13_2C", spouse.get("I13_44"));
  v.set("I13_3C", spouse.get("I13_45"));
  v.set("I13_5C", spouse.get("EXGSUSP"));
  return true;
}

}  // namespace

bool refresh_spouse_figures(storage::Database& db, core::Record& vars) {
  const std::string cpf = vars.text("CPFCONJU");
  if (vars.text("I9_4") != "S" || core::trim(cpf).empty()) return false;
  storage::QuietOpens quiet(db);
  const int caller = db.selected();
  bool taken = false;
  const std::string here = core::BAR_DIR(db.folders.LOCARQ);
  const std::string last = core::trim(vars.text("DIRCONJU"));
  if (!last.empty() && core::BAR_DIR(last) != here) {
    if (entry::open_other_clients(db, core::BAR_DIR(last)) && db.area(entry::kOtherFolderArea).seek(cpf, storage::Seek::Exact))
      taken = take_spouse_values(db.area(entry::kOtherFolderArea), vars);
    db.close_area(entry::kOtherFolderArea);
  } else {
    const bool open = db.area(9).used();
    if (open || db.ABERTURA(9)) {
      storage::WorkArea& clients = db.area(9);
      const uint32_t back = clients.eof() ? 0 : clients.recno();
      const size_t order = clients.active_order();
      clients.set_order(1);
      if (clients.seek(cpf, storage::Seek::Exact)) taken = take_spouse_values(clients, vars);
      clients.set_order(order);
      if (back) clients.go_to(back);
      if (!open) db.close_area(9);
    }
  }
  db.select(caller);
  return taken;
}

void add_gains_summary(const std::vector<core::Record>& gains, const std::vector<core::Record>& parts, core::Record& vars) {
  // The rows as the computation works them out: what was typed is enough (an imported
  // or converted declaration has no computed fields).
  std::vector<core::Record> operations = gains, cost_parts = parts;
  tax::SOMA_NTRIB(operations, cost_parts, vars.date("ULTRESI"), vars.date("ULTIMOV"));
  std::array<core::Money, 13> capital{}, variable{};
  int operations_count = 0, variable_operations = 0;
  for (const auto& row : operations) {
    if (row.integer("TIPO_BEM") == 4) continue;
    if (row.money("VAL_ALI") <= row.money("CUS_ATUAL") || row.money("VAL_TRIBU").is_zero()) {
      ++operations_count;
      continue;
    }
    // A sale received at once has its tax due and paid in the month of the sale.
    for (int m = 1; m <= 12; ++m) {
      const core::Money due = row.money("IMP_DEV" + two(m)), paid = row.money("IMP_PAG" + two(m));
      capital[size_t(m)] += due - paid;
      if (due > core::Money()) ++operations_count;
    }
  }
  // Variable income: the month's tax to pay of the operations (common and day trade) and
  // of the funds, less what was paid, as the payment slips have them.
  std::vector<tax::PersonSheets> people = tax::sheets_of(operations);
  for (tax::PersonSheets& p : people) {
    tax::SOMA_RENVAR(p.common, p.day_trade);
    tax::SOMA_FUNDOS(p.funds);
    for (const auto& slips : {tax::operations_darfs(p), tax::funds_darfs(p)})
      for (const tax::VariableIncomeDarf& d : slips) {
        variable[size_t(d.month)] += d.to_pay - d.paid;
        if (d.to_pay > core::Money()) ++variable_operations;
      }
  }
  // Counted afresh at every save, never added to what an earlier save stored.
  auto summary = [&](const std::array<core::Money, 13>& months, int counted, const char* count, const char* sum) {
    int n = 0;
    core::Money total;
    for (int m = 1; m <= 12; ++m)
      if (months[size_t(m)] > core::Money()) {
        ++n;
        total += months[size_t(m)];
      }
    if (n == 0 && counted > 0) n = -1;  // operations without tax due
    vars.set_number(count, n);
    vars.set_money(sum, total);
  };
  summary(capital, operations_count, "NRGCAPIT", "DFGCAPIT");
  summary(variable, variable_operations, "NRRVARIV", "DFRVARIV");
}

}  // namespace vormel::declaration
