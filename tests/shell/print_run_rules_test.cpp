// The decisions of the printer's dialogs and a batch's routines.
#include "shell/print_run_rules.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "shell/print_run.h"
#include "shell/printout_view.h"

namespace vormel::shell {
namespace {

using print::Destination;
using print::DestinationKind;

// Only a parallel port or a queue is ever checked for readiness; a file or a serial port is used
// without a check.
TEST(PrintRunRules, OnlyAParallelPortOrAQueueIsAskedWhetherItIsReady) {
  struct Case {
    Destination to;
    ReadinessCheck check;
  } cases[] = {
      {{DestinationKind::File, "/w/RELATOR.TXT", "/w/RELATOR.TXT"}, ReadinessCheck::None},
      {{DestinationKind::Port, "LPT2", "/dev/lp1"}, ReadinessCheck::ParallelPort},
      {{DestinationKind::Port, "COM1", "/dev/ttyS0"}, ReadinessCheck::None},
      {{DestinationKind::Queue, "escritorio", ""}, ReadinessCheck::Queue},
  };
  for (const auto& c : cases) EXPECT_EQ(readiness_check(c.to), c.check) << c.to.name;
}

// wait_until_ready checks first and asks only after a failed check. Retry checks again, Abandon
// gives false, and Ignore gives true without another check. Since .at() throws past the scripted
// answers, any extra check or question would fail the case.
TEST(PrintRunRules, TheNotReadyQuestionComesBackUntilReadyAbandonedOrIgnored) {
  struct Case {
    std::vector<bool> ready;               // the answers of the check, in turn
    std::vector<NotReadyChoice> choices;   // the user's, in turn
    bool result;
    size_t asked;
  } cases[] = {
      {{true}, {}, true, 0},
      {{false, false, true}, {NotReadyChoice::Retry, NotReadyChoice::Retry}, true, 2},
      {{false, false}, {NotReadyChoice::Retry, NotReadyChoice::Abandon}, false, 2},
      {{false}, {NotReadyChoice::Ignore}, true, 1},
  };
  for (const auto& c : cases) {
    size_t checked = 0, asked = 0;
    const bool result = wait_until_ready([&] { return c.ready.at(checked++); }, [&] { return c.choices.at(asked++); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(PrintRunRules, APortTypedInClearsTheOtherKind) {
  print::PrinterSettings p;
  // Setting one kind of port clears the other, and setting zero leaves the other alone.
  p.NROLPT = 1;
  set_serial_port(p, 2);
  EXPECT_EQ(p.NROLPT, 0);
  EXPECT_EQ(p.NROCOM, 2);
  // A file name is asked for only when neither a parallel nor a serial port is set.
  EXPECT_FALSE(file_name_asked(p));
  set_parallel_port(p, 3);
  EXPECT_EQ(p.NROLPT, 3);
  EXPECT_EQ(p.NROCOM, 0);
  set_serial_port(p, 0);  // no port typed: the parallel one stays
  EXPECT_EQ(p.NROLPT, 3);
  set_parallel_port(p, 0);
  EXPECT_TRUE(file_name_asked(p));
}

TEST(PrintRunRules, LocationAndSerialPortAreChecked) {
  EXPECT_EQ(location_fault("L"), "");
  EXPECT_EQ(location_fault("R"), "");
  // Only uppercase R or L is accepted; lowercase and empty input give the same message.
  for (const char* bad : {"", "X", "l"}) EXPECT_EQ(location_fault(bad), "Digite R de Rede ou L de Local") << bad;
  EXPECT_EQ(location_word("R"), "na Rede ");
  // Both words are the same length, so text that follows them stays aligned.
  EXPECT_EQ(location_word("L"), "no Local");
  EXPECT_EQ(serial_port_fault(4), "");
  // Serial ports above 4 are refused; the message is in CP850, hence the conversion.
  EXPECT_EQ(core::cp850::to_utf8(serial_port_fault(5)), "O maior número de porta serial possível é 4");
}

TEST(PrintRunRules, TheMonthWindowShowsTheRangeInTwoDigits) {
  MonthChoice months;
  months.MES_INIC = 3;
  months.MES_FINAL = 11;
  const auto lines = month_window_lines(months);
  ASSERT_EQ(lines.size(), 6u);
  // The width is checked in CP850 bytes before conversion, so every box character counts as one
  // column.
  for (const auto& line : lines) EXPECT_EQ(line.size(), 21u) << core::cp850::to_utf8(line);
  EXPECT_EQ(core::cp850::to_utf8(lines[0]), "┌─── Imprimir  ─────┐");
  EXPECT_EQ(core::cp850::to_utf8(lines[2]), "│ Somente o Mês 03  │");
  // The months are zero-padded to two digits, so 3 shows as 03.
  EXPECT_EQ(core::cp850::to_utf8(lines[4]), "│ do mês 03 ao 11   │");
}

TEST(PrintRunRules, OnlyOneClientsBatchKeepsACopyUnderTheCpf) {
  struct Case {
    int n;
    std::string options_cpf, client;
    std::string copy;
  } cases[] = {
      {1, "S", "11144477735", "/w/11144477735.TXT"},
      {1, "S", "", ""},  // several clients
      {2, "S", "11144477735", ""},  // a reprint
      {1, "N", "11144477735", ""},
  };
  for (const auto& c : cases) {
    VirtualPrinterOptions o;
    o.MOSCPF = c.options_cpf;
    EXPECT_EQ(plan_hand_over(c.n, o, "/w/", c.client).cpf_copy, c.copy) << c.n << c.options_cpf << c.client;
  }
  VirtualPrinterOptions o;
  o.MOSTEL = "N";
  o.MOSIMP = "S";
  const HandOver plan = plan_hand_over(1, o, "/w/", "");
  // MOSTEL set to N turns off showing the printout, and MOSIMP set to S asks for a queue to be
  // chosen.
  EXPECT_FALSE(plan.show);
  EXPECT_TRUE(plan.choose_queue);
}

TEST(PrintRunRules, TheViewerIsAnArgumentVectorWithTheFileLast) {
  // A missing or blank viewer setting gives an empty command, meaning no viewer is run.
  EXPECT_TRUE(viewer_command(nullptr, "/w/a b.PDF").empty());
  EXPECT_TRUE(viewer_command("  ", "/w/a b.PDF").empty());
  EXPECT_EQ(viewer_command("evince", "/w/a b.PDF"), (std::vector<std::string>{"evince", "/w/a b.PDF"}));
  // The setting is split on runs of blanks and the file is added as one last argument, so spaces
  // and shell syntax in its name stay literal.
  EXPECT_EQ(viewer_command(" xdg-open  --x ", "/w/$(rm).PDF"),
            (std::vector<std::string>{"xdg-open", "--x", "/w/$(rm).PDF"}));
}

TEST(PrintRunRules, EveryTerminalHasItsOwnVirtualPrinterFile) {
  // The file sits in a TERM folder named after the terminal, inside the work folder.
  EXPECT_EQ(nao_dos_file("/w/", "07"), "/w/TERM07/NAO-DOS.TXT");
  EXPECT_NE(nao_dos_file("/w/", "07"), nao_dos_file("/w/", "08"));
}

TEST(PrintRunRules, TheScreenViewShowsThePagesApart) {
  // CR LF ends a line; the page break (form feed then CR) becomes a separator line of 80 copies of
  // one byte between the pages.
  const auto lines = printout_view_lines("AB\r\nC\x0c\rD");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "AB");
  EXPECT_EQ(lines[1], "C");
  EXPECT_EQ(lines[2], std::string(80, '\xC4'));
  EXPECT_EQ(lines[3], "D");
}

}  // namespace
}  // namespace vormel::shell
