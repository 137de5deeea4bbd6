/*
 * Picks the printout's destination from the printer settings in this order: the virtual printer's
 * file, then a text file when neither port is set, then a network queue, and otherwise a port
 * device.
 */
#include "print/print_destination.h"

#include <cctype>
#include <cstdlib>

#include "core/cp850_literal.h"
#include "core/text.h"

namespace vormel::print {
using namespace core::literals;

bool is_virtual_printer(const PrinterSettings& settings) { return core::trim(settings.NOMEIMP) == "NAO DOS"; }

std::string port_device(std::string_view port) {
  const std::string name(port);
  // An environment setting such as VORMEL_LPT2 overrides the device for that port.
  if (const char* configured = std::getenv(("VORMEL_" + name).c_str()); configured && *configured)
    return configured;
  // The number comes from the digits after the three-letter prefix: "LPT2" gives 2 and the device
  // /dev/lp1. A name of three characters or fewer counts as 1.
  const int number = name.size() > 3 ? std::atoi(name.c_str() + 3) : 1;
  if (name.rfind("COM", 0) == 0) return "/dev/ttyS" + std::to_string(number - 1);
  return "/dev/lp" + std::to_string(number - 1);
}

std::string file_base_fault(std::string_view base) {
  const std::string name = core::trim(base);
  if (name.empty()) return "";
  // A name longer than 8 characters, or one holding any other character, is refused.
  bool fits = name.size() <= 8;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') fits = false;
  if (fits) return "";
  return std::string("Nome de arquivo inválido: use até 8 letras, números, - ou _"_cp);
}

Destination resolve_destination(const PrinterSettings& settings, const std::string& work_folder,
                                std::string* fault) {
  Destination to;
  if (is_virtual_printer(settings)) {
    to.path = work_folder + std::string(kVirtualPrinterFile);
  } else if (settings.NROLPT == 0 && settings.NROCOM == 0) {
    const std::string problem = file_base_fault(settings.SAIDAPR);
    if (fault) *fault = problem;
    const std::string base = core::trim(settings.SAIDAPR);
    // A blank or refused base prints to RELATOR.TXT; a base of "VENDAS" gives the work folder plus
    // "VENDAS.TXT".
    to.path = work_folder + (base.empty() || !problem.empty() ? std::string(kDefaultReportFile) : base + ".TXT");
  } else if (core::trim(settings.LOCIMPR) == "R") {
    to.kind = DestinationKind::Queue;
    to.name = core::trim(settings.NOMEREDE);
    return to;
  } else {
    to.kind = DestinationKind::Port;
    // When both ports are set, the parallel port is used.
    to.name = settings.NROLPT > 0 ? "LPT" + std::to_string(settings.NROLPT) : "COM" + std::to_string(settings.NROCOM);
    to.path = port_device(to.name);
    return to;
  }
  // For both file cases, the name shown is the path itself.
  to.name = to.path;
  return to;
}

}  // namespace vormel::print
