// The terminal's printer chosen from the menu (its profile, its port or file) and the
// reprint of the virtual printer's last file, on the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/raw_dbf.h"
#include "core/text.h"
#include "harness.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::testing::RawTable;
using vormel::testing::read_raw_dbf;

// Each item is reached by keys alone: Alt+S opens the pad, then a digit or arrows and Enter pick
// the entry, so these strings must change with the menu's order or hot keys.
const std::string kProfileItem = "<Alt+S>5<Enter>";       // 45,1
const std::string kPortItem = "<Alt+S>5<Down><Enter>";    // 45,2
// The reprint item is reached by arrow moves from where the pad opens, not by a hot letter, so a
// new item in that pad moves it.
const std::string kReprintItem = "<Alt+S><Up><Right><Down><Down><Enter>";  // 52

// Each scenario gets its own folder by name; CUPS_SERVER points at a socket file that is never
// created there, so any query for print queues finds no server, which the reprint test expects
// when it checks the "no printer installed" message.
Program printer_program(const std::string& name) {
  Program p = scenario::vormel_in(name);
  p.env["CUPS_SERVER"] = (p.cwd / "sem-servidor.sock").string();  // no print service here
  return p;
}

// Stored text is compared with bare names such as "EPSON MATRICIAL", so padding around the field's
// value is stripped first.
std::string trimmed(const RawTable& t, size_t i, const char* field) { return vormel::core::trim(t.field(i, field)); }

// The terminal's row of CONFIMP, read from the file itself.
std::map<std::string, std::string> terminal_record(const Program& p) {
  // The DBF is read straight from disk with the raw reader, after the program ended, so the test
  // sees what was really written and not a copy in memory.
  const RawTable t = read_raw_dbf((p.cwd / "CONFIMP.DBF").string());
  // Only live records whose NRO_TERM is exactly "07", compared untrimmed, count; the first such
  // row wins.
  for (size_t i = 0; i < t.records.size(); ++i)
    if (t.live(i) && t.field(i, "NRO_TERM") == "07")
      return {{"NOMEIMP", trimmed(t, i, "NOMEIMP")}, {"SEQ1", trimmed(t, i, "SEQ1")},
              {"NROLPT", trimmed(t, i, "NROLPT")},   {"NROCOM", trimmed(t, i, "NROCOM")},
              {"SAIDAPR", trimmed(t, i, "SAIDAPR")}, {"LOCIMPR", trimmed(t, i, "LOCIMPR")}};
  // With no row for the terminal the map is empty, and each record.at() in the tests then throws,
  // failing the test instead of comparing against nothing.
  return {};
}

// Binary mode keeps CR and form-feed bytes as they are, which the reprint checks compare byte for
// byte; a missing file reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Printer, TheProfileChosenIsKeptForTheTerminalAndMarkedInTheList) {
  Program p = printer_program("printer-profile");
  // Down then Esc leaves the list with the second row under the cursor, and that is the profile
  // the test then expects to be kept; the pad is reopened only to dump the menu.
  auto r = run(p, kProfileItem + "<Dump list><Down><Esc><Alt+S>5<Dump menu><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("list"), "Selecao da impressora")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "EPSON MATRICIAL")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "Posicione na impressora e saia com ESC")) << r.screen("list");
  // The menu's printer item names the profile now, and the port item is there.
  EXPECT_TRUE(contains(r.screen("menu"), "EPSON MATRICIAL")) << r.screen("menu");
  EXPECT_TRUE(contains(r.screen("menu"), "Porta de saida")) << r.screen("menu");

  const auto record = terminal_record(p);
  EXPECT_EQ(record.at("NOMEIMP"), "EPSON MATRICIAL");
  // The chosen profile's SEQ1 is copied into the terminal's row together with its name.
  EXPECT_EQ(record.at("SEQ1"), "<015>");
  const RawTable list = read_raw_dbf((p.cwd / "PRINTS.DBF").string());
  // The profile list holds three rows here; exactly the one whose name was chosen carries CONFIM
  // "S", each other "N".
  ASSERT_EQ(list.records.size(), 3u);
  for (size_t i = 0; i < list.records.size(); ++i)
    EXPECT_EQ(list.field(i, "CONFIM"), trimmed(list, i, "NOMEIMP") == "EPSON MATRICIAL" ? "S" : "N") << i;
}

TEST(Printer, ThePortDialogRefusesASerialPortAbove4AndAFileNameWithAFolder) {
  Program p = printer_program("printer-port");
  // The dialog is filled in order: 0 for the first port, then 5 for the serial port (refused, in
  // the "serial" dump), then "../X" as a file name (refused, in the "file" dump), and finally
  // CLIENTE typed from Home before Esc leaves.
  auto r = run(p, kProfileItem + "<Down><Esc>" + kPortItem + "<Dump dialog><Enter>0<Enter>5<Enter><Dump serial><Enter>"
                  "<Backspace><Enter>../X<Enter><Dump file><Enter><Home>CLIENTE <Enter><Dump back><Esc><Dump left>");
  EXPECT_TRUE(contains(r.screen("dialog"), "Seleção da porta da impressora")) << r.screen("dialog");
  EXPECT_TRUE(contains(r.screen("dialog"), "Nome do Arquivo")) << r.screen("dialog");
  EXPECT_TRUE(contains(r.screen("serial"), "O maior número de porta serial possível é 4")) << r.screen("serial");
  EXPECT_TRUE(contains(r.screen("file"), "Nome de arquivo inválido")) << r.screen("file");
  EXPECT_FALSE(contains(r.screen("left"), "Seleção da porta")) << r.screen("left");
  const auto record = terminal_record(p);
  // The refused 5 leaves NROCOM at 0, and CLIENTE is stored without the space typed after it.
  EXPECT_EQ(record.at("NROLPT"), "0");
  EXPECT_EQ(record.at("NROCOM"), "0");
  EXPECT_EQ(record.at("SAIDAPR"), "CLIENTE");
  EXPECT_EQ(record.at("LOCIMPR"), "L");
}

TEST(Printer, TheReprintWithoutAFileSaysHowToMakeOne) {
  Program p = printer_program("reprint-missing");
  // No TERM07 folder or file exists in this program folder, so the reprint only tells how to make
  // one.
  auto r = run(p, kReprintItem + "<Dump told><Enter>");
  EXPECT_TRUE(contains(r.screen("told"), "Gere antes o arquivo NAO DOS usando no item acima")) << r.screen("told");
}

TEST(Printer, TheReprintShowsTheTerminalsLastFileInTheViewer) {
  Program p = printer_program("reprint");
  // The terminal's last file is looked for in a TERM07 folder named after terminal 07.
  std::filesystem::create_directories(p.cwd / "TERM07");
  // The batch's printout ends with a new sheet, which is not printed.
  { std::ofstream(p.cwd / "TERM07" / "NAO-DOS.TXT", std::ios::binary) << "LINHA UM\r\nLINHA DOIS\x0c\r"; }
  const auto viewer = p.cwd / "visor.sh";
  const auto seen = p.cwd / "visto.txt";
  { std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << seen.string() << "'\n"; }
  // owner_all makes the script executable; without it the program could not start it as the
  // viewer.
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  p.env["VORMEL_VIEWER"] = viewer.string();
  auto r = run(p, kReprintItem + "<Dump after><Enter>");
  const auto pdf = p.cwd / "TERM07" / "NAO-DOS.PDF";
  // Exactly one argument is expected: the PDF made beside the text file.
  EXPECT_EQ(read_file(seen), pdf.string() + "\n");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  // The form feed is replaced in place by a space and every other byte is left as it was.
  EXPECT_EQ(read_file(p.cwd / "TERM07" / "NAO-DOS.TXT"), "LINHA UM\r\nLINHA DOIS \r");
  // Then the queues are offered, and the print service has none here.
  EXPECT_TRUE(contains(r.screen("after"), "Nenhuma impressora instalada no sistema")) << r.screen("after");
}

}  // namespace
