// The letter editor of command 53 on the real program: a letter made, with a field and a
// page layout, saved, found again in the list and opened; names that are not plain names of
// the program folder refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;

const std::string kEditor = "<Alt+S><Up><Right><Down><Down><Down><Enter>";  // 53

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Letters, ALetterIsMadeSavedAndOpenedAgain) {
  Program p = scenario::vormel_in("letters-made");
  auto r = run(p, kEditor + "<Dump editor>"
                  // Novo: a name with a folder in it is refused, then AVISO is taken.
                  "<Alt+A>n../x<Enter><Dump refused><Enter>aviso<Enter>"
                  "Prezado<Alt+E>i02<Enter>,<Enter>seu imposto:<Alt+E>i25<Enter><Dump typed>"
                  // Formata texto: left margin 5, right 3, total 88.
                  "<Alt+E>f5<Enter>3<Enter>88<Enter><Enter><Enter><Enter>"
                  "<Alt+A>s<Dump saved>"
                  // Busca from the top.
                  "<Ctrl+PgUp><Alt+E>bimposto<Enter><Dump found>"
                  "<Alt+A>r<Enter><Dump left>"
                  // Again: Abrir lists the letter; it opens with its text.
                  + kEditor + "<Alt+A>a<Dump list><Enter><Dump opened><Alt+A>r<Enter><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("editor"), "Arquivo: semnome.txt")) << r.screen("editor");
  EXPECT_TRUE(contains(r.screen("editor"), "F10 Menu")) << r.screen("editor");
  EXPECT_TRUE(contains(r.screen("refused"), "Nome de carta inválido")) << r.screen("refused");
  EXPECT_TRUE(contains(r.screen("typed"), "Prezado «Nome» ,")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("typed"), "seu imposto: «Imposto»")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("saved"), "Gravação OK")) << r.screen("saved");
  EXPECT_TRUE(contains(r.screen("found"), "Busca OK.")) << r.screen("found");
  EXPECT_TRUE(contains(r.screen("found"), "Linha: 2     Coluna: 4")) << r.screen("found");
  EXPECT_FALSE(contains(r.screen("left"), "F10 Menu")) << r.screen("left");
  EXPECT_TRUE(contains(r.screen("list"), "AVISO.TXT")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("opened"), "Arquivo: aviso.txt")) << r.screen("opened");
  EXPECT_TRUE(contains(r.screen("opened"), "seu imposto: «Imposto»")) << r.screen("opened");

  // The file: the layout header (left 5, right 3, width 80) and the text in CP850, CR LF.
  const std::string file = read_file(p.cwd / "AVISO.TXT");
  EXPECT_EQ(file, "\xB2\xB3  5  3 8066 0 0\xB3\xB2Prezado \xAENome\xAF ,\r\nseu imposto: \xAEImposto\xAF ");
}

TEST(Letters, LeavingWithChangesAsksToSave) {
  Program p = scenario::vormel_in("letters-leave");
  auto r = run(p, kEditor + "<Alt+A>nnota<Enter>texto<Esc><Enter><Dump ask><Enter><Dump left><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("ask"), "O arquivo nota.txt foi modificado. Gravar?")) << r.screen("ask");
  EXPECT_FALSE(contains(r.screen("left"), "F10 Menu")) << r.screen("left");
  EXPECT_EQ(read_file(p.cwd / "NOTA.TXT"), std::string("\xB2\xB3  0  0 8066 0 0\xB3\xB2texto"));
}

TEST(Letters, ANewLetterDoesNotLoseTheChangesOfTheOpenOne) {
  Program p = scenario::vormel_in("letters-new");
  auto r = run(p, kEditor + "rascunho<Alt+A>noutra<Enter><Dump ask><Enter><Dump new><Alt+A>r<Enter><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("ask"), "O arquivo semnome.txt foi modificado. Gravar?")) << r.screen("ask");
  EXPECT_TRUE(contains(r.screen("new"), "Arquivo: outra.txt")) << r.screen("new");
  EXPECT_FALSE(contains(r.screen("new"), "rascunho")) << r.screen("new");
  EXPECT_EQ(read_file(p.cwd / "SEMNOME.TXT"), "rascunho");  // the default layout: no header
}

}  // namespace

namespace {

TEST(Letters, ALetterPrintsMergedWithTheFirstClient) {
  Program p = scenario::with_client("letters-print");
  p.env["CUPS_SERVER"] = (p.cwd / "sem-servidor.sock").string();  // no print service here
  auto r = run(p, kEditor + "<Alt+A>ncarta<Enter>Cara<Alt+E>i02<Enter>, CPF<Alt+E>i01<Enter>"
                  "<F10><Right><Right><Enter>m<Dump shown><Esc><Dump back><Alt+A>r<Enter>n<Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("shown"), "Texto a ser impresso")) << r.screen("shown");
  EXPECT_TRUE(contains(r.screen("shown"), "Cara ANA , CPF 111.444.777-35")) << r.screen("shown");
  EXPECT_TRUE(contains(r.screen("back"), "F10 Menu")) << r.screen("back");
}

}  // namespace

namespace {

TEST(Letters, TheListScrollsToLettersBeyondTheScreen) {
  Program p = scenario::vormel_in("letters-many");
  for (int n = 1; n <= 25; ++n) {
    const std::string name = (n < 10 ? "c0" : "c") + std::to_string(n) + ".txt";
    std::ofstream(p.cwd / name, std::ios::binary) << "carta " << n;
  }
  std::ofstream(p.cwd / "leia.me") << "x";
  auto r = run(p, kEditor + "<Alt+A>a<End><Dump list><Enter><Dump opened><Alt+A>r<Enter><Esc><Esc>");
  EXPECT_TRUE(contains(r.screen("list"), "C25.TXT")) << r.screen("list");
  EXPECT_FALSE(contains(r.screen("list"), "C01.TXT")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("opened"), "Arquivo: c25.txt")) << r.screen("opened");
  EXPECT_TRUE(contains(r.screen("opened"), "carta 25")) << r.screen("opened");
}

}  // namespace
