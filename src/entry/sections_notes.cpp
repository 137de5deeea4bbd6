// Section 11: the notes and pending items of a declaration, one text column. Ins puts a
// blank note before the current one, Alt+L several after it; pasted lines become notes;
// Ctrl+Enter on a pending item with a screen ends the list and opens that screen.
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"

namespace vormel::entry {

using core::Key;
using namespace core::literals;

int pending_item(int screen, int code, const std::string& text) {
  switch (screen) {
    case 1: {
      // Which list of the income screen: by the words of the item, or by its code.
      if (code == 26 || (code >= 81 && code <= 88)) {
        if (text.find("Titular") != std::string::npos) return 11;
        if (text.find("Acumula") != std::string::npos) return 12;
        if (text.find("Depende") != std::string::npos) return 13;
        return 11;
      }
      if (code >= 42 && code <= 45) return 13;
      if (code == 75) return 12;
      return 11;
    }
    case 10: return 72;
    case 11: return 62;
    default: return screen >= 12 ? 89 + screen : screen * 10 + 1;
  }
}

Section notes_section(const EditContext& context, int mode) {
  Section s;
  s.number = 11;
  s.columns = {Column::of(std::string("           Notas e observações"_cp), "OBSERV", "@S77")};
  s.wrap = 1;
  s.declaration_rows = true;
  s.insert = InsertRule::Before;
  s.insert_question = "Insere uma linha ANTES desse Item?";
  s.clip_field = "OBSERV";
  s.clip_piece = 61;
  s.message = std::string("Anote informações. INS=Inclui ALT L inclui n linhas. Ctrl Enter vai p/ erro."_cp);
  s.keys = keys_for(11);
  if (context.declaration) {
    s.area = 31;  // the working copy of IMP11
    if (mode == 1) {
      s.window = {3, 3, 15, 77};  // inside a box on rows 2-16, columns 2-78
      s.frame = 1;
    } else {
      s.window = {9, 3, 22, 77};  // the lower box of screen 11
      // Ctrl+Enter on a pending item: the list ends and the item's screen (its page − 1) opens.
      const Key jump(Key::Enter | Key::Ctrl);
      s.owns_key = [jump](const Key& k) { return k == jump; };
      s.on_key = [jump](SectionKey& k) {
        if (k.key != jump) return false;
        k.reload = false;
        if (k.blank_line) return true;
        const int screen = int(k.area.number("PAGINA").to_int()) - 1;
        // The separator between the typed notes and the problems leads nowhere.
        if (screen < 1 || k.area.number("CODERR") == core::Decimal(99)) return true;
        k.context.jump_screen = screen;
        k.context.jump_item = pending_item(screen, int(k.area.number("CODERR").to_int()), k.area.text("OBSERV"));
        k.end_with = jump;
        return true;
      };
    }
  } else {
    // The folder's notes of the client.
    s.area = 11;
    const std::string cpf = context.cpf;
    s.filter = [cpf](storage::WorkArea& a) { return core::trim(a.text("CPF")) == core::trim(cpf); };
    s.window = {2, 2, 20, 76};  // inside a box on rows 1-21, columns 1-77
    s.frame = 1;
  }
  return s;
}

}  // namespace vormel::entry
