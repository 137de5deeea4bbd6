// Saved groups of clients for command 51 (`BUSGRUPO`): a group made from the marks of the
// selection list, or loaded back into the marks of the list of declarations.
#include <algorithm>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_office.h"
#include "print/client_group.h"
#include "print/print_destination.h"
#include "shell/application.h"
#include "storage/damaged_rows.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;

namespace {

constexpr int kClients = 9;

// The group file's CPFs marked in the list of declarations, every other mark taken away.
void mark_group(storage::Database& db, const std::vector<std::string>& cpfs) {
  storage::WorkArea& clients = db.area(kClients);
  db.select(kClients);
  for (clients.go_top(); !clients.eof(); clients.skip()) {
    const bool wanted = std::find(cpfs.begin(), cpfs.end(), clients.text("CPF")) != cpfs.end();
    const std::string mark = wanted ? "S" : " ";
    if (clients.text("IMPRE") == core::rtrim(mark) || !db.REC_LOCK()) continue;
    clients.set("IMPRE", core::Value(mark));
    clients.unlock();
  }
  clients.go_top();
}

}  // namespace

bool Application::BUSGRUPO() {
  const auto how = screen::AVISOSN(ui_,
                                   std::vector<std::string>{"Sim = Criar um novo grupo ", std::string("Não = Usar um Grupo criado"_cp),
                                                            std::string("Ignore = Sair dessa opção "_cp)},
                                   3);
  if (how.letter != "S" && how.letter != "N") return false;
  const bool make = how.letter == "S";
  for (;;) {
    core::Value name = std::string(20, ' ');
    auto args = screen::MensArgs::input(17, 10, &name, "@!", 20);
    const core::Value typed = screen::MENS(ui_, 4, "Informe nome do Grupo: ", args);
    const std::string group = core::trim(std::get<std::string>(typed));
    if (group.empty()) return false;  // Esc, or no name
    if (!print::file_base_fault(group).empty()) {
      screen::AVISOSN(ui_, print::file_base_fault(group), 0);
      continue;
    }
    const std::string file = print::group_file(g_.ARQDEF, group);
    const bool exists = storage::file_exists(g_.ARQDEF, group + ".grp");
    if (make) {
      if (exists && !screen::AVISOSN(ui_, std::string("Grupo já existente! Recriar?"_cp), 1).yes) continue;
      entry::Section list = entry::client_selection_section(53, 0);
      entry::EditContext context;
      db_.select(kClients);
      db_.area(kClients).set_order(1);
      entry::EDITA(ui_, db_, list, context);
      std::vector<std::string> cpfs;
      storage::WorkArea& clients = db_.area(kClients);
      for (clients.go_top(); !clients.eof(); clients.skip())
        if (clients.text("IMPRE") == "S" && storage::is_stored_cpf(clients.text("CPF"))) cpfs.push_back(clients.text("CPF"));
      if (!print::write_group(file, cpfs)) {
        screen::AVISOSN(ui_, std::string("Não foi possível gravar o grupo em "_cp) + file, 0);
        return false;
      }
      return true;
    }
    if (!exists) {
      screen::AVISOSN(ui_, std::string("Grupo não encontrado!"_cp), 0);
      continue;
    }
    const auto cpfs = print::read_group(file);
    if (!cpfs) {
      screen::AVISOSN(ui_, std::string("Não foi possível ler o grupo "_cp) + file, 0);
      return false;
    }
    mark_group(db_, *cpfs);
    return true;
  }
}

}  // namespace vormel::shell
