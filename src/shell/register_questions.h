// The questions of the office's printouts about clients: the label settings ("Configura a
// etiqueta"), the register's order and filters, the media labels' settings and the name of
// the person responsible for the income receipts. Each gives nothing when the operator left
// it with Esc: the run then ends before anything is printed.
//
// A batch runs them before its channel is opened:
//   QUEIMP 12: auto run = ask_register(ui, sel.QUECON, sel.QUEMOD, nao_dos, CONFIG, months);
//   QUEIMP 13: ask_responsible(ui, CNOMERES);
//   QUEIMP 14: auto labels = ask_media_labels(ui, sel.QUEMOD, nao_dos, CONFIG);
#pragma once
#include <optional>
#include <string>

#include "core/record.h"
#include "print/client_register.h"
#include "print/label_settings.h"
#include "shell/print_run.h"

namespace vormel::screen {
struct Ui;
}

namespace vormel::shell {

// The register's choices and the labels it prints with.
struct RegisterRun {
  print::RegisterChoice choice;
  print::LabelSettings labels;
};

// "Configura a etiqueta": the left margin, the first line, the lines of a label and of a
// sheet (two digits each), started from the terminal's settings (MARESQ, INIFOL, LINETI,
// NRO_LIN of CONFIG) and kept there brought inside (fewer than five lines become five).
std::optional<print::LabelSettings> ask_label_settings(screen::Ui& ui, core::Record& CONFIG);

// The register run's questions (IMPR_CAD): on the virtual printer with address labels the
// compressed print and the label settings; the order (not for one client) with, for the
// month of birth, the month range; the status range and the kind of tax; the summary or complete
// sheet (the sheet in orders 1 to 3). Asked once a run: a run over every folder prints
// each folder with the same answers.
std::optional<RegisterRun> ask_register(screen::Ui& ui, int QUECON, int QUEMOD, bool nao_dos, core::Record& CONFIG,
                                        MonthChoice& months);

// The media labels' settings: the dialog on the virtual printer for the one-across layouts,
// the layout's own settings otherwise.
std::optional<print::LabelSettings> ask_media_labels(screen::Ui& ui, int QUEMOD, bool nao_dos, core::Record& CONFIG);

// The receipts' responsible person, asked while the name is blank (40 characters).
void ask_responsible(screen::Ui& ui, std::string& CNOMERES);

}  // namespace vormel::shell
