// MENUSELECT: the command of a menu item, carried out in full before the main loop
// goes on. Commands whose work belongs to parts of the program still to come say so.
#include <cstdio>
#include <fstream>

#include "core/cp850.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/session.h"
#include "screen/colour_store.h"
#include "screen/lookups.h"
#include "shell/application.h"
#include "shell/letter_editor.h"
#include "shell/mail_dialogs.h"
#include "shell/print_run.h"
#include "shell/printer_dialogs.h"
#include "shell/settings.h"
#include "shell/slips_menu.h"
#include "shell/work_folders.h"
#include "storage/paths.h"
#include "storage/version_update.h"

namespace vormel::shell {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

void Application::not_available() {
  screen::AVISOSN(ui_, s("Esta função ainda não está disponível nesta versão do programa."_cp), 0);
}

// MENUSELECT returns true on every path, so the caller cannot tell a refused pick from one carried
// out. The command number is stored in OPCAO_1 before the open-declaration test. A pick made while
// a declaration is open therefore still leaves its number, though nothing runs.
bool Application::MENUSELECT(int command, int option, int option2) {
  // A command runs to its end before the next one starts: a hot key of the main screen
  // (Alt+I, Alt+T) or a menu pick that reaches here while a command is running (a key
  // typed in the SELIC register's dialog) is not carried out inside it, and the running
  // command keeps its number.
  if (command_running_) return true;
  g_.OPCAO_1 = command;
  if (g_.LESTOUNADECL) return true;  // a declaration is open: the menu waits
  // Set before dispatch and cleared by Finished's destructor, which runs on any way out of this
  // function, an exception included. A command that throws does not block every later pick.
  command_running_ = true;
  struct Finished {
    bool& running;
    ~Finished() { running = false; }
  } finished{command_running_};
  // Numbers run in groups of ten. Commands 41 to 47, except 45, reach print_selection as kind
  // command - 40: 43 gives kind 3, 46 the yes/no questions of kind 6, 47 the copies of kind 7.
  // Commands 18 and 91 both go to ROTSAIDA with their own number. Any number not listed falls to
  // not_available.
  switch (command) {
    case 11: open_declaration(); break;
    case 12: open_declaration(12); break;
    case 13: open_declaration(13); break;
    case 14: AGENDE(); break;
    case 15: folders_dialog(); break;
    case 16: delete_command(option, option2); break;
    case 17: import_data(); break;
    case 18: ROTSAIDA(18); break;
    case 19: update_every_folder(); break;
    case 21: work_file_folder(); break;
    case 22: transfer_command(); break;
    case 23: password_command(option); break;
    case 24: screen::MODCOR(ui_, db_, option, [this] { TELA_INICIAL(); }); break;
    case 25: fee_rates(); break;
    case 26: saving_mode(option); break;
    case 27: MUDA_ESTATUS(option); break;
    case 28: selic_register(); break;
    case 29: reindex_command(); break;
    case 30: change_cpf_command(); break;
    case 31: TRANF_PARTE(option); break;
    case 32: export_table(option); break;
    case 33: case 34: {
      // A FolderContext is built on the stack from ui_, db_ and g_ for this one call and dropped
      // at the end of the block.
      FolderContext c{ui_, db_, g_};
      if (command == 33) BOLETO(c, option);
      else GERA_EMAIL(c, option);
      break;
    }
    case 35: update_check_command(); break;
    case 36: adjustments(option); break;
    case 41: case 42: case 43: case 44: case 46: case 47: print_selection(command - 40, option); break;
    case 45: printer_menu(option); break;
    case 48: show_selection(); break;
    case 51: print_selected(); break;
    case 52: reprint_nao_dos(); break;
    case 53: edit_letters(*this); break;
    case 54: season_dashboard(); break;
    case 61: send_one(); break;
    case 62: case 63: send_many(command); break;
    case 64: case 65: case 66: sending_options(command, option); break;
    case 67: irpf_folder(); break;
    case 68: recover_list(); break;
    case 71: case 72: case 73: case 74: case 75: case 76: backup_command(command, option); break;
    case 77: case 78: archiver_settings(command); break;
    case 91: ROTSAIDA(91); break;
    default: not_available(); break;
  }
  return true;
}

// Only when make_current returns false is the folder set by hand. ROTADOANO and ROTA get BAR_FORA
// of the path, LOCARQ gets the path as given, and select_current_folder then runs on those values.
void Application::adopt_found_folder(const std::string& folder) {
  FolderContext c{ui_, db_, g_};
  if (!make_current(c, folder)) {
    g_.ROTADOANO = core::BAR_FORA(folder);
    g_.ROTA = g_.ROTADOANO;
    g_.LOCARQ = folder;
    select_current_folder();
  }
}

// The main-screen settings are copied into a SessionSettings, and callbacks are attached so the
// session can reach folders, sending, printing and the after-save transfer. Once the session ends,
// ULT_CPF and CCONFERE are read back from settings into g_.
void Application::open_declaration(int command) {
  declaration::SessionSettings settings;
  settings.OPCAO_1 = command;
  settings.CCONFERE = g_.CCONFERE;
  settings.NUSU = g_.NUSU;
  settings.LOCTRAB = g_.LOCTRAB;
  settings.ULT_CPF = g_.ULT_CPF;
  settings.TEMP_SAL = g_.TEMP_SAL;
  settings.TEMP_DES = g_.DEFINE.integer("TEMP_DES");
  settings.STATRAVA = g_.DEFINE.integer("STATRAVA");
  settings.OPCFIM = g_.CONFIG.integer("OPCFIM");
  settings.OPCIRPF = g_.CONFIG.text("OPCIRPF");
  settings.NOMEAG = g_.NOMEAG;
  settings.VAL_DOLAR = g_.DEFINE.number("VAL_DOLAR");
  settings.folder_changed = [this](const std::string& folder) { adopt_found_folder(folder); };
  settings.folders_dialog = [this] {
    FolderContext c{ui_, db_, g_};
    MOS_DIR(c);
  };
  settings.send_chosen = [this](const std::string& cpf) { send_chosen(cpf); };
  settings.print_chosen = [this](const std::string& cpf) {
    // Nothing is printed when print_job returns an empty optional. Otherwise only this one CPF is
    // printed, with the job chosen.
    if (const std::optional<PrintJob> job = print_job()) print_clients({cpf}, *job, true);
  };
  settings.declaration_saved = [this](const std::string& cpf) { transfer_after_saving(cpf); };
  // While this is true, MENUSELECT stores the number of any pick but runs nothing. It stays true
  // until the session object below is destroyed.
  g_.LESTOUNADECL = true;
  {
    // The session lives in its own block, so it is destroyed before the flag is cleared and before
    // its settings are read back.
    declaration::Session session(ui_, db_, settings);
    session.DECLARA();
  }
  g_.LESTOUNADECL = false;
  g_.ULT_CPF = settings.ULT_CPF;
  g_.CCONFERE = settings.CCONFERE;
  // The declaration's keys are gone; the main screen's come back.
  con_.set_key(core::Key::alt('I'), [this] { MENUSELECT(11); });
  con_.set_key(core::Key::alt('T'), [this] { MENUSELECT(91); });
  TELA_INICIAL();
}

// Without a password_menu hook the command only shows the not-available notice. With one, the menu
// bar is rebuilt after the hook so the item's caption follows the new setting.
void Application::password_command(int option) {
  if (password_menu) {
    password_menu(option);
    MENUCOMMAND();  // the item's caption says whether the password is asked
  } else {
    not_available();
  }
}

void Application::update_every_folder() {
  storage::update_every_folder(db_, g_.LOCARQ);
  // SAI_ABRE(0) then ABERTURA(9) run in that order, and only after every folder has been updated.
  db_.SAI_ABRE(0);
  db_.ABERTURA(9);
}

void Application::fee_rates() {
  // The suggested fee: per minute of work, per thousand bytes of data, the least, and
  // the minutes without a key after which the clock stops.
  con_.show_dialog(screen::Rect{0, 0, 6, 25}, "Valor a cobrar");
  screen::Grid& grid = con_.grid();
  const screen::Attr text = screen::attr_of(screen::colour_part(ui_.colours.CORNORM, 0));
  grid.write(1, 1, "Por Minuto", text);
  grid.write(2, 1, "Por KByte ", text);
  grid.write(3, 1, s("Mínimo"_cp), text);
  grid.write(4, 1, core::pad_center("Contador do tempo", 24, '\xC4'), text);
  grid.write(5, 1, s("Desligar após      min."_cp), text);
  // name is the DEFINE key read and written for the field. row and col place it inside the dialog.
  // help goes to the status line while the field is edited.
  struct Field {
    const char* name;
    int row, col, width;
    const char* picture;
    std::string help;
  } fields[] = {{"VAL_SEG", 1, 12, 10, "@EZ 999,999.99", "Informe o valor a cobrar por minuto"},
                {"VAL_BYTE", 2, 12, 10, "@EZ 999,999.99", s("Informe o valor a cobrar por KByte de memória usada"_cp)},
                {"VAL_MIN", 3, 12, 10, "@EZ 999,999.99", s("Informe o valor mínimo a cobrar."_cp)},
                {"TEMP_DES", 5, 15, 2, "@ez 99", s("Informe o tempo sem teclar para desligar o relógio"_cp)}};
  std::vector<Value> values;
  for (const auto& f : fields) values.push_back(g_.DEFINE.number(f.name));
  // The first three fields, the money rates, get 2 decimals and the minutes field 0. Each spec
  // points into values, which is filled completely before this lambda is first called, so the
  // pointers stay valid.
  auto spec_of = [&](size_t i) {
    return screen::FieldSpec::at(fields[i].row, fields[i].col, &values[i], fields[i].picture, fields[i].width,
                                 i < 3 ? 2 : 0);
  };
  // Every rate is on the screen from the start, not only once its field is reached.
  for (size_t i = 0; i < 4; ++i) screen::show_field(ui_, spec_of(i));
  // Up or Shift+Tab moves back one field, stopping at the first. Any other key moves forward, and
  // leaving the fourth field ends the loop. Esc ends it at once.
  for (size_t i = 0; i < 4;) {
    con_.status_text(fields[i].help);
    core::Key k = screen::edit_field(ui_, spec_of(i));
    if (k == core::Key(core::Key::Esc)) break;
    if (k == core::Key(core::Key::Up) || k == core::Key(core::Key::Tab | core::Key::Shift)) i = i ? i - 1 : 0;
    else ++i;
  }
  con_.status_text("");
  con_.close_dialog();
  // This also runs after Esc, so a value edited before Esc is kept. All four keys are saved
  // together.
  for (size_t i = 0; i < 4; ++i) g_.DEFINE.set(fields[i].name, values[i]);
  write_define(db_, g_, {"VAL_SEG", "VAL_BYTE", "VAL_MIN", "TEMP_DES"});
}

// Option 1 asks for the minutes. Option 2 stores 0 and any other option stores 99, and the option
// itself goes to COMO_SAL. Example: option 3 gives TEMP_SAL 99 and COMO_SAL 3.
void Application::saving_mode(int option) {
  int minutes = g_.TEMP_SAL;
  if (option == 1) {
    con_.show_dialog(screen::Rect{0, 0, 5, 35}, s("Tempo de gravação "_cp));
    con_.grid().write(2, 2, "Tempo para gravar em minutos", screen::attr_of(screen::colour_part(ui_.colours.CORNORM, 0)));
    // A current value of 0 or 99, the two values the other options store, opens the field at 15
    // instead.
    Value v = Decimal(minutes == 0 || minutes == 99 ? 15 : minutes);
    auto spec = screen::FieldSpec::at(2, 31, &v, "@z 99", 2);
    // A value below 1 is refused by the field, so 0 cannot be typed here.
    spec.valid = [](const Value& x) { return std::get<Decimal>(x) >= Decimal(1); };
    const bool typed = screen::edit_field(ui_, spec) != core::Key(core::Key::Esc);
    con_.close_dialog();
    // Esc in the minutes field leaves TEMP_SAL, COMO_SAL and the saved file unchanged.
    if (!typed) return;
    minutes = int(std::get<Decimal>(v).to_int());
  } else {
    minutes = option == 2 ? 0 : 99;
  }
  g_.TEMP_SAL = minutes;
  g_.DEFINE.set_number("COMO_SAL", option);
  g_.DEFINE.set_number("TEMP_SAL", minutes);
  write_define(db_, g_, {"COMO_SAL", "TEMP_SAL", "TEMP_DES"});
  MENUCOMMAND();  // the item shows the minutes
}

void Application::update_check_command() {
  // The answer is stored as S or N in VER_ATUAL and written before anything else. Only a yes runs
  // the check now, and only if the update_check_from_menu hook is set.
  const bool always = screen::AVISOSN(ui_, s("Deseja fazer essa verificação sempre na entrada?"_cp), 1).yes;
  g_.DEFINE.set_text("VER_ATUAL", always ? "S" : "N");
  write_define(db_, g_, {"VER_ATUAL"});
  if (always) {
    if (update_check_from_menu) update_check_from_menu();
    else not_available();
  }
}

// Option 1 stores J or N in OPCIRPF. Any other option stores the button number in OPCFIM. Example:
// choosing the second button gives OPCFIM 2. A button below 1 leaves OPCFIM as it was.
void Application::adjustments(int option) {
  if (option == 1) {
    auto a = screen::AVISOSN(ui_, std::vector<std::string>{"Sim - Tela da declaracao com janela",
                                                           "Nao - Tela inteira na Declaracao"},
                             1);
    g_.CONFIG.set_text("OPCIRPF", a.yes ? "J" : "N");
  } else {
    auto a = screen::AVISOSN(ui_,
                             std::vector<std::string>{"1 - Declaracao termina vai para o menu inicial",
                                                      "2 - Declaracao termina e fica na selecao"},
                             6, {"1", "2"}, "Escolha");
    if (a.button >= 1) g_.CONFIG.set_number("OPCFIM", a.button);
  }
}

// Kind 6 asks three yes/no questions into MOSIMP, MOSTEL and MOSCPF. Kind 7 asks for the number of
// copies. Every other kind goes to g_.print.choose. All kinds then rebuild the items, save the
// print keys and rebuild the menu bar.
void Application::print_selection(int kind, int option) {
  if (kind == 6) {
    const char* questions[] = {"Mostre antes de imprimir as Impressoras Existentes",
                               "Mostre antes de imprimir no video o texto a ser impresso",
                               "Crie uma copia do arquivo TXT com o CPF do arquivo impresso?"};
    const char* fields[] = {"MOSIMP", "MOSTEL", "MOSCPF"};
    for (int i = 0; i < 3; ++i) g_.CONFIG.set_text(fields[i], screen::AVISOSN(ui_, questions[i], 1).yes ? "S" : "N");
  } else if (kind == 7) {
    Value copies = Decimal(g_.NRO_VIAS);
    auto args = screen::MensArgs::input(17, 20, &copies, "@ 9", 1);
    screen::MENS(ui_, 4, "Informe o nro vias (vezes) a imprimir", args);
    int n = int(std::get<Decimal>(copies).to_int());
    // A count below 1 becomes 1, so 0 is saved as 1. The same count is copied to g_.print.
    g_.NRO_VIAS = n < 1 ? 1 : n;
    g_.print.NRO_VIAS = g_.NRO_VIAS;
  } else {
    g_.print.choose(kind, option);
  }
  g_.print.MONTA_ITENS(g_.ITEM);
  // This must come after MONTA_ITENS, or the rebuilt list would overwrite the copies caption.
  if (kind == 7) g_.ITEM[7] = "&7-Vias " + std::to_string(g_.NRO_VIAS);
  write_config(db_, g_,
               {"QUEIMP", "QUEMOD", "QUEPAG", "QUECON", "COMPAGA", "IMPBEM", "IMPBAL", "MOSIMP", "MOSTEL", "MOSCPF",
                "MARESQ", "INIFOL", "LINETI", "NRO_LIN"});
  MENUCOMMAND();
}

void Application::show_selection() {
  g_.print.MONTA_ITENS(g_.ITEM);
  // The message shows items 1 to 4, the profile's printer name in place of items 5 and 6, and item
  // 7.
  screen::AVISOSN(ui_,
                  std::vector<std::string>{g_.ITEM[1], g_.ITEM[2], g_.ITEM[3], g_.ITEM[4], "Impressora " + g_.printer.settings.NOMEIMP,
                                           g_.ITEM[7]},
                  0, {}, "Selecao para impressao");
}

void Application::reprint_nao_dos() {
  reprint_last_nao_dos(ui_, g_.printer.settings, virtual_printer_options(g_.CONFIG), g_.LOCTRAB, g_.NUSU);
}

// Any option other than 1 or 2 does nothing.
void Application::printer_menu(int option) {
  if (option == 1) {
    // The menu's printer item shows the profile's name: the bar is made again.
    if (ESC_IMP(ui_, db_, g_.NUSU, g_.printer)) MENUCOMMAND();
  } else if (option == 2) {
    MUDA_PORTA(ui_, db_, g_.NUSU, g_.printer);
  }
}

// The prompt opens on the field's current CONFIG value. It returns false on Esc or when area 66
// cannot be opened. It returns true only once a code has been stored in CONFIG under field.
bool Application::ask_status_code(const std::string& prompt, const char* field) {
  // The code must be one of the status table; one it does not have opens the list of
  // statuses, and the code chosen there is taken (Esc in the list asks again).
  for (;;) {
    Value code = Decimal(g_.CONFIG.integer(field));
    auto args = screen::MensArgs::input(15, 5, &code, "@z 99", 2);
    screen::MENS(ui_, 4, prompt, args);
    if (ui_.con.last_key() == core::Key(core::Key::Esc)) return false;
    if (!db_.ABERTURA(66)) return false;  // the open said why
    std::optional<int> chosen;
    const int n = int(std::get<Decimal>(code).to_int());
    // Example: typing 7 with a row keyed 7 in area 66 stores 7 at once. Any other code opens the
    // list with request "M->" plus the field name, such as "M->SOESTE".
    if (db_.area(66).seek(Decimal(n), storage::Seek::Exact)) {
      chosen = n;
    } else {
      screen::Lookups lists(ui_, db_);
      screen::LookupResult r = lists.GERAL(screen::LookupRequest(std::string("M->") + field));
      if (auto it = r.values.find(field); r.chosen && it != r.values.end() && core::is_number(it->second))
        chosen = int(std::get<Decimal>(it->second).to_int());
    }
    // Area 66 is closed after every round, whether or not a code was found, and is opened again on
    // the next try.
    db_.close_area(66);
    if (chosen) {
      g_.CONFIG.set_number(field, *chosen);
      return true;
    }
  }
}

// OPTTRAN ends as follows. Command 64 with option 1 gives 2, transfer by one status. Command 64
// otherwise gives 0. Command 65 with option 1 gives 1, transfer all. Command 65 otherwise keeps 2
// if it was 2 and sets 0 for anything else. Any other command sets ENV_STAT instead.
void Application::sending_options(int command, int option) {
  auto status_message = [&] {
    screen::AVISOSN(ui_,
                    std::vector<std::string>{s("A partir de agora somente as declarações com o Status "_cp) +
                                                 core::pad_left(std::to_string(g_.CONFIG.integer("SOESTE")), 2, '0'),
                                             s("serão transferidas para o IRPF ao terminar a declaração"_cp)},
                    0);
  };
  auto none_message = [&] {
    screen::AVISOSN(ui_,
                    std::vector<std::string>{s("A partir de agora nenhuma declaração será transferida"_cp),
                                             s(" para o IRPF ao terminar a declaração"_cp)},
                    0);
  };
  if (command == 64 && option == 1) {
    // Esc or a failed open of the status table leaves OPTTRAN and SOESTE unchanged and shows no
    // message.
    if (!ask_status_code(s("Informe o código do Estatus para declaração transferida! "_cp), "SOESTE")) return;
    status_message();
    g_.CONFIG.set_number("OPTTRAN", 2);
  } else if (command == 64) {
    none_message();
    g_.CONFIG.set_number("OPTTRAN", 0);
  } else if (command == 65 && option == 1) {
    screen::AVISOSN(ui_,
                    std::vector<std::string>{s("A partir de agora todas as declarações independente do status"_cp),
                                             s("serão transferidas para o IRPF ao terminar a declaração"_cp)},
                    0);
    g_.CONFIG.set_number("OPTTRAN", 1);
  } else if (command == 65) {
    if (g_.CONFIG.integer("OPTTRAN") == 2) {
      status_message();
    } else {
      g_.CONFIG.set_number("OPTTRAN", 0);
      none_message();
    }
  } else {
    if (screen::AVISOSN(ui_, s("Após o envio deseja que o Estatus passe para transmitidas?"_cp), 1).yes) {
      g_.CONFIG.set_number("ENV_STAT", 1);
      // The result is not checked, so ENV_STAT stays 1 even if no code is given.
      ask_status_code(s("Informe o código do Estatus de declaração transmitidas? "_cp), "OPC_TRAN");
    } else {
      g_.CONFIG.set_number("ENV_STAT", 0);
    }
  }
}

// PROGCOMP "S" picks the archiver shown as current, the first name in the message. Command 77
// flips PROGCOMP after a yes. Command 78 flips PROCESSA, but only while PROGCOMP is "S". Both keys
// are written whichever one changed, and a no returns before anything is written.
void Application::archiver_settings(int command) {
  const bool seven = g_.DEFINE.text("PROGCOMP") == "S";
  if (command == 77) {
    const std::string current = seven ? "7zip" : "ICE", other = seven ? "ICE" : "7zip";
    auto a = screen::AVISOSN(ui_,
                             std::vector<std::string>{"Para compactar esta configurado para utilizar",
                                                      "o programa " + current + ". Troca para o " + other + " ?"},
                             1);
    if (!a.yes) return;
    g_.DEFINE.set_text("PROGCOMP", seven ? "N" : "S");
  } else {
    if (!seven) {
      screen::AVISOSN(ui_, s("O programa ICE não funciona em 64 bits. Troque para o 7Z"_cp), 0);
      return;
    }
    const bool bits32 = g_.DEFINE.text("PROCESSA") == "S";
    const std::string current = bits32 ? "32" : "64", other = bits32 ? "64" : "32";
    auto a = screen::AVISOSN(ui_,
                             std::vector<std::string>{"O programa para compactar esta configurado para ser ",
                                                      "usado em processador de " + current + " bits. Troca para " +
                                                          other + " bits?"},
                             1);
    if (!a.yes) return;
    g_.DEFINE.set_text("PROCESSA", bits32 ? "N" : "S");
  }
  write_define(db_, g_, {"PROCESSA", "PROGCOMP"});
}

}  // namespace vormel::shell
