/*
 * Keeps the decisions of the printer dialogs and the batch routines as plain functions of their
 * inputs, with no screen or storage calls, so each can be tested on its own. The dialogs and
 * routines call them for the readiness check and its retry loop, the location and port field
 * rules, the month window's text and what is done with the virtual printer's file.
 */
#include "shell/print_run_rules.h"

#include <sstream>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "shell/print_run.h"

namespace vormel::shell {
using namespace core::literals;

ReadinessCheck readiness_check(const print::Destination& to) {
  switch (to.kind) {
    case print::DestinationKind::Queue: return ReadinessCheck::Queue;
    // rfind at position 0 is a prefix test, so "LPT1" gives ParallelPort while "COM2" or any other
    // port name gives None.
    case print::DestinationKind::Port: return to.name.rfind("LPT", 0) == 0 ? ReadinessCheck::ParallelPort : ReadinessCheck::None;
    case print::DestinationKind::File: break;
  }
  return ReadinessCheck::None;
}

// ready is asked again after each Retry, so the loop lasts as long as the user keeps retrying; ask
// is never called when ready says yes at once.
bool wait_until_ready(const std::function<bool()>& ready, const std::function<NotReadyChoice()>& ask) {
  while (!ready()) {
    switch (ask()) {
      case NotReadyChoice::Abandon: return false;
      case NotReadyChoice::Ignore: return true;
      case NotReadyChoice::Retry: break;
    }
  }
  return true;
}

// Both words are 8 characters ("na Rede " keeps its trailing blank), so either one fully
// overwrites the other on the frame; any letter but "R", blank included, gives "no Local".
std::string location_word(const std::string& LOCIMPR) { return core::trim(LOCIMPR) == "R" ? "na Rede " : "no Local"; }

std::string location_fault(const std::string& LOCIMPR) {
  const std::string letter = core::trim(LOCIMPR);
  return letter == "L" || letter == "R" ? "" : "Digite R de Rede ou L de Local";
}

// Ports 0 to 4 pass, 5 or more gives the message; no lower bound is checked here.
std::string serial_port_fault(int NROCOM) {
  return NROCOM > 4 ? std::string("O maior número de porta serial possível é 4"_cp) : "";
}

// Setting 0 leaves the serial port as it was, so a zero here never clears the other port; a
// nonzero one always does, and the two are never both nonzero through these setters.
void set_parallel_port(print::PrinterSettings& settings, int port) {
  settings.NROLPT = port;
  if (port > 0) settings.NROCOM = 0;
}

void set_serial_port(print::PrinterSettings& settings, int port) {
  settings.NROCOM = port;
  if (port > 0) settings.NROLPT = 0;
}

bool file_name_asked(const print::PrinterSettings& settings) { return settings.NROLPT == 0 && settings.NROCOM == 0; }

std::vector<std::string> month_window_lines(const MonthChoice& months) {
  // Months are padded to two digits: 3 shows as "03", 12 stays "12".
  auto two = [](int n) { return core::pad_left(std::to_string(n), 2, '0'); };
  const std::string bar(std::string_view("│"_cp));
  return {std::string("┌─── Imprimir  ─────┐"_cp),
          bar + " Todos os meses    " + bar,
          bar + std::string(" Somente o Mês "_cp) + two(months.MES_INIC) + "  " + bar,
          bar + " Faixa de meses    " + bar,
          bar + std::string(" do mês "_cp) + two(months.MES_INIC) + " ao " + two(months.MES_FINAL) + "   " + bar,
          std::string("└───────────────────┘"_cp)};
}

HandOver plan_hand_over(int n, const VirtualPrinterOptions& options, const std::string& work_folder,
                        const std::string& client_cpf) {
  HandOver plan;
  const std::string cpf = core::trim(client_cpf);
  // A CPF of blanks counts as none, and a reprint (n = 2) never makes a copy. The folder is joined
  // with no separator, so it must end with "/": "/w/" and " 123 " give "/w/123.TXT".
  if (n == 1 && !cpf.empty() && core::trim(options.MOSCPF) == "S") plan.cpf_copy = work_folder + cpf + ".TXT";
  plan.show = core::trim(options.MOSTEL) == "S";
  plan.choose_queue = core::trim(options.MOSIMP) == "S";
  return plan;
}

// A null setting gives an empty vector. So does a setting of blanks alone, since the file is added
// only after at least one word. "view -n" with "a.pdf" gives {"view", "-n", "a.pdf"}.
std::vector<std::string> viewer_command(const char* configured, const std::string& file) {
  std::vector<std::string> argv;
  if (!configured) return argv;
  std::istringstream words(configured);
  for (std::string word; words >> word;) argv.push_back(word);
  if (!argv.empty()) argv.push_back(file);
  return argv;
}

}  // namespace vormel::shell
