// Command 68, "Recupera Declaração do IRPF ": the official program's list of declarations
// rebuilt from its declaration folders (RECUP_INDICE), each CPF looked up in the work
// folder and then in the operator's other folders, with a progress box per client and
// the summary at the end.
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/saved_declaration.h"
#include "entry/form_env.h"
#include "interchange/declaration_list.h"
#include "interchange/transfer.h"
#include "shell/application.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

// Looks the CPF up in the clients of area 9 first, using order 1 and opening the area if it is
// closed. Then it walks the folder list of area 50 and opens each other folder's clients in
// kOtherFolderArea in turn. It stops at the first exact match and returns nothing when no folder
// has the CPF.
std::optional<core::Record> Application::client_anywhere(const std::string& cpf) {
  // Padded on the right to 11 characters, so a shorter CPF still gives the exact seek an
  // 11-character key.
  const std::string key = core::pad_right(cpf, 11);
  if (!db_.area(9).used()) db_.ABERTURA(9);
  storage::WorkArea& clients = db_.area(9);
  if (clients.used()) {
    clients.set_order(1);
    if (clients.seek(key, storage::Seek::Exact)) return declaration::record_of(clients);
  }
  storage::WorkArea& list = db_.area(50);
  if (!list.used()) return std::nullopt;
  // Both the listed folder and the work folder go through BAR_FORA, so they are compared in the
  // same form and the work folder, already searched through area 9, is skipped.
  const std::string current = core::BAR_FORA(db_.folders.LOCARQ);
  // The list's record is remembered so the loop leaves the list where it found it; record 0 means
  // there was none, so no go_to is made.
  const uint32_t at = list.recno();
  std::optional<core::Record> found;
  for (list.go_top(); !list.eof() && !found; list.skip()) {
    const std::string folder = core::trim(list.text("DIRETOR"));
    if (folder.empty() || core::BAR_FORA(folder) == current ||
        !storage::file_exists(core::BAR_DIR(folder), "IMP0916.DBF"))
      continue;
    if (!entry::open_other_clients(db_, core::BAR_DIR(folder))) continue;
    storage::WorkArea& there = db_.area(entry::kOtherFolderArea);
    if (there.seek(key, storage::Seek::Exact)) found = declaration::record_of(there);
    // Closed after every folder, match or not, so the next folder can be opened in the same area.
    db_.close_area(entry::kOtherFolderArea);
  }
  if (at != 0) list.go_to(at);
  return found;
}

// The rebuild calls back find_client for each CPF and restored for each client it puts back. The
// outcome is then checked in a fixed order: no folders, notices, hash failure, nothing written,
// and finally the summary.
void Application::recover_list() {
  if (!screen::AVISOSN(ui_,
                       std::vector<std::string>{s("Essa opção deve ser usada para recuperar a lista dos CPFs"_cp),
                                                "perdidas no programa da Receita. Continua?"},
                       1)
           .yes)
    return;
  storage::QuietOpens quiet(db_);
  interchange::ListRebuildHooks hooks;
  hooks.find_client = [this](const std::string& cpf) { return client_anywhere(cpf); };
  hooks.restored = [this](const std::string& cpf, const std::string& name) {
    screen::MensArgs box;
    box.window = 10;
    // The name is cut to 20 characters before trimming; window 10 is closed right after the box is
    // shown.
    screen::MENS(ui_, 3, "Recuperando o CPF " + cpf + " " + core::trim(name.substr(0, 20)) + "...", box);
    screen::FECHAJAN(ui_, 10);
  };
  const interchange::ListRebuild r =
      interchange::rebuild_declaration_list(g_.LOCIRPF, interchange::official_hash_tool(g_.LOCIRPF),
                                            con_.clock().now(), hooks);
  if (r.no_folders) {
    screen::AVISOSN(ui_, s("Não existem arquivos para serem recuperados! A Pasta esta correta?"_cp), 0);
    return;
  }
  // Notices are shown before the failure checks, so the operator sees them even when the run stops
  // on the hash tool or the write.
  for (const auto& notice : r.notices) screen::AVISOSN(ui_, notice, 0);
  if (r.hash_failed) {
    screen::AVISOSN(ui_,
                    std::vector<std::string>{s("Confira a versão do Java! Deve ser 1.8"_cp),
                                             s("Confira se a pasta de instalação do IRPF é: "_cp), g_.LOCIRPF},
                    0);
    return;
  }
  if (!r.written) {
    screen::AVISOSN(ui_, r.problem, 0);
    return;
  }
  screen::AVISOSN(ui_, interchange::rebuild_summary(r), 0, {}, s("Recuperação de CPF´s do IRPF"_cp));
}

}  // namespace vormel::shell
