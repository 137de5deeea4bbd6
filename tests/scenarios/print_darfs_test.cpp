// Command 51 printing the DARFs of every client of the folder on pre-printed forms, on the
// real program: the questions of the run and what reached the virtual printer's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

Decimal D(const char* text) { return *Decimal::parse(text); }

// Three clients in the program's own folder: one owes 2,031.42 in three quotas, one owes as
// much on automatic debit, one is owed a refund.
Program darf_program(const std::string& name) {
  Program p = scenario::vormel_in(name);
  p.env["CUPS_SERVER"] = (p.cwd / "sem-servidor.sock").string();  // no print service here
  // The virtual printer's file goes to a viewer that only notes it was shown.
  const auto viewer = p.cwd / "visor.sh";
  { std::ofstream(viewer) << "#!/bin/sh\nexit 0\n"; }
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  p.env["VORMEL_VIEWER"] = viewer.string();
  vormel::storage::QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  vormel::storage::Database db(reporter, {folder, folder, "99"});
  for (int n : {9, 2}) EXPECT_TRUE(db.ABERTURA(n, true));
  struct Client {
    const char* cpf;
    const char* name;
    const char* debit;
    const char* income;
    const char* withheld;
  };
  for (const Client& c : {Client{"11144477735", "ANA DEVEDORA", "N", "60000", "1234.56"},
                          Client{"52998224725", "BIA DEBITO", "S", "60000", "1234.56"},
                          Client{"00000000191", "CAIO RESTITUI", "N", "30000", "500"}}) {
    db.select(9);
    EXPECT_TRUE(db.ADD_REC(1, {{"CPF", std::string(c.cpf)}, {"NOMECONTR", std::string(c.name)},
                               {"USAPADRAO", std::string("S")}, {"DEBITAUT", std::string(c.debit)}, {"QTD_QUOTA", D("3")}}));
    db.area(9).unlock();
    db.select(2);
    EXPECT_TRUE(db.ADD_REC(1, {{"CPF", std::string(c.cpf)}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
                               {"I1_3", std::string("11222333000181")}, {"I1_4", D(c.income)}, {"I1_5", D(c.withheld)}}));
    db.area(2).unlock();
  }
  return p;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// "Darfes" on "Darf pré-impresso" for "Todos", then command 51.
const std::string kSelectDarfsForAll =
    "<Alt+S>1d<Alt+S>2<Down><Down><Down><Down><Down><Enter><Alt+S>4<Down><Down><Enter>";
const std::string kPrintSelected = "<Alt+S><Up><Right><Enter>";

TEST(PrintDarfs, EveryClientOfTheFolderOnPrePrintedFormsLowerByTheOffsetAsked) {
  Program p = darf_program("print-darfs");
  auto r = run(p, kSelectDarfsForAll + "<Alt+S>m<Dump selection><Enter>" + kPrintSelected +
                      "<Dump order><Enter><Dump offset>4<Dump typed><Enter><Wait 500><Dump after><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("selection"), "Darf pré-impresso")) << r.screen("selection");
  EXPECT_TRUE(contains(r.screen("order"), "Informe a ordem de impressao")) << r.screen("order");
  EXPECT_TRUE(contains(r.screen("offset"), "Informe deslocamento vertical:")) << r.screen("offset");
  const std::string text = read_file(p.cwd / "TERM07" / "NAO-DOS.TXT");
  ASSERT_FALSE(text.empty()) << r.screen("after");
  // Three quotas of the one who owes, in two copies each, a sheet a quota; nothing of the
  // others.
  EXPECT_EQ(count(text, "111.444.777-35"), 6) << text;
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(count(text, "Pagto. da quota " + std::to_string(n) + " de 3 do IRPF/2016"), 2);
  for (const char* other : {"BIA DEBITO", "529.982.247-25", "CAIO RESTITUI", "000.000.001-91"})
    EXPECT_FALSE(contains(text, other)) << other;
  EXPECT_FALSE(contains(text, "MINISTERIO DA FAZENDA"));  // the form is printed already
  // The first form starts 4 + 7 lines down the sheet: its period on the line after.
  std::vector<std::string> lines;
  std::istringstream in(text.substr(0, text.find('\x0c')));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 12u);
  for (int n = 0; n < 12; ++n) EXPECT_EQ(lines[size_t(n)].find("/"), std::string::npos) << n << lines[size_t(n)];
  EXPECT_TRUE(contains(lines[12], "31/12/2015")) << lines[12];
}

TEST(PrintDarfs, PrePrintedFormsInAPrinterPauseForThePaperUntilTheOperatorSaysNo) {
  Program p = darf_program("print-darfs-pause");
  const auto device = p.cwd / "lp";
  { std::ofstream(device).put(' '); }  // a parallel port that is ready
  p.env["VORMEL_LPT1"] = device.string();
  // A matrix printer on the first parallel port; the offset left at 0.
  auto r = run(p, "<Alt+S>5<Enter><Down><Esc>" + kSelectDarfsForAll + kPrintSelected +
                      "<Enter><Enter><Wait 300><Dump first>s<Wait 300><Dump second>n<Wait 500><Dump after><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("first"), "Pausa p/ um ajuste fino.")) << r.screen("first");
  EXPECT_TRUE(contains(r.screen("second"), "Tecle Sim para mais pausa")) << r.screen("second");
  EXPECT_FALSE(contains(r.screen("after"), "Pausa p/ um ajuste fino.")) << r.screen("after");
  // Every form printed all the same, pauses or not.
  const std::string printed = read_file(device);
  EXPECT_EQ(count(printed, "111.444.777-35"), 6) << printed;
}

TEST(PrintDarfs, OneClientChosenInTheChooserOnLooseSheets) {
  Program p = darf_program("print-darfs-one");
  // "Darfes" on the loose sheet, for one client (the selection's first choices).
  auto r = run(p, "<Alt+S>1d" + kPrintSelected + "<Dump chooser>11144477735<Enter><Wait 500><Dump after><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("chooser"), "C P F")) << r.screen("chooser");
  const std::string text = read_file(p.cwd / "TERM07" / "NAO-DOS.TXT");
  EXPECT_EQ(count(text, "|    MINISTERIO DA FAZENDA          |02-Periodo de apuracao|"), 6) << r.screen("after");
  EXPECT_EQ(count(text, "ANA DEVEDORA"), 6);
  EXPECT_FALSE(contains(text, "BIA DEBITO"));
}

}  // namespace
