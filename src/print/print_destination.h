// Where a printout goes (`PREP_IMP`'s choice), from the terminal's printer settings: the
// virtual printer's file, a text file of the work folder, a queue of the print service, or a
// port's device.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vormel::print {

// The terminal's printer record as the printouts read it (`CONFIMP`).
struct PrinterSettings {
  std::string NOMEIMP = "NAO DOS";  // profile name; "NAO DOS" is the virtual printer
  std::string LOCIMPR = "L";        // "L" local, "R" network (a queue of the print service)
  int NROLPT = 1;                   // parallel port 1..9, 0 none
  int NROCOM = 0;                   // serial port 1..4, 0 none
  std::string SAIDAPR;              // base name of the text file when both ports are 0
  std::string NOMEREDE;             // the queue's name
};

bool is_virtual_printer(const PrinterSettings& settings);

enum class DestinationKind { File, Queue, Port };

struct Destination {
  DestinationKind kind = DestinationKind::File;
  std::string name;  // what the program shows and keeps in ARQ_IMP: a path, a queue, "LPT1"
  std::string path;  // the file or device written (for a queue: empty)
};

// The device files that stand for the ports, `VORMEL_LPTn` and `VORMEL_COMn` in the
// environment, else the system's first devices (/dev/lp0 for LPT1, /dev/ttyS0 for COM1).
std::string port_device(std::string_view port);

// The message of a base name that cannot name a file of the work folder ("" when it can):
// up to 8 letters, digits, "-" or "_", so no name ever leaves the folder or names a device.
std::string file_base_fault(std::string_view base);

// `work_folder` ends with "/". A bad SAIDAPR prints to "RELATOR.TXT" (the name a blank one
// gives), and `fault` receives why, for the caller to show.
Destination resolve_destination(const PrinterSettings& settings, const std::string& work_folder,
                                std::string* fault = nullptr);

inline constexpr std::string_view kVirtualPrinterFile = "NAO-DOS.TXT";
inline constexpr std::string_view kDefaultReportFile = "RELATOR.TXT";

}  // namespace vormel::print
