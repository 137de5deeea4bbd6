/*
 * Lists each client of the folder with tax to pay or to get back, corrected by the Selic interest
 * from April 2016 to the month before today. IMPCORRIG first checks the date and that the Selic
 * table (area 51) reaches the previous month, and turns that table into month rates for
 * tax::selic_interest. It then empties the list table (area 44) and refills it from the client
 * table (area 9) before browsing it. A positive IMPPGRE is split into its quotas and one quota is
 * corrected; a negative one is a refund, corrected whole.
 */
#include "declaration/corrected_tax.h"

#include <string>
#include <vector>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "screen/browse_list.h"
#include "storage/damaged_rows.h"
#include "tax/selic_interest.h"

namespace vormel::declaration {

using core::Decimal;
using namespace core::literals;

namespace {

// Year and month as one comparable number: May 2016 gives 201605.
int year_month(const core::Date& d) { return d.year() * 100 + d.month(); }

// The month before today's, as YYYYMM.
int previous_month(const core::Date& today) {
  // January wraps to December of the year before: 15/01/2017 gives 201612, and 15/03/2017 gives
  // 201702.
  return today.month() == 1 ? (today.year() - 1) * 100 + 12 : today.year() * 100 + today.month() - 1;
}

// Each row whose trimmed ANOMES has six characters becomes a month (YYYYMM) with its TJM rate.
// Other rows are skipped. The rows come in the area's current order, which the caller sets before
// reading.
std::vector<tax::SelicMonth> selic_rates(storage::WorkArea& rates) {
  std::vector<tax::SelicMonth> out;
  for (rates.go_top(); !rates.eof(); rates.skip()) {
    const std::string key = core::trim(rates.text("ANOMES"));
    if (key.size() == 6) out.push_back({std::stoi(key), rates.number("TJM")});
  }
  return out;
}

// The value plus percent/100 of it, rounded half up to cents: 100.00 at 3.5 gives 103.50.
Decimal corrected(const Decimal& value, const Decimal& percent) {
  return (value + value * percent * Decimal::parse("0.01").value()).rescaled(2, core::Rounding::HalfUp);
}

void show_list(screen::Ui& ui, storage::WorkArea& list) {
  screen::BrowseSpec spec;
  spec.rect = {2, 1, 20, 79};
  spec.columns = {{" CPF ", "CPF", "", 0, {}, {}},
                  {" Nome do Contribuinte ", "NOMECONTR", "@S23", 23, {}, {}},
                  {"Quota", "QTD_QUOTA", "@ez 9", 0, {}, {}},
                  {"Imposto", "IMPOSTO", "@EZ 999,999.99", 0, {}, {}},
                  {"Restitucao", "RESTITU", "@EZ 999,999.99", 0, {}, {}},
                  {"Corrigido", "CORRIGI", "@EZ 999,999.99", 0, {}, {}}};
  // The browse rectangle sits inside this dialog, one row and column in from its frame.
  ui.con.show_dialog(screen::Rect{1, 0, 21, 79}, "Imposto Corrigido");
  // The browse starts from the list's first row.
  list.go_top();
  screen::HBROWSE(ui, list, spec);
  ui.con.close_dialog();
}

}  // namespace

void IMPCORRIG(screen::Ui& ui, storage::Database& db) {
  auto notice = [&](std::vector<std::string> lines) { screen::AVISOSN(ui, lines, 0); };
  const core::Date today = ui.con.clock().today();
  // Before May 2016 the function is refused outright.
  if (year_month(today) < 201605) {
    notice({std::string("Função só utilizavel após mês de Maio de 2016"_cp)});
    return;
  }
  // The rates must reach the previous month (a rule by year and month apart would call a
  // table ending in December outdated all through January).
  const bool rates_open = db.area(51).used();
  // Area 51 is opened only when it is not already in use. rates_open decides whether it is closed
  // again, so an area the caller had open stays open.
  if (!rates_open && !db.ABERTURA(51)) return;
  storage::WorkArea& rates = db.area(51);
  rates.set_order(1);
  rates.go_bottom();
  // An empty table leaves eof after go_bottom. The resulting "" fails the six-character test and
  // is reported as outdated.
  const std::string last = rates.eof() ? "" : core::trim(rates.text("ANOMES"));
  const int wanted = previous_month(today);
  // The last month must reach the previous one: on 15/01/2017 the wanted month is 201612, so a
  // table ending at 201612 passes and one ending at 201611 is refused.
  if (last.size() != 6 || std::stoi(last) < wanted) {
    if (!rates_open) db.close_area(51);
    notice({std::string("Atenção! A tabela da Selic não está atualizada."_cp), "Atualize-a para o cálculo ficar correto!"});
    return;
  }
  // Due on 30/04/2016, paid today: the interest of a quota (from April) to the previous month.
  const Decimal DF_JURO = tax::selic_interest(201604, wanted, selic_rates(rates));
  if (!rates_open) db.close_area(51);

  bool opened;
  {
    storage::QuietOpens quiet(db);
    opened = db.ABERTURA(44, true);
  }
  // A failed open and an open that leaves the area unused are both told as the option being used
  // at another terminal.
  if (!opened || !db.area(44).used()) {
    notice({std::string("Opção sendo usada em outro terminal"_cp)});
    return;
  }
  storage::WorkArea& list = db.area(44);
  // Every old row is erased and the table packed, so the list holds only this run's clients.
  for (list.go_top(); !list.eof(); list.skip()) list.erase();
  list.table().pack();

  const bool clients_open = db.area(9).used();
  if (clients_open || db.ABERTURA(9)) {
    storage::WorkArea& clients = db.area(9);
    // The caller's row is remembered so an area 9 that was already open is left where it was.
    const uint32_t here = clients.recno();
    for (clients.go_top(); !clients.eof(); clients.skip()) {
      // A row whose CPF is not eleven digits is nobody's declaration (told on its own).
      if (!storage::is_stored_cpf(clients.text("CPF"))) {
        db.report_damaged_row(clients, clients.recno());
        continue;
      }
      const Decimal due = clients.number("IMPPGRE");
      // Clients with nothing due are skipped. So is a client whose list row cannot be appended.
      if (due == Decimal(0) || !list.try_append_blank()) continue;
      const int quotas = static_cast<int>(clients.number("QTD_QUOTA").to_int());
      list.set("CPF", clients.get("CPF"));
      list.set("NOMECONTR", clients.get("NOMECONTR"));
      list.set("IMPPGRE", due);
      list.set("QTD_QUOTA", Decimal(quotas));
      if (due < Decimal(0)) {
        list.set("RESTITU", -due);
        list.set("CORRIGI", corrected(-due, DF_JURO));
      } else {
        // With no quotas the quota is zero rather than a division by zero. 1000.00 in 3 quotas
        // gives 333.33 per quota.
        const Decimal quota = quotas == 0 ? Decimal(0) : *Decimal::divide(due, Decimal(quotas), 2, core::Rounding::HalfUp);
        list.set("IMPOSTO", quota);
        list.set("CORRIGI", corrected(quota, DF_JURO));
      }
      // Releases the row that try_append_blank left locked.
      list.unlock();
    }
    if (clients_open) clients.go_to(here);
    else db.close_area(9);
  }
  show_list(ui, list);
  // Area 44 is closed only after the browse has ended.
  db.close_area(44);
}

}  // namespace vormel::declaration
