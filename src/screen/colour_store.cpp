/*
 * Loads, saves and edits the screen colours, kept as one record per terminal, keyed by
 * db.folders.NUSU, in the table of work area 56. CRIACOR and GRAVACOR both open the area and find
 * or append the terminal's record. They copy nine numeric attributes and eight colour strings
 * through member pointers, then unlock and close the area. MODCOR lets the user choose an
 * attribute from a 16×8 palette with the arrow keys and updates the matching colour string as the
 * choice moves. On Esc or Enter it rebuilds the colour sets and saves them through GRAVACOR.
 */
#include "screen/colour_store.h"

#include <array>

#include "core/text.h"
#include "screen/colour.h"

namespace vormel::screen {

namespace {

// Work area of the colour table, used to open, select and close it.
constexpr int kArea = 56;

// The 17 stored fields and the variables they hold.
struct Attribute {
  const char* field;
  // Pointer to the Colours member the field is copied to and from.
  int Colours::*member;
};
struct Text {
  const char* field;
  std::string Colours::*member;
};
constexpr std::array<Attribute, 9> kAttributes{{{"COR_TEL1", &Colours::COR_TEL1},
                                                {"COR_TEL2", &Colours::COR_TEL2},
                                                {"COR_TEL3", &Colours::COR_TEL3},
                                                {"COR_MENS", &Colours::COR_MENS},
                                                {"COR_PEGA", &Colours::COR_PEGA},
                                                {"COR_HELP", &Colours::COR_HELP},
                                                {"COR_FERID", &Colours::COR_FERID},
                                                {"COR_ESCOL", &Colours::COR_ESCOL},
                                                {"COR_ENCHE", &Colours::COR_ENCHE}}};
const std::array<Text, 8> kTexts{{{"COR_1_CLI", &Colours::COR_1_CLI},
                                  {"COR_2_CLI", &Colours::COR_2_CLI},
                                  {"COR_INI", &Colours::COR_INI},
                                  {"COR_SAY", &Colours::COR_SAY},
                                  {"COR_GET", &Colours::COR_GET},
                                  {"COR_CLI_HE", &Colours::COR_CLI_HE},
                                  {"COR_ESC_CL", &Colours::COR_ESC_CL},
                                  {"COR_ENCH_C", &Colours::COR_ENCH_C}}};

// Writes the terminal number and all 17 fields, numeric attributes as Decimal; it takes no lock,
// so the caller must hold one.
void write_record(storage::WorkArea& a, const Colours& c, const std::string& terminal) {
  a.set("NRO_TERM", terminal);
  for (const auto& f : kAttributes) a.set(f.field, core::Decimal(c.*f.member));
  for (const auto& f : kTexts) a.set(f.field, c.*f.member);
}

// The terminal's record current in the colour table; appended (and left locked) when
// there is none. False when the table cannot be had.
bool find_or_add(storage::Database& db, const Colours& initial, bool* added) {
  storage::WorkArea& a = db.area(kArea);
  *added = false;
  // A record found here is not locked; GRAVACOR locks it itself before writing.
  if (a.seek(db.folders.NUSU, storage::Seek::Exact)) return true;
  db.select(kArea);
  // The appended record gets the initial colours at once, so a new terminal reads those colours
  // straight back.
  if (!db.ADD_REC(5, {{"NRO_TERM", db.folders.NUSU}})) return false;
  write_record(a, initial, db.folders.NUSU);
  *added = true;
  return true;
}

}  // namespace

void CRIACOR(Ui& ui, storage::Database& db) {
  if (!db.ABERTURA(kArea)) return;
  storage::WorkArea& a = db.area(kArea);
  bool added = false;
  // A new terminal's record is filled from default-constructed Colours, which are then loaded as
  // they are.
  if (find_or_add(db, Colours(), &added)) {
    Colours& c = ui.colours;
    for (const auto& f : kAttributes) {
      // Values outside 0..255 are ignored; e.g. 300 leaves the member unchanged.
      int v = int(a.number(f.field).to_int());
      if (v >= 0 && v <= 255) c.*f.member = v;  // a damaged value keeps the initial one
    }
    for (const auto& f : kTexts) {
      std::string v = core::trim(a.text(f.field));
      // A blank stored text keeps the current colour string.
      if (!v.empty()) c.*f.member = v;
    }
    // The derived sets are rebuilt from the loaded values, and current is reset to their normal
    // colour.
    c.rebuild_sets();
    c.current = c.CORNORM;
    a.unlock();
  }
  db.close_area(kArea);
}

bool GRAVACOR(Ui& ui, storage::Database& db) {
  if (!db.ABERTURA(kArea)) return false;
  storage::WorkArea& a = db.area(kArea);
  bool added = false, stored = false;
  if (find_or_add(db, ui.colours, &added)) {
    db.select(kArea);
    // A just-appended record is already locked, so only a found one needs REC_LOCK; if that lock
    // fails, nothing is written and false is returned.
    if (added || db.REC_LOCK(5)) {
      write_record(a, ui.colours, db.folders.NUSU);
      stored = true;
    }
    a.unlock();
  }
  db.close_area(kArea);
  return stored;
}

void MODCOR(Ui& ui, storage::Database& db, int kind, const std::function<void()>& draw_logo) {
  Colours& c = ui.colours;
  Grid& grid = ui.con.grid();
  auto refill = [&] {
    ENCHETELA(ui, ' ', c.COR_ENCH_C);
    if (draw_logo) draw_logo();
  };
  refill();
  // Kinds 1 to 6 open the dialog; any other kind edits the fill colour COR_ENCHE without one.
  const bool dialog = kind >= 1 && kind <= 6;
  if (dialog) ui.con.show_dialog(Rect{4, 2, 21, 21}, "Ajuste de cores");

  int* element = nullptr;
  switch (kind) {
    case 1: element = &c.COR_TEL1; break;
    case 2: element = &c.COR_TEL2; break;
    case 3: element = &c.COR_ESCOL; break;
    case 4: element = &c.COR_PEGA; break;
    case 5: element = &c.COR_MENS; break;
    case 6: element = &c.COR_HELP; break;
    default: element = &c.COR_ENCHE; break;
  }
  // Splits the attribute into foreground (low 4 bits) and background (next 3 bits): e.g. 30 gives
  // fg 14 and bg 1; a bit above these is dropped.
  int fg = *element % 16, bg = (*element / 16) % 8;

  constexpr unsigned char kSquare = 0xFE;
  auto draw = [&] {
    DEFINEJAN(ui, 4, c.COR_TEL1, c.COR_TEL2, c.COR_TEL3, 4, 2, 14, 19, 0);
    ABREJAN(ui, 4);
    grid.fill(Rect{4, 2, 14, 19}, ' ', Attr(c.COR_TEL1));
    grid.box(Rect{4, 2, 13, 19}, Attr(c.COR_TEL2));
    // Palette: row 5+b is background b and column 3+a is foreground a, each square drawn in its
    // own attribute.
    for (int b = 0; b < 8; ++b)
      for (int a = 0; a < 16; ++a) grid.put(5 + b, 3 + a, kSquare, Attr(a + 16 * b));
    DEFINEJAN(ui, 6, c.COR_TEL1, c.COR_TEL2, c.COR_TEL3, 15, 2, 22, 19, 0);
    ABREJAN(ui, 6);
    grid.fill(Rect{15, 2, 22, 19}, ' ', Attr(c.COR_TEL1));
    grid.write(16, 2, " Cor do texto   ", Attr(c.COR_TEL1));
    grid.write(18, 3, "Item Escolhido", attr_of(c.COR_ESC_CL));
    grid.write(19, 3, "Entrada Dados ", attr_of(c.COR_GET));
    grid.write(20, 3, "Mensagens     ", attr_of(c.COR_SAY));
    grid.write(21, 3, "Telas de Help ", attr_of(c.COR_CLI_HE));
  };
  int marked_fg = -1, marked_bg = -1;
  auto mark = [&] {
    // Restores the previously marked square before drawing the star on the new choice.
    if (marked_fg >= 0) grid.put(5 + marked_bg, 3 + marked_fg, kSquare, Attr(marked_fg + 16 * marked_bg));
    grid.put(5 + bg, 3 + fg, '*', Attr(fg + 16 * bg));
    marked_fg = fg, marked_bg = bg;
  };
  auto close_palette = [&] {
    FECHAJAN(ui, 6);
    FECHAJAN(ui, 4);
  };
  draw();
  mark();

  for (;;) {
    core::Key k = ui.con.wait_key();
    if (k == core::Key(core::Key::Esc) || k == core::Key(core::Key::Enter)) break;
    int nfg = fg, nbg = bg;
    // Arrows move the foreground within 0..15 and the background within 0..7; other keys are
    // ignored, and a move at an edge changes nothing.
    if (k == core::Key(core::Key::Right)) nfg = std::min(15, fg + 1);
    else if (k == core::Key(core::Key::Left)) nfg = std::max(0, fg - 1);
    else if (k == core::Key(core::Key::Down)) nbg = std::min(7, bg + 1);
    else if (k == core::Key(core::Key::Up)) nbg = std::max(0, bg - 1);
    else continue;
    if (nfg == fg && nbg == bg) continue;
    fg = nfg, bg = nbg;
    const int attr = fg + 16 * bg;
    *element = attr;
    bool redraw = false;
    switch (kind) {
      case 1: c.COR_1_CLI = ACHACOR(attr); redraw = true; break;
      case 2: c.COR_2_CLI = ACHACOR(attr); redraw = true; break;
      case 3:
        c.COR_ESC_CL = ACHACOR(attr);
        // The chosen-item kind also sets COR_FERID to foreground 15 on background 4, else 12, on
        // the chosen background; e.g. bg 2 gives 12 + 32 = 44.
        c.COR_FERID = (bg == 4 ? 15 : 12) + 16 * bg;
        redraw = true;
        break;
      case 4: c.COR_GET = ACHACOR(attr); break;
      case 5:
        c.COR_SAY = ACHACOR(attr);
        REDFATR(ui, 10, 1, attr);
        break;
      case 6: c.COR_CLI_HE = ACHACOR(attr); break;
      default:
        c.COR_ENCH_C = ACHACOR(attr);
        close_palette();
        // The fill colour covers the whole screen, so the palette and windows 1, 2, 3, 5, 7 and 8
        // are closed before refilling.
        for (int w : {1, 2, 3, 5, 7, 8}) FECHAJAN(ui, w);
        refill();
        redraw = true;
        break;
    }
    // Every kind reaches this redraw; the fill kind has already closed the palette above.
    // Resetting marked_fg keeps mark from restoring a square on the new palette.
    if (redraw || kind >= 4) {
      if (kind != 7) close_palette();
      marked_fg = -1;
      draw();
    }
    mark();
  }

  // On leaving, window 10's three lines take the final message and frame colours before the sets
  // are rebuilt and saved; a failed save is not reported.
  REDFATR(ui, 10, 1, c.COR_MENS);
  REDFATR(ui, 10, 2, c.COR_TEL2);
  REDFATR(ui, 10, 3, c.COR_TEL3);
  c.rebuild_sets();
  c.current = c.CORNORM;
  ui.con.colour = c.CORNORM;
  GRAVACOR(ui, db);
  close_palette();
  FECHAJAN(ui, 10);
  ui.con.cursor_on(true);
  ui.POSVER = 1;
  // Only the kinds that opened the dialog close it.
  if (dialog) ui.con.close_dialog();
}

}  // namespace vormel::screen
