/*
 * A full-screen letter editor drawn into a console dialog: Editor::run repaints the screen and
 * sends each key either to the menu bar or to a LetterText, which owns the lines, cursor and
 * scrolling. Menus open framed lists through pick, and their choices load, create, save, search,
 * insert field markers, change the page layout, print through the caller's LetterPrinter or show
 * guides. Every menu action reads or replaces the same state, the Editor's file name, layout and
 * text, and the text's changed flag decides whether switching letters or leaving asks to save.
 * ESCOL_CART and ask_letter_name are also used by PEGA_CARTA, which only asks for a name and reads
 * that letter's bytes.
 */
#include "shell/letter_editor.h"

#include <algorithm>
#include <optional>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "print/letter_file.h"
#include "print/letter_merge.h"
#include "screen/colour.h"
#include "screen/ui.h"
#include "shell/letter_text.h"

namespace vormel::shell {

using core::Key;
using namespace core::literals;

namespace {

// The screen: the menu bar's captions on the top line, the text below, a line with the key
// of the menus, the file and the cursor's place, the message line at the bottom.
constexpr screen::Rect kPlace{1, 0, 23, 79};
// The text takes rows 2 to 20 (2 + 19 - 1), so the rule at row 21 sits just below it; ESCOL_CART
// also uses kRuleRow as the lowest row its list may reach.
constexpr int kBarRow = 1, kTextTop = 2, kTextRows = 19, kRuleRow = 21, kFileRow = 22;
constexpr int kColumns = 80;
constexpr unsigned char kRule = 0xC4;  // "─"
constexpr int kWorkWindow = 33;        // the toolkit window the lists are written in

// column is where the caption's first letter is drawn: draw writes " caption " from column - 1, so
// the leading blank sits one column to the left. hot is the letter that opens this position from
// menu_bar.
struct BarItem {
  std::string_view caption;
  int column;
  char hot;
};
// Printing, the third position, has a caption of its own like the others, so that it can be
// found and reached the same way.
constexpr BarItem kBar[] = {{"Arquivos", 2, 'A'}, {"Edição"_cp, 12, 'E'}, {"Imprime", 22, 'I'}, {"Help", 32, 'H'}};

// Only ASCII A–Z are lowered; every other byte, including code-page accented letters, is kept as
// it is.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Copies a string_view into a std::string so that it can be concatenated or passed where a string
// is taken.
std::string s(std::string_view v) { return std::string(v); }

// A list of lines in a framed box at a place, one picked with the bar (hot letters in
// `hot`, one per line, "" for none): its number from 1, 0 on Esc.
int pick(screen::Ui& ui, int top, int left, const std::string& title, const std::vector<std::string>& lines,
         const std::string& hot, int shown_lines = 0) {
  // An empty list returns 0, the same as Esc, and opens no window.
  if (lines.empty()) return 0;
  int width = 0;
  for (const auto& l : lines) width = std::max(width, static_cast<int>(l.size()));
  // Width is the longest line plus one, or the title plus two if that is wider: for lines " Abrir"
  // … " salvar Como" (12) and title "Arquivos" (8), it is max(13, 10) = 13.
  width = std::max<int>(width + 1, static_cast<int>(title.size()) + 2);
  // With shown_lines larger than the list, the box keeps that height and the rows past the list
  // are written blank.
  const int rows = std::max<int>(static_cast<int>(lines.size()), shown_lines);
  // The right edge is held at column 79, so a wide box opened near the right stops at the screen's
  // edge.
  const screen::Rect place{top, left, top + rows - 1, std::min(left + width - 1, kColumns - 1)};
  screen::Console& con = ui.con;
  screen::open_window_dialog(ui, kWorkWindow, place, title);
  const int w = place.right - place.left + 1;
  std::string text;
  // Each line is padded to the window width w, and rows past the list get an all-blank line, so
  // the single string written below holds one line per row.
  for (int i = 0; i < rows; ++i)
    text += core::pad_right(i < static_cast<int>(lines.size()) ? lines[size_t(i)] : std::string(), size_t(w));
  screen::ESCRJAN(ui, kWorkWindow, text);
  // The hot letters are set only around ESC_OPCAO and cleared right after it, so they do not carry
  // over to later pickers; only the real lines are passed as the count of choices.
  ui.POSVER = 1;
  ui.OPCOES = hot;
  const int chosen = screen::ESC_OPCAO(ui, kWorkWindow, static_cast<int>(lines.size()), 1, w);
  ui.OPCOES.clear();
  screen::FECHAJAN(ui, kWorkWindow);
  con.close_dialog();
  return chosen;
}

// ESCOL_CART for letters: the letter picked from the folder's list (at least nine lines,
// scrolled when the folder has more letters than the screen shows below `top`; a typed
// letter goes to the first name that starts with it), or nothing on Esc.
std::optional<std::string> ESCOL_CART(screen::Ui& ui, const std::string& folder, int top, int left) {
  // An empty folder shows a status message and returns nothing without drawing a box.
  const std::vector<std::string> names = print::letter_names(folder);
  screen::Console& con = ui.con;
  if (names.empty()) {
    con.status_text("Nenhuma carta na pasta do programa.");
    return std::nullopt;
  }
  constexpr int kWidth = 14;
  const int count = static_cast<int>(names.size());
  // The box shows at least nine rows, and at most the rows left above the rule: with top 2 that is
  // 19. Three letters therefore still get nine rows, six of them blank.
  const int rows = std::clamp(count, 9, kRuleRow - top);
  const screen::Rect place{top, left, top + rows - 1, left + kWidth - 1};
  screen::Dialog& dialog = con.show_dialog(place, "Cartas");
  dialog.colour = screen::ACHACOR(ui.colours.COR_TEL1);
  con.draw_dialog(dialog);
  const screen::Attr plain = screen::attr_of(dialog.colour);
  const screen::Attr bar = screen::attr_of(screen::ACHACOR(ui.colours.COR_ESCOL));
  int at = 0, first = 0;
  std::optional<std::string> chosen;
  con.cursor_on(false);
  for (;;) {
    // The first shown name is moved just enough to keep `at` in view: with 9 rows, at 12 and first
    // 0, first becomes 4 and rows 4 to 12 are shown.
    first = std::clamp(first, std::max(0, at - rows + 1), at);
    for (int r = 0; r < rows; ++r) {
      const int n = first + r;
      const std::string line = n < count ? " " + names[size_t(n)] : std::string();
      // Each name is shown after a blank and padded to the box width so that a shorter name fully
      // covers the one drawn before it. The selected row uses the selection colour.
      con.grid().write(top + r, left, core::pad_right(line, kWidth), n == at ? bar : plain);
    }
    const Key k = con.wait_key();
    if (k == Key(Key::Esc)) break;
    if (k == Key(Key::Enter)) {
      chosen = names[size_t(at)];
      break;
    }
    if (k == Key(Key::Up)) --at;
    else if (k == Key(Key::Down)) ++at;
    else if (k == Key(Key::PgUp)) at -= rows;
    else if (k == Key(Key::PgDn)) at += rows;
    else if (k == Key(Key::Home)) at = 0;
    else if (k == Key(Key::End)) at = count - 1;
    else if (k.is_char()) {
      // The typed key is upper-cased and compared with the first byte of each name. The first
      // match in list order becomes the selection; if nothing matches, the selection stays where
      // it was.
      const char wanted = static_cast<char>(Key::upper_ascii(k.byte()));
      for (int n = 0; n < count; ++n)
        if (names[size_t(n)][0] == wanted) {
          at = n;
          break;
        }
    }
    // Every move is clamped into the list afterwards: PgUp at 3 with 9 rows gives -6, which
    // becomes 0.
    at = std::clamp(at, 0, count - 1);
  }
  con.close_dialog();
  return chosen;
}

// "Nome da Carta:" (eight characters; F1 lists the letters at a place): the file name, or
// nothing on Esc or an empty answer. A name that is not a plain one of the folder is refused
// and asked again.
std::optional<std::string> ask_letter_name(screen::Ui& ui, const std::string& folder, int list_top, int list_left) {
  screen::Console& con = ui.con;
  for (;;) {
    // A fresh eight-blank field is made on each pass, so a refused name is not shown again.
    core::Value name = std::string(8, ' ');
    auto args = screen::MensArgs::input(12, 20, &name, "@!", 8);
    std::optional<std::string> picked;
    // Any F1 handler already set is kept and put back after the prompt, so F1 lists the letters
    // only while this prompt is open.
    const auto f1_before = con.key_handler(Key(Key::F1));
    con.set_key(Key(Key::F1), [&] {
      picked = ESCOL_CART(ui, folder, list_top, list_left);
      // After a pick, the pushed Enter ends the MENS prompt; the picked name then takes the place
      // of whatever was typed.
      if (picked) con.push_key(Key(Key::Enter));
    });
    const core::Value typed = screen::MENS(ui, 4, "Nome da Carta:", args);
    if (f1_before) con.set_key(Key(Key::F1), f1_before);
    else con.clear_key(Key(Key::F1));
    const std::string answer = picked ? *picked : core::trim(std::get<std::string>(typed));
    if (answer.empty()) return std::nullopt;
    // letter_file_name gives the file name for an acceptable answer. When it gives nothing, the
    // warning is shown and the loop asks again.
    if (const auto file = print::letter_file_name(answer)) return file;
    screen::AVISOSN(ui, s("Nome de carta inválido: até 8 letras, números, - ou _"_cp), 0);
  }
}

class Editor {
 public:
  Editor(screen::Ui& ui, std::string folder, const LetterPrinter& print)
      : ui_(ui), con_(ui.con), folder_(std::move(folder)), print_(print) {}

  void run() {
    // The dialog gets a status line for messages. ABRTXT("") then opens "SemNome", so an editor
    // always starts with some text under a name.
    screen::Dialog& dialog = con_.show_dialog(kPlace, "Cartas");
    dialog.colour = screen::ACHACOR(ui_.colours.COR_TEL1);
    dialog.status.emplace();
    dialog.status->add("");
    con_.draw_dialog(dialog);
    attr_ = screen::attr_of(dialog.colour);
    bright_ = screen::attr_of(screen::ACHACOR(ui_.colours.COR_TEL2));
    ABRTXT("");
    while (!done_) {
      draw();
      const Key k = con_.wait_key();
      if (k == Key(Key::F10)) {
        menu_bar(1, false);
      } else if (k == Key::alt('A')) {
        menu_bar(1, true);
      } else if (k == Key::alt('E')) {
        menu_bar(2, true);
      } else if (k == Key::alt('H')) {
        menu_bar(4, true);
      } else if (k == Key(Key::Esc)) {
        leave();
      } else if (!text_.key(k) && !k.is_mouse() && k.base() != Key::Wake && k.base() != Key::Resize) {
        con_.bell();
      }
    }
    con_.cursor_on(false);
    con_.close_dialog();
  }

 private:
  // ABRTXT: the letter of that name (a missing one is an empty text under that name).
  void ABRTXT(const std::string& name) {
    // If the name is refused, everything stays as it was, including the current text.
    const auto file = print::letter_file_name(name.empty() ? "SemNome" : name);
    if (!file) return;
    file_ = *file;
    const auto bytes = print::read_letter(folder_, file_);
    // A letter that cannot be read becomes an empty LetterDocument, so its layout is that type's
    // default.
    const print::LetterDocument letter = bytes ? print::MEMORDOC(*bytes) : print::LetterDocument{};
    layout_ = letter.layout;
    text_ = LetterText(letter.text, layout_.width);
    // The window is set after the text is built, so the new text's cursor and scroll start clamped
    // to the window.
    text_.set_window(kTextRows, kColumns);
    con_.status_text("Arquivo: " + lower(file_));
  }

  void draw() {
    screen::Grid& g = con_.grid();
    // Every key repaints the whole screen: the bar row is filled with the rule, then each caption
    // is drawn with its first letter in the bright colour.
    std::string bar(kColumns, static_cast<char>(kRule));
    g.write(kBarRow, 0, bar, attr_);
    for (const BarItem& b : kBar) {
      g.write(kBarRow, b.column - 1, " " + s(b.caption) + " ", attr_);
      g.write(kBarRow, b.column, std::string(1, b.caption[0]), bright_);
    }
    const auto& lines = text_.lines();
    for (int r = 0; r < kTextRows; ++r) {
      const auto at = static_cast<std::size_t>(text_.top() + r);
      std::string line = at < lines.size() ? lines[at] : std::string();
      // Horizontal scrolling cuts text_.left() bytes from the front of each line; a line shorter
      // than that shows blank.
      line = line.size() > static_cast<std::size_t>(text_.left()) ? line.substr(static_cast<std::size_t>(text_.left())) : "";
      g.write(kTextTop + r, 0, core::pad_right(line, kColumns), attr_);
    }
    std::string rule(kColumns, static_cast<char>(kRule));
    // The replacement is exactly ten characters, so the rule keeps its 80-column length.
    rule.replace(5, 10, " F10 Menu ");
    g.write(kRuleRow, 0, rule, attr_);
    std::string file_line = core::pad_right("Arquivo: " + lower(file_), kColumns);
    const std::string place = "Linha: " + core::pad_right(std::to_string(text_.line() + 1), 6) +
                              "Coluna: " + std::to_string(text_.column());
    // The cursor's place starts at column 57 (80 - 23). "Linha: " plus 6 plus "Coluna: " plus two
    // digits is 23 characters and ends at column 79; anything longer is cut by the substr below.
    file_line.replace(kColumns - 23, place.size(), place);
    g.write(kFileRow, 0, file_line.substr(0, kColumns), attr_);
    // The screen cursor is the text position minus the scroll origin, with rows counted from
    // kTextTop.
    con_.set_cursor(kTextTop + text_.line() - text_.top(), text_.column() - text_.left());
    // Shape 1 marks insert mode and shape 2 marks overwrite mode.
    con_.set_cursor_shape(text_.insert_mode ? 1 : 2);
    con_.cursor_on(true);
  }

  // The bar: the position under the cursor opens with Enter or Down (at once when `open`).
  void menu_bar(int pos, bool open) {
    while (!done_) {
      if (!open) {
        draw();
        const BarItem& b = kBar[pos - 1];
        con_.grid().write(kBarRow, b.column - 1, " " + s(b.caption) + " ", bright_);
        con_.cursor_on(false);
        const Key k = con_.wait_key();
        if (k == Key(Key::Esc)) return;
        if (k == Key(Key::Left)) pos = pos == 1 ? 4 : pos - 1;
        else if (k == Key(Key::Right)) pos = pos == 4 ? 1 : pos + 1;
        else if (k == Key(Key::Home)) pos = 1;
        else if (k == Key(Key::End)) pos = 4;
        else if (k == Key(Key::Enter) || k == Key(Key::Down)) open = true;
        else if (k.is_char() || k.is_alt_char()) {
          const char letter = static_cast<char>(Key::upper_ascii(static_cast<unsigned char>(k.base())));
          for (int i = 0; i < 4; ++i)
            if (kBar[i].hot == letter) pos = i + 1, open = true;
        }
        if (!open) continue;
      }
      draw();
      // Only one menu runs per call, then control returns to editing. The draw before it removes
      // the bar's highlight.
      menu(pos);
      return;
    }
  }

  void menu(int pos) {
    // The menu's left edge is the column of the blank before the caption's first letter.
    const int left = kBar[pos - 1].column - 1;
    switch (pos) {
      case 1:
        // The hot letters run in the order of the lines, one per line, matching the capital letter
        // in each caption.
        switch (pick(ui_, kTextTop, left, "Arquivos", {" Abrir", " Novo", " Salvar", " salvar Como", " saiR"}, "ANSCR")) {
          case 1: open_letter(); break;
          case 2: new_letter(); break;
          case 3: EDITWRITE(); break;
          case 4: save_as(); break;
          case 5: leave(); break;
          default: break;
        }
        break;
      case 2:
        switch (pick(ui_, kTextTop, left, s("Edição"_cp), {" Busca", " busca Novamente", " Insere campos", " Formata texto"}, "BNIF")) {
          case 1: search(false); break;
          case 2: search(true); break;
          case 3: INS_CAMP(); break;
          case 4: FORMTXT(); break;
          default: break;
        }
        break;
      case 3:
        switch (pick(ui_, kTextTop, left, "Imprime", {" Texto", " Mesclado com o primeiro cliente"}, "TM")) {
          case 1: print(false); break;
          case 2: print(true); break;
          default: break;
        }
        break;
      case 4:
        switch (pick(ui_, kTextTop, left, "Help", {" Teclas", " Menus"}, "TM")) {
          case 1: guide(true); break;
          case 2: guide(false); break;
          default: break;
        }
        break;
      default: break;
    }
  }

  std::optional<std::string> ask_name() { return ask_letter_name(ui_, folder_, 8, 55); }

  // Unsaved changes are offered to be saved before another letter takes their place; false
  // when the save failed (the text stays).
  bool keep_changes() {
    // If there are no changes, or the user declines to save, the caller goes on and the changes
    // are dropped. If the user accepts, the result of the save decides.
    if (!text_.changed) return true;
    if (!screen::AVISOSN(ui_, "O arquivo " + lower(file_) + " foi modificado. Gravar?", 1).yes) return true;
    return EDITWRITE();
  }

  void open_letter() {
    const auto name = ESCOL_CART(ui_, folder_, kTextTop, 15);
    // The letter is picked before asking about changes, so Esc in the list leaves the current text
    // and its changes untouched.
    if (!name || !keep_changes()) return;
    ABRTXT(*name);
  }

  void new_letter() {
    const auto name = ask_name();
    if (!name || !keep_changes()) return;
    // A new letter takes the new-letter layout and an empty text. Nothing is written until it is
    // saved.
    file_ = *name;
    layout_ = print::kNewLetterLayout;
    text_ = LetterText("", layout_.width);
    text_.set_window(kTextRows, kColumns);
  }

  void save_as() {
    const auto name = ask_name();
    if (!name) return;
    file_ = *name;
    // The text is marked changed so that EDITWRITE does not skip an unchanged text being saved
    // under its new name.
    text_.changed = true;
    EDITWRITE();
  }

  // On a failed write, changed stays true and false is returned. keep_changes and leave pass that
  // false on, so the text is not replaced or abandoned.
  bool EDITWRITE() {
    if (!text_.changed) {
      con_.status_text(s("O arquivo não foi modificado. Não será gravado."_cp));
      return true;
    }
    con_.status_text("Gravando " + lower(file_));
    if (!print::write_letter(folder_, file_, {layout_, text_.text()})) {
      con_.status_text(s("Erro na gravação"_cp));
      screen::AVISOSN(ui_, s("Erro na gravação"_cp), 0);
      return false;
    }
    text_.changed = false;
    con_.status_text(s("Gravação OK"_cp));
    return true;
  }

  void leave() {
    // Two questions are asked. Answering no to saving leaves without writing, while a failed save
    // cancels leaving.
    if (!screen::AVISOSN(ui_, "Sair do Editor ? ", 1).yes) return;
    if (text_.changed && screen::AVISOSN(ui_, "O arquivo " + lower(file_) + " foi modificado. Gravar?", 1).yes &&
        !EDITWRITE())
      return;
    done_ = true;
  }

  void search(bool again) {
    // The prompt starts with the last pattern padded to 64. An empty answer clears the status line
    // and keeps the old pattern for "busca Novamente".
    if (!again) {
      core::Value typed = core::pad_right(pattern_, 64);
      auto args = screen::MensArgs::input(kPlace.bottom, 1, &typed, "@S40", 64);
      const core::Value answer = screen::MENS(ui_, 4, "Buscar por:", args);
      const std::string wanted = core::trim(std::get<std::string>(answer));
      if (wanted.empty()) {
        con_.status_text("");
        return;
      }
      pattern_ = wanted;
    }
    // Searching again before any pattern was set does nothing.
    if (pattern_.empty()) return;
    // With again set, LetterText::find starts one column past the cursor, so it does not find the
    // same match a second time.
    con_.status_text(text_.find(pattern_, again) ? "Busca OK." : s("Texto não encontrado."_cp));
  }

  // INS_CAMP: the list of fields and the number asked; the marker goes in at the cursor,
  // a blank on each side.
  void INS_CAMP() {
    screen::Grid& g = con_.grid();
    // Three columns of twelve fields.
    constexpr int kPerColumn = 12, kColumnWidth = 16;
    // The box spans columns 28 to 79 (28 + 3 × 16 + 3) and rows 2 to 15. Field n goes to row n %
    // 12 and column group n / 12; for example n = 13 is the second row of the second column, at
    // place.left + 2 + 16.
    const screen::Rect place{kTextTop, 28, kTextTop + kPerColumn + 1, 28 + 3 * kColumnWidth + 3};
    const screen::Snapshot under = g.save(place);
    g.fill(place, ' ', bright_);
    g.box(place, bright_);
    for (std::size_t n = 0; n < print::kLetterFields.size(); ++n)
      g.write(place.top + 1 + static_cast<int>(n) % kPerColumn, place.left + 2 + static_cast<int>(n) / kPerColumn * kColumnWidth,
              s(print::kLetterFields[n].caption), bright_);
    core::Value number = core::Decimal(0);
    auto args = screen::MensArgs::input(place.bottom + 3, 34, &number, "@Z 99", 2);
    // Only numbers from 0 to 35 are accepted. The result of MENS is not used: Esc is detected
    // through last_key, and 0 inserts nothing.
    args.valid = [](const core::Value& v) {
      const auto n = std::get<core::Decimal>(v).to_int();
      return n >= 0 && n <= 35;
    };
    screen::MENS(ui_, 4, s("Informe o número"_cp), args);
    g.restore(under);
    if (con_.last_key() == Key(Key::Esc)) return;
    const int chosen = static_cast<int>(std::get<core::Decimal>(number).to_int());
    if (chosen < 1 || chosen > 35) return;
    // The marker goes through LetterText::insert one byte at a time, so in overwrite mode it
    // replaces the bytes under it, and it may wrap the line.
    text_.insert(" " + print::field_marker(chosen) + " ");
  }

  // FORMTXT: the page layout, each number checked against the others.
  void FORMTXT() {
    screen::Grid& g = con_.grid();
    const screen::Rect place{kTextTop, 32, kTextTop + 7, 71};
    const screen::Snapshot under = g.save(place);
    g.fill(place, ' ', bright_);
    g.box(place, bright_);
    const std::string labels[] = {"Margem Esquerda  :     colunas", "Margem Direita   :     colunas",
                                  "Largura Total    :     colunas", "Margem Superior  :     linhas ",
                                  "Margem Inferior  :     linhas ", s("Tamanho da Página:     linhas"_cp)};
    for (int i = 0; i < 6; ++i) g.write(place.top + 1 + i, place.left + 2, labels[i], bright_);
    using core::Decimal;
    // "Largura Total" is shown as the text width plus both margins and turned back into a width
    // below. For example, margins 5 and 5 with width 70 show 80; entering 90 gives a width of 80.
    core::Value left = Decimal(layout_.left), right = Decimal(layout_.right),
                total = Decimal(layout_.width + layout_.left + layout_.right), top = Decimal(layout_.top),
                bottom = Decimal(layout_.bottom), page = Decimal(layout_.page);
    const auto number = [](const core::Value& v) { return static_cast<int>(std::get<Decimal>(v).to_int()); };
    // Each validator reads the current values by reference, so total must be at least left + right
    // + 1 and page at least top + bottom + 1, keeping both the width and the printed lines at one
    // or more.
    struct Field {
      core::Value* var;
      int width;
      std::function<bool(const core::Value&)> valid;
    } fields[] = {
        {&left, 3, [&](const core::Value& v) { return number(v) >= 0; }},
        {&right, 3, [&](const core::Value& v) { return number(v) >= 0; }},
        {&total, 3, [&](const core::Value& v) { return number(v) >= number(left) + number(right) + 1; }},
        {&top, 2, [&](const core::Value& v) { return number(v) >= 0; }},
        {&bottom, 2, [&](const core::Value& v) { return number(v) >= 0; }},
        {&page, 2, [&](const core::Value& v) { return number(v) >= number(top) + number(bottom) + 1; }},
    };
    // Each field ends at place.left + 23 whatever its width, so the two- and three-digit numbers
    // line up on the right.
    const auto spec_of = [&](int i) {
      auto spec = screen::FieldSpec::at(place.top + 1 + i, place.left + 24 - fields[i].width, fields[i].var,
                                        fields[i].width == 3 ? "999" : "99", fields[i].width);
      spec.valid = fields[i].valid;
      return spec;
    };
    // All six numbers are shown first, then edited in order. Esc on any of them drops every edit
    // and keeps the old layout.
    for (int i = 0; i < 6; ++i) screen::show_field(ui_, spec_of(i));
    bool kept = true;
    for (int i = 0; i < 6 && kept; ++i) kept = screen::edit_field(ui_, spec_of(i)) != Key(Key::Esc);
    g.restore(under);
    if (!kept) return;
    // The layout is built by position: left, right, width, page, top, bottom.
    layout_ = {number(left), number(right), number(total) - number(left) - number(right), number(page), number(top),
               number(bottom)};
    text_.set_width(layout_.width);
    // The text is marked changed even when the same numbers were confirmed.
    text_.changed = true;
  }

  void print(bool merged) {
    // An empty LetterPrinter makes printing do nothing. Otherwise the text on screen is printed as
    // it stands, saved or not.
    if (!print_) return;
    print_(print::FORMATA({layout_, text_.text()}), merged);
  }

  void guide(bool keys) {
    // The keys list holds 20 lines, which is exactly as many as fit below. The whole editor area
    // is covered and then restored after any key.
    const std::vector<std::string> lines =
        keys ? std::vector<std::string>{
                   "Up ou Ctrl-E        linha acima",          "Down ou Ctrl-X      linha abaixo",
                   "Left ou Ctrl-S      caractere a esquerda", "Right ou Ctrl-D     caractere a direita",
                   "Ctrl+Left ou Ctrl-A palavra a esquerda",   "Ctrl+Right ou Ctrl-F palavra a direita",
                   "Home                inicio da linha",      "End                 fim da linha",
                   "Ctrl-Home           topo da janela",       "Ctrl-End            fim da janela",
                   "PgUp                pagina anterior",      "PgDn                proxima pagina",
                   "Ctrl-PgUp           inicio do arquivo",    "Ctrl-PgDn           fim do arquivo",
                   "Return              inicio da proxima linha", "Delete              apaga o caractere",
                   "Backspace           apaga o caractere a esquerda", "Tab                 insere uma tabulacao",
                   "Ctrl-Y              apaga a linha",        "Ctrl-T              apaga a palavra a direita"}
             : std::vector<std::string>{
                   "Arquivos", "  Abrir        abre uma carta da lista", "  Novo         comeca uma carta nova",
                   "  Salvar       grava a carta", "  Salvar Como  grava a carta com outro nome",
                   "  Sair         sai do editor", s("Edição"_cp), "  Busca        procura um texto",
                   "  Busca Novamente  procura de novo", "  Insere Campos    insere um campo do contribuinte",
                   "Help", "  Teclas       as teclas do editor", "  Menus        os menus do editor"};
    screen::Grid& g = con_.grid();
    const screen::Snapshot under = g.save(kPlace);
    g.fill(kPlace, ' ', attr_);
    g.write(kPlace.top, 2, keys ? "Texto de Help de Teclas do Editor" : "Texto de Help de Modulos do Editor", bright_);
    for (std::size_t n = 0; n < lines.size() && n < 20; ++n) g.write(kPlace.top + 2 + static_cast<int>(n), 2, lines[n], attr_);
    g.write(kPlace.bottom, 2, s("Tecle algo para retornar a edição..."_cp), bright_);
    con_.cursor_on(false);
    con_.wait_key();
    g.restore(under);
  }

  screen::Ui& ui_;
  screen::Console& con_;
  std::string folder_;
  // print_ is a reference, so the LetterPrinter must outlive the Editor. EDITEXT meets this
  // because its Editor is a temporary that lives only for the call.
  const LetterPrinter& print_;
  std::string file_;
  print::LetterLayout layout_;
  LetterText text_;
  std::string pattern_;
  bool done_ = false;
  screen::Attr attr_{}, bright_{};
};

}  // namespace

void EDITEXT(screen::Ui& ui, const std::string& program_folder, const LetterPrinter& print) {
  Editor(ui, program_folder, print).run();
}

// NOMCART is set before the letter is read, so it holds the asked name even when the letter is
// missing and nothing is returned.
std::optional<std::string> PEGA_CARTA(screen::Ui& ui, const std::string& program_folder, std::string& NOMCART) {
  const auto name = ask_letter_name(ui, program_folder, 8, 55);
  if (!name) return std::nullopt;
  NOMCART = *name;
  auto bytes = print::read_letter(program_folder, *name);
  if (!bytes) screen::AVISOSN(ui, s(print::kLetterNotFound), 0);
  return bytes;
}

}  // namespace vormel::shell
