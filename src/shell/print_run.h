// What a batch of printouts asks of the terminal's printer: its output opened on the
// destination (`PREP_IMP`), the abandon key between pages (`PAREIMP`), the pause on
// pre-printed forms (`AJUS_FIN`), the month range of the monthly listings (`ESCOLHE_MES`,
// `ESCOLHE_COMO`) and, when the batch ends on the virtual printer, its file handed over
// (`IMP_TXT`).
//
// A batch runs:
//   auto output = PREP_IMP(ui, printer.settings, LOCTRAB, NUSU, copies);   // once per batch
//   if (!output) stop;                                               // abandoned or refused
//   ... pages written on output->channel(), PAREIMP(ui, CAN_IMP) after each ...
//   output->finish();   (a PrintError is shown to the user)
//   IMP_TXT(ui, 1, output->destination().path, printer.settings, options, LOCTRAB, cpf);
#pragma once
#include <memory>
#include <string>

#include "core/record.h"
#include "print/print_channel.h"
#include "print/print_destination.h"
#include "print/print_output.h"

namespace vormel::screen {
struct Ui;
}

namespace vormel::shell {

// Opens the batch's output on the terminal's destination (`work_folder` is LOCTRAB, ending
// with "/"; the virtual printer writes `nao_dos_file(work_folder, terminal)`). A parallel port or a queue that is not ready asks "Abandona" / "Pronto" /
// "Ignore". Nothing when the user abandoned there, or when the destination cannot be
// opened (the reason was shown).
std::unique_ptr<print::PrintOutput> PREP_IMP(screen::Ui& ui, const print::PrinterSettings& printer,
                                             const std::string& work_folder, const std::string& terminal,
                                             int copies = 1);

// Between pages: an Esc among the keys typed ahead asks "Abandona a impressão ?"; the
// answer goes into CAN_IMP (no Esc leaves it as it was). Gives CAN_IMP: true stops the batch.
// The other keys typed ahead are dropped (a headless key script that must reach a later
// question puts a <Wait> before it).
bool PAREIMP(screen::Ui& ui, bool& CAN_IMP);

// The fine-adjustment pause of pre-printed forms: while FEZ_TES is "S", the line is pushed to
// the printer and "Sim" asks for another pause at the next call ("N" ends them).
void AJUS_FIN(screen::Ui& ui, print::PrintChannel& channel, std::string& FEZ_TES);
// The question of the pause alone (with its beep): true for another pause.
bool ask_fine_adjustment(screen::Ui& ui);

// The answers of the monthly listings' questions; the caller keeps them for the run (the
// chooser starts on the last choice).
struct MonthChoice {
  int QUEMES = 1;  // 1 every month, 2 one month, 3 a range of months
  int MES_INIC = 1, MES_FINAL = 12;
  std::string AVANCA_PAG = "S";  // a new page for every month
  std::string CALC_SALD = "N";   // the balance brought forward is worked out and printed
  std::string IMPR_RESU = "N";   // the summary of every month (rural book)
};

// The month-range window alone; false when left with Esc.
bool ESCOLHE_MES(screen::Ui& ui, MonthChoice& months);
// The month range and the page questions: `book` 1 for the livro caixa, 2 for the rural
// one (which also asks for the summary). False when the month range was left with Esc.
bool ESCOLHE_COMO(screen::Ui& ui, int book, MonthChoice& months);

// The virtual printer's options, as kept in the terminal's settings ("S"/"N").
struct VirtualPrinterOptions {
  std::string MOSIMP = "S";  // offer the queues before printing
  std::string MOSTEL = "S";  // show the text before printing
  std::string MOSCPF = "N";  // keep a copy of one client's printout under the CPF
};
// The options as the terminal's CONFIG record keeps them.
VirtualPrinterOptions virtual_printer_options(const core::Record& CONFIG);

// After a batch (n = 1) or for the reprint of the last one (n = 2), on the virtual printer
// only: `text_file` (ARQ_IMP) loses its empty last sheet, one client's copy is kept under
// `client_cpf` + ".TXT" (n = 1, `client_cpf` given only when the batch was for one client),
// the PDF is laid out beside the text, shown (the viewer in VORMEL_VIEWER, else the text on
// the screen, where Esc leaves it unprinted) and sent to the queue chosen from the print
// service's list (MOSIMP "S") or to its default queue. A missing or empty file shows "Nada
// para imprimir!!". A reprint (n = 2) runs whatever the profile is now. Gives the path of
// the client's copy when one was kept ("" otherwise), for the offer to e-mail it.
std::string IMP_TXT(screen::Ui& ui, int n, const std::string& text_file, const print::PrinterSettings& printer,
             const VirtualPrinterOptions& options, const std::string& work_folder,
             const std::string& client_cpf = "");

// The virtual printer's file of a terminal: "NAO-DOS.TXT" in a folder of its own inside the
// work folder ("TERM" + terminal number), since terminals may share a work folder and one
// must not print or reprint another's file.
std::string nao_dos_file(const std::string& work_folder, const std::string& terminal);

// Command 52: the reprint of the terminal's last virtual-printer file, or "Gere antes o
// arquivo NAO DOS usando no item acima" when there is none.
void reprint_last_nao_dos(screen::Ui& ui, const print::PrinterSettings& printer,
                          const VirtualPrinterOptions& options, const std::string& work_folder,
                          const std::string& terminal);

}  // namespace vormel::shell
