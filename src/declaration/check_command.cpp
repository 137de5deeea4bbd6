// Main-menu command 13: the client chosen in the chooser, its saved declaration checked
// (CONFERE 1), its notes in the folder rewritten and the problems shown. The declaration
// is read, never loaded for editing: no working copies, no in-use mark.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/consistency_run.h"
#include "declaration/consistency_tables.h"
#include "declaration/session.h"
#include "screen/colour.h"
#include "storage/error.h"
#include "storage/file_registry.h"

namespace vormel::declaration {

using namespace core::literals;

namespace {
// Copies a view, such as a CP850 literal, into a string for the notice lines.
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

// Asks for a client, keeps the CPF as the last one chosen, and positions area 9 on its row. The
// row is sought in this folder first, then in another folder of the list, which becomes the
// current one. When in_use is true, a row marked by another terminal needs the user's consent.
bool Session::choose_for_check(bool in_use) {
  const std::optional<std::string> chosen = ask_client();
  if (!chosen) return false;
  // The CPF is padded to 11 characters so that it matches the stored keys in the exact seeks.
  cpf_ = core::pad_right(*chosen, 11);
  settings_.ULT_CPF = cpf_;
  if (!db_.area(9).used() && !db_.ABERTURA(9)) return false;
  // Order 1 is the CPF order that the exact seeks rely on.
  db_.area(9).set_order(1);
  if (!db_.area(9).seek(cpf_, storage::Seek::Exact)) {
    const std::string other = BUSCA_OUTRO();
    if (other.empty()) {
      notice({s("O contribuinte não foi localizado em nenhum das pastas "_cp),
              s("indicadas. Confira o CPF e/ou a lista das pastas   "_cp)});
      return false;
    }
    // The client table is reopened from the other folder, and the folder_changed callback is told
    // before the seek.
    db_.close_area(9);
    db_.folders.LOCARQ = other;
    if (settings_.folder_changed) settings_.folder_changed(other);
    if (!db_.ABERTURA(9) || !db_.area(9).seek(cpf_, storage::Seek::Exact)) return false;
  }
  MOSTR_PAG();
  const std::string user = db_.area(9).text("NUSUAT");
  // An empty mark, or this terminal's own mark, lets the choice stand without a question.
  if (in_use && !core::trim(user).empty() && user != settings_.NUSU && !open_anyway(user)) return false;
  return true;
}

void Session::send_chosen() {
  open_chooser();
  // Option 51 prints the chosen client instead of sending it, and redraws row 20 with the ordering
  // keys.
  if (settings_.OPCAO_1 == 51)
    ui_.con.grid().write(20, 3, "ESC Sai - Ordenado por (F1=Nome F2=CPF F3=Status)",
                         screen::attr_of(screen::ACHACOR(ui_.colours.COR_TEL1)));
  // With in_use false, the client is sent or printed even when another terminal has it open.
  const bool chosen = choose_for_check(false);
  close_chooser();
  if (!chosen) return;
  if (settings_.OPCAO_1 == 51) {
    if (settings_.print_chosen) settings_.print_chosen(cpf_);
  } else if (settings_.send_chosen) {
    settings_.send_chosen(cpf_);
  }
}

void Session::check_chosen() {
  open_chooser();
  const bool chosen = choose_for_check();
  // The name is read before the chooser closes, while area 9 is still on the client's row.
  const std::string name = chosen ? db_.area(9).text("NOMECONTR") : "";
  close_chooser();
  if (!chosen) return;
  ui_.con.status_text(checking_line());
  std::optional<std::vector<maintenance::Problem>> problems;
  bool written = false;
  {
    storage::QuietOpens quiet(db_);
    try {
      if (open_check_tables(db_)) {
        const CheckReferences refs = load_check_references(db_);
        SavedDeclarationReader reader(db_);
        problems = check_saved(reader, db_, cpf_, ui_.con.clock().today(), refs);
        // Notes are rewritten only when the check produced a list of problems, and files are
        // synced only after that rewrite succeeds.
        written = problems && rewrite_stored_notes(db_, cpf_, *problems);
        if (written) storage::sync_written_files();
      }
    } catch (const storage::StorageError& e) {
      notice({e.text_cp850()});
      written = false;
    }
  }
  // The declaration's tables close; the list of declarations stays for the chooser.
  for (int n = 1; n <= 20; ++n)
    if (n != 9) db_.close_area(n);
  // A failed check and a failed rewrite both end with the same notice.
  if (!problems || !written) {
    ui_.con.status_text("");
    notice({s("Não foi possível conferir a declaração."_cp)});
    return;
  }
  const maintenance::Counts counts = maintenance::count(*problems);
  ui_.con.status_text(result_line(counts));
  // Only a clean count with no problems at all ends with the result message. Anything else opens
  // the pending list, titled with the first 30 characters of the name.
  if (counts.clean() && problems->empty()) {
    notice(maintenance::result_message(counts));
    return;
  }
  MOS_PEND(cpf_, s("Conferência da declaração de "_cp) + name.substr(0, 30));
}

}  // namespace vormel::declaration
