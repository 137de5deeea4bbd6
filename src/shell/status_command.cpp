// Command 27: the statuses of the folder's declarations with their fee, time and
// receipts (1), the register of status names (2), and the status that locks a
// declaration against changes (3).
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_office.h"
#include "screen/colour.h"
#include "shell/application.h"
#include "shell/settings.h"

namespace vormel::shell {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kClients = 9;
constexpr int kStatusNames = 66;

std::string s(std::string_view v) { return std::string(v); }

// A declaration open at a terminal saves its own identification row when it leaves:
// what is typed here for it would be put back. Its row is refused until it is closed.
bool not_in_use(entry::CellEdit& e) {
  const std::string user = core::trim(e.area.text("NUSUAT"));
  if (user.empty()) return true;
  screen::AVISOSN(e.ui, s("A declaração desse contribuinte está ou ficou aberta no terminal "_cp) + user, 0);
  return false;
}

}  // namespace

void Application::MUDA_ESTATUS(int option) {
  if (option == 1) {
    if (!db_.area(kClients).used() && !db_.ABERTURA(kClients)) return;
    entry::Section list = entry::client_selection_section(52);
    for (size_t i = size_t(list.frozen); i < list.columns.size(); ++i) list.columns[i].before = not_in_use;
    db_.area(kClients).go_top();
    entry::edit_client_selection(ui_, db_, list, kClients);
    db_.area(kClients).set_order(1);
    return;
  }
  if (option == 2) {
    if (!db_.ABERTURA(kStatusNames)) return;  // the open said why
    entry::EditContext context;
    db_.select(kStatusNames);
    db_.area(kStatusNames).go_top();
    entry::EDITA(ui_, db_, 29, context);
    db_.close_area(kStatusNames);
    return;
  }
  if (option != 3) return;
  con_.show_dialog(screen::Rect{0, 0, 5, 65}, s("Status para travar alteração"_cp));
  const std::string question = s("Informe o status onde uma declaração passa ser inalteravel:"_cp);
  con_.grid().write(2, 2, question, screen::attr_of(screen::colour_part(ui_.colours.CORNORM, 0)));
  Value code = Decimal(g_.DEFINE.integer("STATRAVA"));
  auto spec = screen::FieldSpec::at(2, 2 + int(question.size()) + 1, &code, "@z 99", 2);
  const bool typed = screen::edit_field(ui_, spec) != core::Key(core::Key::Esc);
  con_.close_dialog();
  if (!typed) return;
  g_.DEFINE.set("STATRAVA", code);
  write_define(db_, g_, {"STATRAVA"});
}

}  // namespace vormel::shell
