/*
 * Opens the data import window and runs its menu until the operator leaves. CONVERT saves the
 * whole screen and the current menu, then draws the window. It then fills the console's menu slot
 * through CRIA_MENUCONV and reads keys until `leave` is set. Each menu item passes its number to
 * SEL_ITEM, which starts the matching import, closes the tables afterwards, and then has the
 * window redrawn. On exit the saved menu and screen are put back.
 */
#include "interchange/import_window.h"

#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/import_folders.h"
#include "interchange/import_runs.h"
#include "screen/colour.h"

namespace vormel::interchange {

using core::Key;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

void draw_window(ImportContext& c) {
  screen::ENCHETELA(c.ui, ' ', c.ui.colours.COR_ENCH_C);
  c.ui.con.grid().write(0, 0, core::pad_center("Importacao de dados ", screen::Grid::kCols), 0x1F);
}

// CRIA_MENUCONV: the window's menu; `leave` is set by the items that close it.
void CRIA_MENUCONV(ImportContext& c, screen::Menu& m, bool& leave) {
  m = screen::Menu();
  // Each item keeps its own number by value, and the window is drawn again once SEL_ITEM returns.
  auto choice = [&](const std::string& caption, int number) {
    m.item(caption, [&c, number] {
      SEL_ITEM(c, number);
      draw_window(c);
    });
  };
  // `leave` refers to CONVERT's local flag, and the menu that holds these items is replaced before
  // CONVERT returns.
  auto close = [&] { m.item("&Terminar ", [&leave] { leave = true; }); };
  m.sub_menu(" &Buscar de programas da Zorn");
  choice("&VORMEL15 ", 1);
  choice("&Livro Caixa", 2);
  m.sub_menu("&Comprovante");
  const char* statements[] = {" &Importar dados   ", " &Editar individual", " editar &Grupo     ", " &Transferir dados "};
  // These four items get the numbers 21 to 24, which SEL_ITEM turns into CONVFOLHA operations 1 to
  // 4.
  for (int i = 0; i < 4; ++i) choice(statements[i], 21 + i);
  m.end_menu();
  close();
  m.end_menu();
  m.sub_menu(" &Buscar de programas da Receita");
  const char* official[] = {"&Receita 2015 ou 2016",      "&G. Capital 2016",           "&Nro. Recibo 2015 ou 2016",
                            "&So a Atividade Rural 2016", "&Rascunho da Receita  2016", "Rendimento P.Fisica 2016",
                            "Carne Leão 2015"};
  // The seven captions are converted from UTF-8 to CP850 and numbered 11 to 17.
  for (int i = 0; i < 7; ++i) choice(s(core::cp850::from_utf8(official[i])), 11 + i);
  close();
  m.end_menu();
  m.item("&Fim ", [&leave] { leave = true; });
}

ImportMode official_mode(int choice) {
  static const ImportMode modes[] = {ImportMode::Whole,    ImportMode::CapitalGains,      ImportMode::ReceiptNumbers,
                                     ImportMode::RuralOnly, ImportMode::Draft,             ImportMode::IndividualsIncome,
                                     ImportMode::CarneLeao};
  // Requires a choice from 11 to 17, as SEL_ITEM checks. For example, 11 gives Whole and 17 gives
  // CarneLeao.
  return modes[choice - 11];
}

}  // namespace

void SEL_ITEM(ImportContext& c, int choice) {
  if (choice == 1) CONVIRZORN(c, FolderSource::PreviousEdition);
  else if (choice == 2) CONVIRZORN(c, FolderSource::CashBook);
  else if (choice >= 11 && choice <= 17) LEIA_DISCO(c, official_mode(choice));
  else if (choice >= 21 && choice <= 24) {
    // If no CONVFOLHA action is set, the operator gets a notice instead.
    if (c.actions.CONVFOLHA) c.actions.CONVFOLHA(choice - 20);
    else screen::AVISOSN(c.ui, s("Esta função ainda não está disponível nesta versão do programa."_cp), 0);
  }
  // Whatever the choice opened is closed again.
  c.db.FECHA_TODO();
  c.db.close_area(70);
}

void CONVERT(ImportContext& c) {
  screen::Console& con = c.ui.con;
  // The full grid is saved so the screen can be restored exactly on exit.
  const screen::Snapshot under = con.grid().save(screen::Rect{0, 0, screen::Grid::kRows - 1, screen::Grid::kCols - 1});
  const screen::Menu main_menu = con.menu();
  draw_window(c);
  bool leave = false;
  CRIA_MENUCONV(c, con.menu(), leave);
  con.run_menu(0);
  // The loop ends when "Terminar" or "Fim" sets `leave`, or when Esc is pressed.
  while (!leave) {
    if (con.read_key() == Key(Key::Esc)) leave = true;
  }
  con.menu() = main_menu;
  con.grid().restore(under);
}

}  // namespace vormel::interchange
