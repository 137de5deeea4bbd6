/*
 * Checks a typed CPF, finds its client in the client list (this folder first, then the other
 * folders), and copies the client's fields into the e-mail or slip dialog variables. It also gives
 * the F1 pick list for those CPF fields. Both functions open the client work area themselves if it
 * is not already open.
 */
#include "shell/locali_cpf.h"

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/validation.h"
#include "screen/lookups.h"

namespace vormel::shell {

using namespace core::literals;

namespace {

// Work area number of the client list; mail_dialogs.cpp uses the same number.
constexpr int kClients = 9;

// Opens the client area only when it is not already in use, and gives false if it cannot be
// opened. Order 1 is searched with the CPF right-padded to 11, so an exact seek needs the full
// eleven digits.
bool in_current_folder(storage::Database& db, const std::string& cpf) {
  if (!db.area(kClients).used() && !db.ABERTURA(kClients)) return false;
  storage::WorkArea& clients = db.area(kClients);
  clients.set_order(1);
  return clients.seek(core::pad_right(cpf, 11), storage::Seek::Exact);
}

}  // namespace

bool LOCALI_CPF(FolderContext& c, const std::string& typed, int use, core::Record& vars) {
  std::string cpf = core::trim(typed);
  // A blank CPF returns true without touching `vars`.
  if (cpf.empty()) return true;
  const entry::Verdict verdict = entry::VAL_CPF(cpf, true, 0);
  if (!verdict.ok) {
    // A failed check with an empty notice still returns false; the operator just sees no message.
    if (!verdict.notice.empty()) screen::AVISOSN(c.ui, verdict.notice, 0);
    return false;
  }
  // Short-circuits: the other folders are searched only when the CPF is not in the current one.
  if (!in_current_folder(c.db, cpf) && !BUSCA_OUTRO(c, cpf, 1, 0)) {
    screen::AVISOSN(c.ui,
                    std::vector<std::string>{std::string("O contribuinte não foi localizado em nenhum das pastas "_cp),
                                             "registradas. Confira o CPF ou as pastas digitadas.   "},
                    0);
    return false;
  }
  // Reads the client area's current record, so it depends on the seek above having found the
  // client.
  storage::WorkArea& client = c.db.area(kClients);
  if (use == 2) {
    vars.set_text("CPFEMAIL", client.text("CPF"));
    vars.set_text("CEMAIL_ENV", core::pad_right(core::trim(client.text("EMAIL")), 41));
  } else {
    vars.set_text("CPFSAC", client.text("CPF"));
    // The name is cut to 30 characters, then padded back to 30, so it is always exactly 30 wide.
    vars.set_text("NOMESAC", core::pad_right(client.text("NOMECONTR").substr(0, 30), 30));
    // An amount the operator has already typed (nonzero) is kept.
    if (vars.number("VALORDOC").is_zero()) vars.set_number("VALORDOC", client.number("VALOREC"));
  }
  return true;
}

// Returns nothing when the client area cannot be opened, when the list is left without a choice,
// or when the result lacks `field`. The request is the memory variable name, for example
// "M->CPFSAC".
std::optional<core::Value> pick_client(FolderContext& c, const std::string& field) {
  if (!c.db.area(kClients).used() && !c.db.ABERTURA(kClients)) return std::nullopt;
  screen::Lookups lists(c.ui, c.db);
  const screen::LookupResult r = lists.GERAL(screen::LookupRequest("M->" + field));
  const auto it = r.values.find(field);
  if (!r.chosen || it == r.values.end()) return std::nullopt;
  return it->second;
}

}  // namespace vormel::shell
