/*
 * Gets the printer ready for command 51's runs and hands over what the virtual printer wrote.
 * PREP_IMP resolves the destination, points a virtual-printer profile at a file of its own per
 * terminal, waits until the port or queue answers, and opens the output. While a run prints,
 * PAREIMP is polled so that Esc can abandon it, and AJUS_FIN pauses for a fine adjustment.
 * Afterwards IMP_TXT finishes the text file into a PDF, keeps a copy under the client's CPF when
 * the plan asks for one, shows the PDF and sends it to a queue. ESCOLHE_MES and ESCOLHE_COMO ask
 * the months of a book before a run.
 */
#include "shell/print_run.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cp850_literal.h"
#include "core/outside_program.h"
#include "core/text.h"
#include "print/pdf_printout.h"
#include "print/system_queues.h"
#include "print/virtual_printer.h"
#include "screen/colour.h"
#include "screen/ui.h"
#include "shell/print_run_rules.h"
#include "shell/printout_view.h"
#include "shell/queue_chooser.h"

namespace vormel::shell {

using core::Decimal;
using core::Key;
using core::Value;
using namespace core::literals;

namespace {

std::string s(std::string_view v) { return std::string(v); }

// A viewer is waited for as the old print program was; one left open all day is let go.
constexpr int kViewerSeconds = 12 * 3600;

// The port counts as ready when this process may write to its path.
bool port_ready(const print::Destination& to) { return ::access(to.path.c_str(), W_OK) == 0; }

NotReadyChoice ask_not_ready(screen::Ui& ui) {
  const auto answer = screen::AVISOSN(
      ui, std::vector<std::string>{"Impressora  desligada ou sem papel", "     Verifique e tecle:          "}, 6,
      {"Abandona", "Pronto", "Ignore"});
  // Any other answer, Esc included, abandons.
  if (answer.button == 2) return NotReadyChoice::Retry;
  if (answer.button == 3) return NotReadyChoice::Ignore;
  return NotReadyChoice::Abandon;
}

// PRONTO, and the same question for a queue of the print service.
bool PRONTO(screen::Ui& ui, const print::Destination& to) {
  // readiness_check picks the test. The port and the queue are both passed to wait_until_ready as
  // callbacks, with the same not-ready question.
  switch (readiness_check(to)) {
    case ReadinessCheck::None: return true;
    case ReadinessCheck::ParallelPort:
      return wait_until_ready([&] { return port_ready(to); }, [&] { return ask_not_ready(ui); });
    case ReadinessCheck::Queue:
      return wait_until_ready([&] { return print::queue_ready(to.name); }, [&] { return ask_not_ready(ui); });
  }
  // Reached only for a value outside the enumeration.
  return true;
}

// The copy is made beside its place and put there whole: another terminal printing the
// same client never leaves half a file behind.
bool copy_whole(const std::string& from, const std::string& to) {
  // The scratch name adds the process id, so for "copy.txt" and pid 4711 it is "copy.txt.4711":
  // two terminals never write the same scratch file.
  const std::string scratch = to + "." + std::to_string(::getpid());
  std::error_code error;
  std::filesystem::copy_file(from, scratch, std::filesystem::copy_options::overwrite_existing, error);
  // The rename runs only after the copy has finished, so the target changes only once, to the
  // whole new file.
  if (!error) std::filesystem::rename(scratch, to, error);
  if (!error) return true;
  std::error_code ignored;
  // On any failure the scratch file is removed, ignoring that error, and the target is left as it
  // was.
  std::filesystem::remove(scratch, ignored);
  return false;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The printout shown before it is printed: the configured viewer with the PDF, else the
// text on the screen, where Esc leaves it unprinted. False: not to be printed.
bool show_printout(screen::Ui& ui, const std::string& text_file, const std::string& pdf) {
  // viewer_command builds the command from the VORMEL_VIEWER variable and the PDF. An empty result
  // means no viewer is set.
  const auto argv = viewer_command(std::getenv("VORMEL_VIEWER"), pdf);
  // Once the viewer starts, the printout counts as approved, whatever the user did in it; the wait
  // lasts at most kViewerSeconds.
  if (!argv.empty() && core::run_program(argv, "", kViewerSeconds).started) return true;
  return show_printout_text(ui, file_bytes(text_file));
}

// The PDF sent to the queue the user chooses, or to the default one.
void print_pdf(screen::Ui& ui, const std::string& pdf, bool choose, const print::PrinterSettings& printer) {
  std::optional<std::string> queue;
  if (choose) {
    const std::vector<std::string> queues = print::queue_names();
    if (queues.empty()) {
      screen::AVISOSN(ui, s(kNoQueues), 0);
      return;
    }
    // The chooser is offered the profile's network printer name, trimmed.
    queue = choose_queue(ui, queues, core::trim(printer.NOMEREDE));
    if (!queue) return;
  } else {
    queue = print::default_queue();
    // Without a system default queue, the profile's network printer name is used when it is not
    // blank.
    if (!queue && !core::trim(printer.NOMEREDE).empty()) queue = core::trim(printer.NOMEREDE);
    if (!queue) {
      screen::AVISOSN(ui, s(kNoQueues), 0);
      return;
    }
  }
  try {
    print::send_to_queue(*queue, pdf, print::QueueData::Document);
  } catch (const print::PrintError& e) {
    // A failed send is shown and not rethrown, so the caller goes on.
    screen::AVISOSN(ui, e.what(), 0);
  }
}

}  // namespace

VirtualPrinterOptions virtual_printer_options(const core::Record& CONFIG) {
  VirtualPrinterOptions options;
  options.MOSIMP = core::trim(CONFIG.text("MOSIMP"));
  options.MOSTEL = core::trim(CONFIG.text("MOSTEL"));
  options.MOSCPF = core::trim(CONFIG.text("MOSCPF"));
  return options;
}

// The work folder is joined without a separator: "W/" and terminal "03" give "W/TERM03/" followed
// by the virtual printer's file name.
std::string nao_dos_file(const std::string& work_folder, const std::string& terminal) {
  return work_folder + "TERM" + terminal + "/" + std::string(print::kVirtualPrinterFile);
}

// Returns null when the operator abandons at the not-ready question or the output cannot be
// opened; both cases have already been shown.
std::unique_ptr<print::PrintOutput> PREP_IMP(screen::Ui& ui, const print::PrinterSettings& printer,
                                             const std::string& work_folder, const std::string& terminal,
                                             int copies) {
  std::string fault;
  print::Destination to = print::resolve_destination(printer, work_folder, &fault);
  if (!fault.empty()) screen::AVISOSN(ui, fault, 0);  // the printout goes to RELATOR.TXT
  if (print::is_virtual_printer(printer)) {
    // A virtual-printer profile always writes to the terminal's own file, replacing the resolved
    // path and name.
    to.path = to.name = nao_dos_file(work_folder, terminal);
    std::error_code ignored;  // a folder that cannot be made is told when the file cannot
    std::filesystem::create_directories(std::filesystem::path(to.path).parent_path(), ignored);
  }
  if (!PRONTO(ui, to)) return nullptr;
  try {
    return std::make_unique<print::PrintOutput>(to, copies);
  } catch (const print::PrintError& e) {
    screen::AVISOSN(ui, e.what(), 0);
    return nullptr;
  }
}

bool PAREIMP(screen::Ui& ui, bool& CAN_IMP) {
  // Only what is typed already: a key typed ahead that is not Esc is dropped.
  while (auto key = ui.con.inkey(0)) {
    if (*key != Key(Key::Esc)) continue;
    ui.con.cursor_on(false);
    // The answer overwrites CAN_IMP: No clears a flag set earlier.
    CAN_IMP = screen::AVISOSN(ui, s("Abandona a impressão ?"_cp), 1).yes;
    break;
  }
  return CAN_IMP;
}

void AJUS_FIN(screen::Ui& ui, print::PrintChannel& channel, std::string& FEZ_TES) {
  // Pauses only while FEZ_TES is "S". Answering No stores "N", and later calls then do nothing.
  if (FEZ_TES != "S") return;
  channel.write_at(channel.row(), 0, " ");  // the line so far goes to the printer
  FEZ_TES = ask_fine_adjustment(ui) ? "S" : "N";
}

bool ask_fine_adjustment(screen::Ui& ui) {
  screen::BEEP_ERRO(ui);
  return screen::AVISOSN(ui, std::vector<std::string>{"Pausa p/ um ajuste fino. ", "Tecle Sim para mais pausa"}, 1).yes;
}

// The window offers three choices: 1 is the whole year, 2 is one month, 3 is a range. False means
// Esc, either in the window or in a month field.
bool ESCOLHE_MES(screen::Ui& ui, MonthChoice& months) {
  constexpr int kWindow = 31;
  constexpr screen::Rect kPlace{9, 30, 14, 50};
  screen::Console& con = ui.con;
  screen::open_window_dialog(ui, kWindow, kPlace, "Selecione");
  auto draw = [&] {
    std::string text;
    for (const std::string& line : month_window_lines(months)) text += line;
    screen::ESCRJAN(ui, kWindow, text);
  };
  draw();
  // The cursor opens on the previous choice.
  ui.POSVER = months.QUEMES;
  ui.OPCOES = "TSF";
  const int choice = screen::ESC_OPCAO(ui, kWindow, 3, 2, 19, 1);
  bool chosen = choice != 0;
  if (chosen) {
    months.QUEMES = choice;
    Value first = Decimal(months.MES_INIC), last = Decimal(months.MES_FINAL);
    auto month = [](const Value& v) {
      const auto n = std::get<Decimal>(v);
      return n >= Decimal(1) && n <= Decimal(12);
    };
    auto as_int = [](const Value& v) { return static_cast<int>(std::get<Decimal>(v).to_int()); };
    if (choice == 1) {
      months.MES_INIC = 1;
      months.MES_FINAL = 12;
    } else if (choice == 2) {
      auto field = screen::FieldSpec::at(kPlace.top + 2, kPlace.left + 16, &first, "99", 2);
      field.valid = month;
      chosen = screen::edit_field(ui, field) != Key(Key::Esc);
      if (chosen) months.MES_INIC = months.MES_FINAL = as_int(first);
    } else {
      auto from = screen::FieldSpec::at(kPlace.top + 4, kPlace.left + 9, &first, "99", 2);
      from.valid = month;
      chosen = screen::edit_field(ui, from) != Key(Key::Esc);
      if (chosen) {
        auto to = screen::FieldSpec::at(kPlace.top + 4, kPlace.left + 15, &last, "99", 2);
        // The end field reads the start typed (first is captured by reference), so an end before
        // the start is refused.
        to.valid = [&](const Value& v) { return month(v) && std::get<Decimal>(v) >= std::get<Decimal>(first); };
        // The end is raised to the start before editing, so the value shown is valid: a start of 5
        // with an end of 3 opens the end at 5.
        if (std::get<Decimal>(last) < std::get<Decimal>(first)) last = first;
        chosen = screen::edit_field(ui, to) != Key(Key::Esc);
      }
      if (chosen) {
        months.MES_INIC = as_int(first);
        months.MES_FINAL = as_int(last);
      }
    }
  }
  screen::FECHAJAN(ui, kWindow);
  con.close_dialog();
  return chosen;
}

bool ESCOLHE_COMO(screen::Ui& ui, int book, MonthChoice& months) {
  // Each call starts from January to December; only the previous choice of the window (QUEMES) is
  // kept.
  months.MES_INIC = 1;
  months.MES_FINAL = 12;
  if (!ESCOLHE_MES(ui, months)) return false;
  auto yes_no = [&](std::string_view question) { return screen::AVISOSN(ui, question, 1).yes ? "S" : "N"; };
  // One month is one page block, so page advance is set to "S" without asking.
  months.AVANCA_PAG = months.QUEMES == 2 ? "S" : yes_no("Avança página em cada mês ?"_cp);
  // A range starting in January has no previous balance, so the question is skipped.
  months.CALC_SALD = months.MES_INIC == 1 ? "N" : yes_no("Calcula e Imprime saldo anterior ?");
  if (book == 2) months.IMPR_RESU = yes_no("Deseja imprimir o Resumo de Todos os meses?");
  return true;
}

// Returns the path of the copy made under the client's CPF, or an empty string when no copy was
// made or nothing was printed.
std::string IMP_TXT(screen::Ui& ui, int n, const std::string& text_file, const print::PrinterSettings& printer,
             const VirtualPrinterOptions& options, const std::string& work_folder, const std::string& client_cpf) {
  // A reprint is asked for by name: it runs whatever the profile is now.
  if (n == 1 && !print::is_virtual_printer(printer)) return "";
  if (core::trim(text_file).empty()) return "";
  print::FinishedPrintout done;
  try {
    // Only an existing file is finished. A PrintError is shown and nothing is printed.
    if (std::filesystem::exists(text_file)) done = print::finish_virtual_printout(text_file);
  } catch (const print::PrintError& e) {
    screen::AVISOSN(ui, e.what(), 0);
    return "";
  }
  if (!done.printed) {
    screen::AVISOSN(ui, print::kNothingToPrint, 0);
    return "";
  }
  // plan_hand_over decides, from n, the options and the CPF, whether to copy, whether to show
  // first, and whether to let the user choose the queue.
  const HandOver plan = plan_hand_over(n, options, work_folder, client_cpf);
  std::string copy = plan.cpf_copy;
  // A failed copy is reported and dropped from the result, but the printout still goes on to be
  // shown and printed.
  if (!copy.empty() && !copy_whole(text_file, copy)) {
    screen::AVISOSN(ui, s("Não foi possível gravar "_cp) + copy, 0);
    copy.clear();
  }
  // The PDF is printed when no preview is planned or when the preview approves it.
  if (!plan.show || show_printout(ui, text_file, done.pdf)) print_pdf(ui, done.pdf, plan.choose_queue, printer);
  return copy;
}

void reprint_last_nao_dos(screen::Ui& ui, const print::PrinterSettings& printer, const VirtualPrinterOptions& options,
                          const std::string& work_folder, const std::string& terminal) {
  const std::string file = nao_dos_file(work_folder, terminal);
  // n is 2, so IMP_TXT's first check does not return early and the file is handed over whatever
  // the current profile.
  if (std::filesystem::exists(file)) IMP_TXT(ui, 2, file, printer, options, work_folder);
  else screen::AVISOSN(ui, "Gere antes o arquivo NAO DOS usando no item acima", 0);
}

}  // namespace vormel::shell
