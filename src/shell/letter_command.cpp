// Command 53, "Edita Cartas": the letter editor on the program folder, printing on the
// terminal's printer as a batch of its own.
#include "declaration/balance_screen_parts.h"
#include "declaration/saved_declaration.h"
#include "print/letter_printout.h"
#include "print/pdf_printout.h"
#include "screen/ui.h"
#include "shell/application.h"
#include "shell/letter_editor.h"
#include "shell/print_run.h"

namespace vormel::shell {

namespace {
constexpr int kClients = 9;
}

void edit_letters(Application& app) {
  Globals& g = app.globals();
  screen::Ui& ui = app.ui();
  storage::Database& db = app.database();
  const LetterPrinter print_letter = [&](const std::string& file_bytes, bool merged) {
    // The first client of the list of declarations, for a letter merged with one.
    core::Record client;
    if (merged) {
      storage::WorkArea& clients = db.area(kClients);
      if (!clients.used() && !db.ABERTURA(kClients)) return;
      const int caller = db.selected();
      db.select(kClients);
      clients.go_top();
      if (clients.eof()) {
        db.select(caller);
        screen::AVISOSN(ui, "Nenhum contribuinte na pasta.", 0);
        return;
      }
      client = declaration::record_of(clients);
      db.select(caller);
    }
    auto output = PREP_IMP(ui, g.printer.settings, g.LOCTRAB, g.NUSU);
    if (!output) return;  // the reason was shown; editing goes on
    print::PageWriter writer(output->channel(), g.printer.strings);
    if (merged)
      print::IMPR_MAIL(writer, file_bytes, client, declaration::fee_rates(db));
    else
      print::IMPR_EDT(writer, file_bytes);
    writer.end_page();
    try {
      output->finish();
    } catch (const print::PrintError& e) {
      screen::AVISOSN(ui, std::string(e.what()), 0);
      return;
    }
    IMP_TXT(ui, 1, output->destination().path, g.printer.settings, virtual_printer_options(g.CONFIG), g.LOCTRAB);
  };
  EDITEXT(ui, g.ARQDEF, print_letter);
}

}  // namespace vormel::shell
