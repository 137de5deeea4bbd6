// Saved groups of clients for command 51 (`BUSGRUPO`): a group made from the marks of the
// selection list, or loaded back into the marks of the list of declarations.
#include <algorithm>
#include <cctype>
#include <optional>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_office.h"
#include "print/client_group.h"
#include "screen/colour.h"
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

// A group's name names its file in the program folder: the whole 20 characters may be
// used, but nothing that leaves the folder or names another kind of file.
bool group_name_fits(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_';
  });
}

// The list of the saved groups (F1 on the group's name): the name picked, or nothing on Esc
// or when there is no group. At least nine lines, so that the box keeps its size.
std::optional<std::string> choose_group(screen::Ui& ui, const std::string& program_folder) {
  constexpr int kWindow = 32, kTop = 12, kLeft = 45, kWidth = 20, kMostShown = 11;
  const std::vector<std::string> names = print::group_names(program_folder);
  if (names.empty()) return std::nullopt;
  const int shown = std::min<int>(static_cast<int>(names.size()), kMostShown);
  const int lines = std::max(shown, 9);
  const screen::Rect place{kTop, kLeft, kTop + lines - 1, kLeft + kWidth - 1};
  screen::Console& con = ui.con;
  screen::open_window_dialog(ui, kWindow, place, std::string("Seleçao"_cp));
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += core::pad_right(i < shown ? " " + names[size_t(i)] : std::string(), kWidth).substr(0, kWidth);
  screen::ESCRJAN(ui, kWindow, text);
  ui.POSVER = 1;
  ui.OPCOES.clear();
  const int chosen = screen::ESC_OPCAO(ui, kWindow, shown, 1, kWidth);
  screen::FECHAJAN(ui, kWindow);
  con.close_dialog();
  if (chosen < 1) return std::nullopt;
  return names[size_t(chosen - 1)];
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
    // F1 lists the saved groups; the one picked is taken as if typed.
    std::optional<std::string> picked;
    const auto f1_before = con_.key_handler(core::Key(core::Key::F1));
    con_.set_key(core::Key(core::Key::F1), [&] {
      picked = choose_group(ui_, g_.ARQDEF);
      if (picked) con_.push_key(core::Key(core::Key::Enter));
    });
    const core::Value typed = screen::MENS(ui_, 4, "Informe nome do Grupo: ", args);
    if (f1_before) con_.set_key(core::Key(core::Key::F1), f1_before);
    else con_.clear_key(core::Key(core::Key::F1));
    const std::string group = picked ? *picked : core::trim(std::get<std::string>(typed));
    if (group.empty()) return false;  // Esc, or no name
    if (!group_name_fits(group)) {
      screen::AVISOSN(ui_, std::string("Nome de grupo inválido: use letras, números, espaço, - ou _"_cp), 0);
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
