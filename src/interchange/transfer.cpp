/*
 * Links the saved declarations to the delivery. A declaration is loaded and balanced, questions_of
 * reads from its computed variables what the operator must answer, and mark_automatic_debit
 * records a yes. send_declaration then builds the XML in memory and hands it to the delivery, and
 * set_transferred_status writes the outcome into the client list. The hash tool and the lookups
 * are found once and passed in, so a run over many clients reuses them; the lookups hold their
 * maps by shared_ptr, so the returned functions keep working after the reading has ended.
 */
#include "interchange/transfer.h"

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "core/cp850.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "storage/file_registry.h"
#include "storage/paths.h"
#include "tax/computation.h"

namespace vormel::interchange {

HashTool official_hash_tool(const std::string& official_folder) {
  namespace fs = std::filesystem;
  HashTool tool;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(core::BAR_FORA(official_folder)), ec);
  // Tries the folder, then its parent, then its grandparent, stopping early when parent_path runs
  // out. If absolute fails, p is empty and nothing is tried; when nothing is found, tool.folder
  // stays empty.
  for (int up = 0; up < 3 && !p.empty(); ++up, p = p.parent_path())
    if (fs::exists(p / "IHash.jar", ec)) {
      tool.folder = p.string();
      break;
    }
  return tool;
}

DocumentLookups reference_lookups(storage::Database& db) {
  auto countries = std::make_shared<std::map<std::string, std::string>>();
  auto cities = std::make_shared<std::map<std::string, std::string>>();
  storage::QuietOpens quiet(db);
  // Reads every row of a table from the top into `each`, then closes it. A table that cannot be
  // opened leaves its map empty, and its lookup then returns "".
  auto read = [&](int table, auto each) {
    // Made from the program's own list when the program folder lacks it, as at start.
    if (!db.ABERTURA(table)) return;
    storage::WorkArea& a = db.area(table);
    for (a.go_top(); !a.eof(); a.skip()) each(a);
    db.close_area(table);
  };
  // Codes are trimmed on both sides, here and in country_name, so a code stored with blanks still
  // matches.
  read(60, [&](storage::WorkArea& a) { (*countries)[core::trim(a.text("CODPAIS"))] = core::trim(a.text("NOMPAIS")); });
  read(64, [&](storage::WorkArea& a) {
    const std::string state = core::trim(a.text("UNIFED"));
    if (!state.empty())  // the rows without a state name the states themselves
      (*cities)[core::cp850::upper(core::trim(a.text("NOMEMUNI"))) + "|" + state] = core::trim(a.text("NROMUNI"));
  });
  DocumentLookups lookups;
  lookups.country_name = [countries](const std::string& code) {
    auto it = countries->find(core::trim(code));
    return it == countries->end() ? std::string() : it->second;
  };
  lookups.municipality = [cities](const std::string& name, const std::string& uf) {
    auto it = cities->find(name + "|" + uf);
    return it == cities->end() ? std::string() : it->second;
  };
  return lookups;
}

bool load_for_transfer(storage::Database& db, const std::string& cpf, core::Date today, const core::Decimal& dollar,
                       tax::DeclarationData& d) {
  declaration::SavedDeclarationReader reader(db);
  return load_for_transfer(reader, cpf, today, dollar, d);
}

bool load_for_transfer(declaration::SavedDeclarationReader& reader, const std::string& cpf, core::Date today,
                       const core::Decimal& dollar, tax::DeclarationData& d) {
  // The CPF is padded with blanks to eleven characters before the lookup. Today and the dollar
  // rate are set before BALANCO so that the computation works with them.
  if (!reader.load(core::pad_right(cpf, 11), d)) return false;
  d.today = today;
  d.vars.set_number("NVALDOLAR", dollar);
  tax::Computation(d).BALANCO();
  return true;
}

TransferQuestions questions_of(const tax::DeclarationData& d) {
  const core::Record& v = d.vars;
  TransferQuestions q;
  q.negative_cash = v.money("SALDO").units() < 0;
  q.already_delivered = !core::trim(v.text("RECIBOATU")).empty();
  // Quotas without a choice of automatic debit; a single quota from April on has none.
  const int quotas = v.integer("QTD_QUOTA");
  const bool chosen = !core::trim(v.text("DEBITAUT")).empty();
  // An empty today never counts as late; otherwise any date not before the cut-off does. Example:
  // one quota, no DEBITAUT, a late date gives no question; three quotas under the same conditions
  // give one.
  const bool single_late = quotas == 1 && !d.today.is_empty() && !(d.today < *core::Date::from_ymd(2016, 4, 1));
  q.automatic_debit = quotas > 0 && !chosen && !single_late;
  return q;
}

bool mark_automatic_debit(tax::DeclarationData& d) {
  // Nothing is marked only when both the bank and the branch are blank; either one filled is
  // enough.
  if (core::trim(d.vars.text("BANCO")).empty() && core::trim(d.vars.text("AGENCIA")).empty()) return false;
  d.vars.set_text("DEBITAUT", "S");
  return true;
}

Transfer send_declaration(const tax::DeclarationData& d, const std::string& official_folder,
                          const core::DateTime& now, const DocumentLookups& lookups, const HashTool& tool) {
  Transfer t;
  std::ostringstream document;
  write_declaration(d, now, document, lookups, &t.notices);
  // The document is written whole into the string before delivery, and the CPF comes from the
  // declaration itself, not from the caller.
  t.delivery = deliver_document(core::BAR_FORA(official_folder), core::trim(d.vars.text("CPF")), document.str(), &tool);
  return t;
}

bool set_transferred_status(storage::Database& db, const std::string& cpf, int status) {
  // Area 9 is opened only when it is not already in use; if opening fails, no row is written.
  if (!db.area(9).used() && !db.ABERTURA(9)) return false;
  storage::WorkArea& clients = db.area(9);
  clients.set_order(1);
  if (!clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact)) return false;
  // Area 9 is selected, with the sought row current, before the lock is asked for.
  db.select(9);
  if (!db.REC_LOCK(5)) return false;
  clients.set("ESTATUS", core::Decimal(status));
  // The row is unlocked right after the write, and the written files are then synced.
  clients.unlock();
  storage::sync_written_files();
  return true;
}

}  // namespace vormel::interchange
