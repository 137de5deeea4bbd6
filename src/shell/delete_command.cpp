// Command 16: declarations deleted whole (several from the list, or one from the
// chooser), their rural annex given up, or recent deletions recovered. The operator
// chooses with no lock held: the list marks IMPRE row by row, and only then the marked
// declarations are deleted, each whole or not at all; a declaration open at a terminal is
// refused with the reason.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "declaration/session.h"
#include "entry/sections_office.h"
#include "shell/application.h"
#include "shell/whole_operations.h"

namespace vormel::shell {

using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }
constexpr int kClients = 9;
}  // namespace

void Application::delete_command(int option, int how) {
  if (option == 3) {
    recover_deleted();
    return;
  }
  const bool rural_only = option == 2;
  const std::string folder = core::BAR_DIR(db_.folders.LOCARQ);
  upkeep::WholeDeclarations ops(reporter_, operations_place(g_));

  if (how == 2 && !rural_only) {
    // The chooser picks the client without loading the declaration (as for sending one).
    std::string chosen;
    declaration::SessionSettings settings;
    settings.OPCAO_1 = 61;
    settings.NUSU = g_.NUSU;
    settings.LOCTRAB = g_.LOCTRAB;
    settings.ULT_CPF = g_.ULT_CPF;
    settings.folder_changed = [this](const std::string& f) { adopt_found_folder(f); };
    settings.send_chosen = [&chosen](const std::string& cpf) { chosen = cpf; };
    {
      declaration::Session session(ui_, db_, settings);
      session.DECLARA();
    }
    if (chosen.empty()) return;
    const std::string here = core::BAR_DIR(db_.folders.LOCARQ);
    std::string name;
    if (db_.area(kClients).used() && db_.area(kClients).seek(core::pad_right(chosen, 11), storage::Seek::Exact))
      name = db_.area(kClients).text("NOMECONTR").substr(0, 20);
    if (!screen::AVISOSN(ui_,
                         std::vector<std::string>{"Confirma exclusao do CPF " + punctuated(chosen), "Nome:" + name,
                                                  "Na pasta " + here},
                         1)
             .yes)
      return;
    const upkeep::OperationResult r =
        with_tables_released(db_, [&] { return ops.delete_declarations(here, {chosen}); });
    if (r.all_done()) {
      screen::AVISOSN(ui_, "Excluida a declaracao de " + name, 0);
      g_.ULT_CPF = "";
    } else {
      tell_refused(ui_, r.declarations);
    }
    return;
  }

  if (!db_.area(kClients).used() && !db_.ABERTURA(kClients)) return;
  storage::WorkArea& clients = db_.area(kClients);
  clients.set_order(1);
  clients.go_top();
  if (clients.eof()) {
    screen::AVISOSN(ui_, s("Não há registro para ser selecionado"_cp), 0);
    return;
  }
  const int with_rural = clear_marks(db_, kClients);
  entry::Section list = entry::client_selection_section(51, 0);
  list.dialog = rural_only ? s("Exclusão apenas da Atividade Rural"_cp) : s("Exclusão de toda a declaração"_cp);
  list.window = {4, 4, 24, 70};
  list.frame = 0;
  if (rural_only && with_rural > 0)
    list.filter = [](storage::WorkArea& row) { return row.text("TEMRURAL") == "S"; };
  entry::edit_client_selection(ui_, db_, list, kClients);
  clients.set_order(1);
  const std::vector<std::string> cpfs = marked_clients(db_, kClients);
  if (cpfs.empty()) return;
  const std::string count = std::to_string(cpfs.size());
  if (!screen::AVISOSN(ui_,
                       std::vector<std::string>{s("Confirma a Exclusão de "_cp) + count + " contribuinte" +
                                                    (cpfs.size() > 1 ? "s" : "") + "?",
                                                "da pasta " + folder},
                       1)
           .yes)
    return;
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& cpf : cpfs)
    named.emplace_back(cpf, clients.seek(cpf, storage::Seek::Exact) ? clients.text("NOMECONTR") : std::string());
  const std::string stage = rural_only ? "Excluindo os dados da Atividade Rural..." : "Excluindo os dados...";
  std::vector<upkeep::DeclarationResult> results;
  with_tables_released(db_, [&] {
    // One declaration at a time: each is shown while it goes, and each goes whole.
    for (const auto& [cpf, name] : named) {
      show_client(ui_, cpf, name, stage);
      const upkeep::OperationResult r = ops.delete_declarations(folder, {cpf}, rural_only);
      results.insert(results.end(), r.declarations.begin(), r.declarations.end());
      done_with_client(ui_);
    }
    return 0;
  });
  g_.ULT_CPF = "";
  tell_refused(ui_, results);
}

void Application::recover_deleted() {
  // The operator chooses which deleted declarations come back; a CPF that has a live
  // declaration again is never brought back beside it.
  const std::string folder = core::BAR_DIR(db_.folders.LOCARQ);
  upkeep::WholeDeclarations ops(reporter_, operations_place(g_));
  std::vector<upkeep::DeletedDeclaration> deleted = ops.deleted_declarations(folder);
  std::vector<upkeep::DeletedDeclaration> recoverable;
  std::vector<std::string> typed_again;
  for (const auto& d : deleted) {
    if (d.recoverable) recoverable.push_back(d);
    else typed_again.push_back(punctuated(d.cpf) + " " + d.name);
  }
  if (!typed_again.empty()) {
    typed_again.insert(typed_again.begin(), s("Excluídas que não serão recuperadas: o CPF já tem declaração na pasta"_cp));
    screen::AVISOSN(ui_, typed_again, 0);
  }
  if (recoverable.empty()) {
    screen::AVISOSN(ui_, s("Não há contribuinte para ser recuperado."_cp), 0);
    return;
  }
  const bool many = recoverable.size() != 1;
  if (!screen::AVISOSN(ui_,
                       "Confirme! " + std::to_string(recoverable.size()) + " contribuinte" + (many ? "s" : "") +
                           " pode" + (many ? "m" : "") + " ser recuperado" + (many ? "s" : ""),
                       1)
           .yes)
    return;
  std::vector<std::string> chosen;
  if (many) {
    // Each one asked: Sim brings it back, Não leaves it deleted, Fim asks no more.
    for (const auto& d : recoverable) {
      const screen::Answer a = screen::AVISOSN(
          ui_, std::vector<std::string>{s("Recupera a declaração de"_cp), punctuated(d.cpf) + " " + d.name}, 4, {},
          s("Recupera uma Exclusão recente"_cp));
      if (a.letter == "S") chosen.push_back(d.cpf);
      else if (a.letter != "N") break;
    }
  } else {
    chosen.push_back(recoverable.front().cpf);
  }
  if (chosen.empty()) return;
  std::vector<upkeep::DeclarationResult> results;
  with_tables_released(db_, [&] {
    for (const auto& cpf : chosen) {
      std::string name;
      for (const auto& d : recoverable)
        if (d.cpf == cpf) name = d.name;
      show_client(ui_, cpf, name, "Recuperando os dados...");
      const upkeep::OperationResult r = ops.recover(folder, {cpf});
      results.insert(results.end(), r.declarations.begin(), r.declarations.end());
      done_with_client(ui_);
    }
    return 0;
  });
  tell_refused(ui_, results);
}

}  // namespace vormel::shell
