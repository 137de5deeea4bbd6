/*
 * Runs the two menu dialogs that change the terminal's printer. The first is a list editor over
 * the printers area whose row under the cursor on leaving becomes the profile. The second is a
 * port dialog that cycles through the location, port, file and queue fields until Esc. Both store
 * the result through keep, which writes the terminal's printer record and closes that record's
 * area. The list dialog also marks the chosen name active in each row it can lock. take_profile
 * copies a row's name and four control strings and converts them.
 */
#include "shell/printer_dialogs.h"

#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "print/system_queues.h"
#include "screen/colour.h"
#include "screen/ui.h"
#include "shell/print_run_rules.h"
#include "shell/queue_chooser.h"
#include "storage/database.h"

namespace vormel::shell {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

constexpr int kPRINTS = 76;
constexpr int kCONFIMP = 57;

// The port dialog's frame. Fields: the location letter at (0, 12) with its word at (0, 14),
// the parallel port at (1, 4), the serial port at (1, 12), the file's base name at (4, 2);
// the queue's name is shown at (6, 1).
constexpr std::string_view kPortFrame[] = {
    "┌Impressora           ─────┐"_cp,
    "│LPT  ou COM               │"_cp,
    "├──────────────────────────┤"_cp,
    "│Nome do Arquivo           │"_cp,
    "│         .TXT             │"_cp,
    "│Nome da Impressora Padrão │"_cp,
    "│                          │"_cp,
    "└──────────────────────────┘"_cp,
};

// Turns a string_view, as the CP850 literals and kNoQueues are, into the std::string that the
// entry and screen calls take.
std::string s(std::string_view v) { return std::string(v); }

// The function-end, rural, calculator, renumber, lines and zoom keys are switched off, leaving
// movement and row editing. The four control-string columns are 12 wide each.
entry::Section printers_section() {
  entry::Section section;
  section.number = 33;
  section.area = kPRINTS;
  section.dialog = "Selecao da impressora";
  section.message = "Posicione na impressora e saia com ESC";
  section.window = {5, 3, 18, 76};
  section.keys = entry::keys_for(33);
  section.keys.function_keys = entry::EndKeys::None;
  section.keys.rural = false;
  section.keys.calculator = false;
  section.keys.renumber = section.keys.lines = section.keys.zoom = false;
  section.columns = {entry::Column::of("Ativa", "CONFIM", "@!"),
                     entry::Column::of("Nome Impressora", "NOMEIMP", ""),
                     entry::Column::of("  Reduzido  ", "SEQ1", "@S12", 12),
                     entry::Column::of("   Normal   ", "SEQ0", "@S12", 12),
                     entry::Column::of(s("Avanço Prop."_cp), "SEQ2", "@S12", 12),
                     entry::Column::of("Expandido", "SEQ3", "@S12", 12)};
  return section;
}

// Every row of the list marked "S" when it has the chosen name, "N" otherwise; a row
// another terminal holds keeps its mark.
void mark_active(storage::Database& db, const std::string& name) {
  storage::WorkArea& list = db.area(kPRINTS);
  db.select(kPRINTS);
  // Each row is locked, marked and unlocked in turn. A row whose lock is refused is skipped, so
  // the loop never stops on it.
  for (list.go_top(); !list.eof(); list.skip()) {
    if (!db.REC_LOCK(5)) continue;
    // Names are compared after trimming, so a padded NOMEIMP still matches the trimmed name
    // take_profile stored; every row with that name gets "S".
    list.set("CONFIM", Value(std::string(core::trim(list.text("NOMEIMP")) == name ? "S" : "N")));
    list.unlock();
  }
}

void keep(storage::Database& db, const std::string& terminal, const print::TerminalPrinter& printer) {
  print::write_terminal_printer(db, terminal, printer);  // refused: the change lasts for the run
  // Closing here leaves no terminal-record area open once either dialog returns.
  db.close_area(kCONFIMP);
}

}  // namespace

bool take_profile(const storage::WorkArea& row, print::TerminalPrinter& printer) {
  const std::string name = core::trim(row.text("NOMEIMP"));
  // The check comes before any copy, so a blank name leaves the printer untouched.
  if (name.empty()) return false;
  printer.settings.NOMEIMP = name;
  printer.SEQ0 = row.text("SEQ0");
  printer.SEQ1 = row.text("SEQ1");
  printer.SEQ2 = row.text("SEQ2");
  printer.SEQ3 = row.text("SEQ3");
  // The raw strings and their converted form come from the same row, so they agree after this
  // call.
  printer.strings = print::convert_profile(printer.SEQ0, printer.SEQ1, printer.SEQ2, printer.SEQ3);
  return true;
}

bool ESC_IMP(screen::Ui& ui, storage::Database& db, const std::string& terminal, print::TerminalPrinter& printer) {
  if (!db.ABERTURA(kPRINTS)) return false;
  entry::EditContext context;
  entry::EDITA(ui, db, printers_section(), context);
  storage::WorkArea& list = db.area(kPRINTS);
  // After EDITA the area is on the row the user left from. End of file, a deleted row or a row
  // without a name count as no choice.
  const bool chosen = !list.eof() && !list.deleted() && take_profile(list, printer);
  // Marking runs before close_area because it walks the same area.
  if (chosen) mark_active(db, printer.settings.NOMEIMP);
  db.close_area(kPRINTS);
  ui.con.status_text("");
  // keep runs only on a choice and only after the printers area is closed, so leaving without a
  // row writes nothing.
  if (chosen) keep(db, terminal, printer);
  return chosen;
}

void MUDA_PORTA(screen::Ui& ui, storage::Database& db, const std::string& terminal, print::TerminalPrinter& printer) {
  print::PrinterSettings& p = printer.settings;
  screen::Console& con = ui.con;
  screen::Grid& grid = con.grid();
  // The frame is 28 columns; the dialog is wider so that its title shows whole.
  constexpr screen::Rect kPlace{8, 24, 15, 55};
  // Every field position below is an offset from this corner, two columns inside the dialog's
  // edge.
  const int top = kPlace.top, left = kPlace.left + 2;
  screen::Dialog& dialog = con.show_dialog(kPlace, s("Seleção da porta da impressora"_cp));
  dialog.colour = screen::ACHACOR(ui.colours.COR_TEL1);
  dialog.status.emplace();
  dialog.status->add("");
  con.draw_dialog(dialog);
  con.status_text("Escolhendo Lpt 0 e COM 0 escreva o nome do arquivo.");
  const screen::Attr attr = screen::attr_of(dialog.colour);

  // The location is padded to one character and the file to eight, so the fields open at their
  // edit width; take trims them back.
  Value location = std::string(core::pad_right(p.LOCIMPR, 1));
  Value parallel = Decimal(p.NROLPT), serial = Decimal(p.NROCOM);
  Value file = std::string(core::pad_right(p.SAIDAPR, 8));
  // The numeric fields hold a Decimal; this turns a typed port into the int the port rules take.
  auto number = [](const Value& v) { return static_cast<int>(std::get<Decimal>(v).to_int()); };

  auto f_location = screen::FieldSpec::at(top, left + 12, &location, "@!", 1);
  f_location.valid = [&](const Value& v) {
    const std::string fault = location_fault(std::get<std::string>(v));
    if (!fault.empty()) screen::AVISOSN(ui, fault, 0);
    return fault.empty();
  };
  auto f_parallel = screen::FieldSpec::at(top + 1, left + 4, &parallel, "@Z 9", 1);
  auto f_serial = screen::FieldSpec::at(top + 1, left + 12, &serial, "@Z 9", 1);
  f_serial.valid = [&](const Value& v) {
    const std::string fault = serial_port_fault(number(v));
    if (!fault.empty()) screen::AVISOSN(ui, fault, 0);
    return fault.empty();
  };
  auto f_file = screen::FieldSpec::at(top + 4, left + 2, &file, "@!", 8);
  f_file.valid = [&](const Value& v) {
    const std::string fault = print::file_base_fault(std::get<std::string>(v));
    if (!fault.empty()) screen::AVISOSN(ui, fault, 0);
    return fault.empty();
  };

  auto draw = [&] {
    // The whole frame is redrawn on each pass because the location word, the queue name and
    // whether the file field is shown change as the steps run.
    for (int row = 0; row < 8; ++row) grid.write(top + row, left, kPortFrame[row], attr);
    grid.write(top, left + 14, location_word(p.LOCIMPR), attr);
    grid.write(top + 6, left + 1, core::pad_right(p.NOMEREDE, 26), attr);
    for (const auto* f : {&f_location, &f_parallel, &f_serial}) screen::show_field(ui, *f);
    // The file field is drawn only while both ports are 0, matching the File step, which is
    // skipped otherwise.
    if (file_name_asked(p)) screen::show_field(ui, f_file);
  };
  // The port fields are reloaded from the settings, so a port cleared by the other's setter shows
  // at the next draw: serial 2 and then parallel 1 shows serial 0.
  auto take = [&] {
    p.LOCIMPR = core::trim(std::get<std::string>(location));
    parallel = Decimal(p.NROLPT);
    serial = Decimal(p.NROCOM);
    p.SAIDAPR = core::trim(std::get<std::string>(file));
  };

  // The fields in turn, again from the first after the last, until Esc; Up goes back one.
  enum Step { Location, Parallel, Serial, File, Queue, Steps };
  // Steps counts the steps, so the modulo wraps: going back from Location lands on Queue, going on
  // from Queue returns to Location.
  int step = Location;
  for (;;) {
    draw();
    // A step that asks nothing (File with a port set, Queue for a local printer) keeps Enter and
    // moves forward.
    Key key(Key::Enter);
    switch (step) {
      case Location: key = screen::edit_field(ui, f_location); break;
      case Parallel:
        key = screen::edit_field(ui, f_parallel);
        // Esc leaves the setting as it was; any other key takes the typed port.
        if (key != Key(Key::Esc)) set_parallel_port(p, number(parallel));
        break;
      case Serial:
        key = screen::edit_field(ui, f_serial);
        if (key != Key(Key::Esc)) set_serial_port(p, number(serial));
        break;
      case File:
        if (file_name_asked(p)) key = screen::edit_field(ui, f_file);
        break;
      case Queue:
        // A network printer is a queue of the print service: offered from its list.
        if (core::trim(p.LOCIMPR) == "R") {
          const std::vector<std::string> queues = print::queue_names();
          if (queues.empty()) {
            // With no queues the message is shown and the step moves on as after Enter, with
            // NOMEREDE unchanged.
            screen::AVISOSN(ui, s(kNoQueues), 0);
          } else if (auto chosen = choose_queue(ui, queues, p.NOMEREDE)) {
            p.NOMEREDE = *chosen;
          } else {
            // Esc in the queue list ends the whole dialog, as Esc on a field does.
            key = Key(Key::Esc);
          }
        }
        break;
    }
    // take runs on Esc too, so the location and file as the fields hold them are kept.
    take();
    if (key == Key(Key::Esc)) break;
    const bool back = key == Key(Key::Up) || key == Key(Key::Tab | Key::Shift);
    step = back ? (step + Steps - 1) % Steps : (step + 1) % Steps;
  }
  con.status_text("");
  con.close_dialog();
  // The settings were changed in place during the loop; keep stores them however the dialog was
  // left.
  keep(db, terminal, printer);
}

}  // namespace vormel::shell
