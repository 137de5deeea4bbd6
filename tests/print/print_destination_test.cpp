/*
 * Tests how resolve_destination turns a terminal's printer settings into a file, a queue or a
 * port, and how port_device maps port names to devices. The virtual printer always writes to its
 * own text file in the folder. With no port, SAIDAPR names the file, and a blank name becomes
 * RELATOR. A name with a slash or ".." falls back to RELATOR.TXT and reports a fault. Place "R"
 * sends to the queue named by NOMEREDE with its trailing blanks trimmed.
 */
#include "print/print_destination.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace vormel::print {
namespace {

TEST(PrintDestination, FollowsTheTerminalsSettings) {
  struct Case {
    const char* name;
    PrinterSettings settings;
    DestinationKind kind;
    std::string where;
    bool faulty;
  };
  auto with = [](std::string profile, int lpt, int com, std::string file, std::string place = "L") {
    PrinterSettings s;
    s.NOMEIMP = profile;
    s.NROLPT = lpt;
    s.NROCOM = com;
    s.SAIDAPR = file;
    s.LOCIMPR = place;
    // The trailing blanks show that the queue name is trimmed.
    s.NOMEREDE = "escritorio   ";
    return s;
  };
  const Case cases[] = {
      {"the virtual printer, whatever its ports", with("NAO DOS        ", 1, 0, ""), DestinationKind::File,
       "/pasta/NAO-DOS.TXT", false},
      {"no port and no name", with("EPSON", 0, 0, "        "), DestinationKind::File, "/pasta/RELATOR.TXT", false},
      {"no port and a name", with("EPSON", 0, 0, "CLIENTE "), DestinationKind::File, "/pasta/CLIENTE.TXT", false},
      {"a name that leaves the folder", with("EPSON", 0, 0, "../x"), DestinationKind::File, "/pasta/RELATOR.TXT",
       true},
      {"a name with a slash", with("EPSON", 0, 0, "/dev/lp"), DestinationKind::File, "/pasta/RELATOR.TXT", true},
      {"a network printer is a queue", with("EPSON", 1, 0, "", "R"), DestinationKind::Queue, "escritorio", false},
      {"a parallel port", with("EPSON", 2, 0, ""), DestinationKind::Port, "LPT2", false},
      {"a serial port", with("EPSON", 0, 3, ""), DestinationKind::Port, "COM3", false},
  };
  for (const Case& test : cases) {
    std::string fault;
    const Destination to = resolve_destination(test.settings, "/pasta/", &fault);
    EXPECT_EQ(to.kind, test.kind) << test.name;
    // File destinations are compared by path, the others by name.
    EXPECT_EQ(to.kind == DestinationKind::File ? to.path : to.name, test.where) << test.name;
    EXPECT_EQ(!fault.empty(), test.faulty) << test.name;
  }
}

TEST(PrintDestination, PortsMapToConfigurableDevices) {
  // Unset first, so a value from the caller's environment cannot change the default mapping; the
  // final unset restores it for later tests.
  unsetenv("VORMEL_LPT2");
  EXPECT_EQ(port_device("LPT2"), "/dev/lp1");
  EXPECT_EQ(port_device("COM1"), "/dev/ttyS0");
  setenv("VORMEL_LPT2", "/dev/usb/lp0", 1);
  EXPECT_EQ(port_device("LPT2"), "/dev/usb/lp0");
  unsetenv("VORMEL_LPT2");
}

}  // namespace
}  // namespace vormel::print
