// A batch's printer routines on a scripted console: the output opened on its destination,
// the abandon key, the form pause and the month range.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_fixture.h"
#include "core/text.h"
#include "shell/print_run.h"
#include "shell/printer_dialogs.h"

namespace vormel::shell {
namespace {

using core::Key;
using testing::ConsoleFixture;

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct PrintRun : ConsoleFixture {
  // The port override set by a test is removed on teardown so it cannot reach later tests.
  ~PrintRun() override { unsetenv("VORMEL_LPT1"); }
  // A named printer with both port numbers at zero, so its output goes to a file named by base.
  print::PrinterSettings file_printer(const std::string& base) {
    print::PrinterSettings p;
    p.NOMEIMP = "EPSON";
    p.NROLPT = p.NROCOM = 0;
    p.SAIDAPR = base;
    return p;
  }
};

TEST_F(PrintRun, TheVirtualPrinterWritesTheTerminalsOwnFile) {
  print::PrinterSettings p;  // "NAO DOS"
  // Default settings select the virtual printer, whose output goes to the terminal's own file.
  auto output = PREP_IMP(ui, p, folder(), "07");
  ASSERT_TRUE(output);
  output->channel().write_at(1, 2, "X");
  output->finish();
  EXPECT_EQ(output->destination().path, folder() + "TERM07/NAO-DOS.TXT");
  // Writing at row 1, column 2 comes out as one line break and two spaces before the text.
  EXPECT_EQ(read_file(folder() + "TERM07/NAO-DOS.TXT"), "\r\n  X");
  EXPECT_FALSE(std::filesystem::exists(folder() + "NAO-DOS.TXT"));
}

TEST_F(PrintRun, AFileNameThatLeavesTheFolderIsToldAndTheReportFileTaken) {
  backend.type("\n");
  // A name stepping out of the folder is refused with a message, which the Enter typed
  // acknowledges, and output falls back to the report file in the folder.
  auto output = PREP_IMP(ui, file_printer("../X"), folder(), "07");
  ASSERT_TRUE(output);
  EXPECT_TRUE(backend.showed("Nome de arquivo inválido"));
  EXPECT_EQ(output->destination().path, folder() + "RELATOR.TXT");
}

TEST_F(PrintRun, AParallelPortNotReadyAsksUntilAbandoned) {
  const std::string device = folder() + "lp";
  // The variable points parallel port 1 at a path in the test folder; while nothing exists there,
  // the port is not ready.
  setenv("VORMEL_LPT1", device.c_str(), 1);
  print::PrinterSettings p = file_printer("");
  p.NROLPT = 1;
  backend.type("pa");  // "Pronto" while still missing: asked again; then "Abandona"
  EXPECT_FALSE(PREP_IMP(ui, p, folder(), "07"));
  EXPECT_TRUE(backend.showed("Impressora  desligada ou sem papel"));
  EXPECT_TRUE(backend.keys.empty());
  // Ready: the device is written, nothing asked.
  std::ofstream(device).put('\0');
  backend.screens.clear();
  auto output = PREP_IMP(ui, p, folder(), "07");
  ASSERT_TRUE(output);
  EXPECT_FALSE(backend.showed("Impressora  desligada"));
  output->channel().write_at(0, 0, "LPT");
  output->finish();
  EXPECT_EQ(read_file(device), "LPT");
}

TEST_F(PrintRun, EscTypedAheadAsksWhetherToAbandon) {
  bool CAN_IMP = false;
  // With no keys typed ahead, nothing is asked and the run goes on.
  EXPECT_FALSE(PAREIMP(ui, CAN_IMP));  // nothing typed
  EXPECT_FALSE(backend.showed("Abandona a impressão ?"));
  // The x is passed over, Esc raises the question and s answers yes, which returns true and sets
  // CAN_IMP.
  backend.type("x\x1bs");
  EXPECT_TRUE(PAREIMP(ui, CAN_IMP));
  EXPECT_TRUE(CAN_IMP);
  EXPECT_TRUE(backend.showed("Abandona a impressão ?"));
  CAN_IMP = false;
  backend.type("\x1bn");
  EXPECT_FALSE(PAREIMP(ui, CAN_IMP));
  // An answer of n goes on printing, and every typed key is used up.
  EXPECT_TRUE(backend.keys.empty());
}

TEST_F(PrintRun, TheFormPauseEndsWhenNoMoreIsAsked) {
  print::StringSink sink;
  print::PrintChannel channel(sink);
  channel.write_at(2, 5, "AB");
  std::string FEZ_TES = "S";
  backend.type("s");
  // While FEZ_TES is S each call pauses; answering s keeps it S, and answering n sets it to N,
  // after which calls write nothing.
  AJUS_FIN(ui, channel, FEZ_TES);
  EXPECT_EQ(FEZ_TES, "S");
  backend.type("n");
  AJUS_FIN(ui, channel, FEZ_TES);
  EXPECT_EQ(FEZ_TES, "N");
  EXPECT_TRUE(backend.showed("Tecle Sim para mais pausa"));
  const std::string written = sink.text();
  AJUS_FIN(ui, channel, FEZ_TES);  // no pause any more
  EXPECT_EQ(sink.text(), written);
  // The text at row 2, column 5 is followed by one pushed line for each of the two pauses.
  EXPECT_EQ(written, "\r\n\r\n     AB\r \r ");  // the line pushed at each pause
}

TEST_F(PrintRun, TheMonthRangeIsTypedInPlace) {
  MonthChoice months;
  // The chooser's third choice is a range, so Down twice and Enter select it before the first and
  // last months are typed.
  backend.keys = {Key(Key::Down), Key(Key::Down), Key(Key::Enter)};
  backend.type("03\n07\n");
  ASSERT_TRUE(ESCOLHE_MES(ui, months));
  EXPECT_EQ(months.QUEMES, 3);
  EXPECT_EQ(months.MES_INIC, 3);
  EXPECT_EQ(months.MES_FINAL, 7);
  EXPECT_TRUE(backend.showed("Todos os meses"));
  // The chooser starts on the last choice; Esc in it answers false and keeps the range.
  backend.keys = {Key(Key::Esc)};
  EXPECT_FALSE(ESCOLHE_MES(ui, months));
  EXPECT_EQ(months.QUEMES, 3);
  EXPECT_EQ(months.MES_FINAL, 7);
  // One month: the range is that month.
  backend.keys = {Key(Key::Up), Key(Key::Enter)};
  backend.type("11\n");
  ASSERT_TRUE(ESCOLHE_MES(ui, months));
  EXPECT_EQ(months.QUEMES, 2);
  EXPECT_EQ(months.MES_INIC, 11);
  EXPECT_EQ(months.MES_FINAL, 11);
}

TEST_F(PrintRun, TheRuralBookAlsoAsksForTheSummary) {
  MonthChoice months;
  months.QUEMES = 1;
  backend.keys = {Key(Key::Enter)};  // every month
  backend.type("ns");  // no new page a month; the summary
  // With every month chosen, the answers typed are n for no new page each month and s for the
  // summary; the balance question is skipped because the range starts at January.
  ASSERT_TRUE(ESCOLHE_COMO(ui, 2, months));
  EXPECT_EQ(months.AVANCA_PAG, "N");
  EXPECT_EQ(months.CALC_SALD, "N");  // from January: nothing brought forward
  EXPECT_EQ(months.IMPR_RESU, "S");
  EXPECT_FALSE(backend.showed("Calcula e Imprime saldo anterior ?"));
  EXPECT_TRUE(backend.keys.empty());
}

}  // namespace
}  // namespace vormel::shell

namespace vormel::shell {
namespace {

struct HandOverRun : testing::ConsoleFixture {
  // The print service's server is pointed at a socket that does not exist, so it offers no queues
  // and the message about no installed printer appears.
  HandOverRun() { setenv("CUPS_SERVER", (folder() + "sem-servidor.sock").c_str(), 1); }
  ~HandOverRun() override { unsetenv("CUPS_SERVER"); }
  std::string printout(const std::string& bytes) {
    // The printout is always the virtual printer's file in the fixture folder.
    const std::string path = folder() + "NAO-DOS.TXT";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(HandOverRun, OneClientsBatchIsCopiedUnderTheCpfAndLaidOutAsAPdf) {
  VirtualPrinterOptions options;
  options.MOSTEL = "N";
  options.MOSCPF = "S";
  const std::string file = printout("CLIENTE\r\n\x0c\r");
  backend.type("\n");  // the print service has no queue to offer here
  // MOSTEL set to N skips showing the printout, and the one Enter typed acknowledges the empty
  // queue list.
  IMP_TXT(ui, 1, file, print::PrinterSettings{}, options, folder(), "11144477735");
  EXPECT_TRUE(backend.showed("Nenhuma impressora instalada no sistema"));
  // The copy keeps the text, but the page break becomes a space before its CR.
  EXPECT_EQ(read_file(folder() + "11144477735.TXT"), "CLIENTE\r\n \r");
  EXPECT_TRUE(std::filesystem::exists(folder() + "NAO-DOS.PDF"));
  // A copy that cannot be written is told, and nothing is left half made.
  backend.type("\n\n");
  IMP_TXT(ui, 1, file, print::PrinterSettings{}, options, folder() + "sumiu/", "11144477735");
  EXPECT_TRUE(backend.showed("Não foi possível gravar " + folder() + "sumiu/11144477735.TXT"));
  EXPECT_TRUE(backend.keys.empty());
}

TEST_F(HandOverRun, WithoutAViewerTheTextIsShownAndEscLeavesItUnprinted) {
  unsetenv("VORMEL_VIEWER");
  const std::string file = printout("PRIMEIRA\r\n\x0c\rSEGUNDA");
  backend.type("\x1b");
  // With no viewer set, the printout is shown on screen, both pages of it, and Esc leaves before
  // any queue is offered.
  IMP_TXT(ui, 2, file, print::PrinterSettings{}, VirtualPrinterOptions{}, folder());
  EXPECT_TRUE(backend.showed("PRIMEIRA"));
  EXPECT_TRUE(backend.showed("SEGUNDA"));
  EXPECT_FALSE(backend.showed("Nenhuma impressora"));
  // Enter goes on to the queues.
  backend.type("\n\n");
  IMP_TXT(ui, 2, file, print::PrinterSettings{}, VirtualPrinterOptions{}, folder());
  EXPECT_TRUE(backend.showed("Nenhuma impressora instalada no sistema"));
  EXPECT_TRUE(backend.keys.empty());
}

TEST_F(HandOverRun, AnEmptyPrintoutIsNotHandedOver) {
  const std::string file = printout("");
  backend.type("\n");
  // An empty printout is reported, and no PDF is made from it.
  IMP_TXT(ui, 1, file, print::PrinterSettings{}, VirtualPrinterOptions{}, folder(), "");
  EXPECT_TRUE(backend.showed("Nada para imprimir!!"));
  EXPECT_FALSE(std::filesystem::exists(folder() + "NAO-DOS.PDF"));
}

TEST_F(HandOverRun, ABatchOnAnotherPrinterHasNothingToHandOver) {
  print::PrinterSettings epson;
  epson.NOMEIMP = "EPSON";
  // With a named printer the printout went straight to it, so nothing is shown and no PDF is made.
  IMP_TXT(ui, 1, printout("X"), epson, VirtualPrinterOptions{}, folder(), "11144477735");
  EXPECT_TRUE(backend.screens.empty());
  EXPECT_FALSE(std::filesystem::exists(folder() + "NAO-DOS.PDF"));
}

}  // namespace
}  // namespace vormel::shell

namespace vormel::shell {
namespace {

using ProfileList = testing::ConsoleFixture;

TEST_F(ProfileList, TheRowTakenGivesTheProfileAndItsConvertedStrings) {
  // Area 76 is opened, then scanned for the row whose trimmed printer name matches.
  ASSERT_TRUE(db.ABERTURA(76));  // made from the supplied list
  storage::WorkArea& list = db.area(76);
  list.go_top();
  while (!list.eof() && core::trim(list.text("NOMEIMP")) != "HP LASER PCL") list.skip();
  ASSERT_FALSE(list.eof());
  print::TerminalPrinter printer;
  // Taking a row fills the settings and the converted control strings; the laser flag comes from
  // the row too.
  ASSERT_TRUE(take_profile(list, printer));
  EXPECT_EQ(printer.settings.NOMEIMP, "HP LASER PCL");
  EXPECT_TRUE(printer.strings.laser);
  EXPECT_EQ(printer.strings.compressed, "\x1b(s16.67H");
  EXPECT_EQ(printer.strings.expanded_off, "\x1b(s10H");
  // A row without a name is no profile: nothing changes.
  db.select(76);
  ASSERT_TRUE(db.ADD_REC(5));
  list.unlock();
  EXPECT_FALSE(take_profile(list, printer));
  // Refusing a nameless row leaves the printer exactly as the previous row set it.
  EXPECT_EQ(printer.settings.NOMEIMP, "HP LASER PCL");
}

}  // namespace
}  // namespace vormel::shell
