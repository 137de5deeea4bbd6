// Command 51 on the real program: whom it prints (one client from the chooser, the marked
// ones, all of the folder in either order, a saved group), the copies, the page questions
// and the abandon key, read back from the terminal's virtual-printer file and its PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cp850.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using scenario::contains;
using scenario::FolderTables;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

// CPF order puts BRUNO (000…) first, ANA (111…) second and CARLA (529…) last; the sheet orders and
// marks expected below follow from this.
const std::string kAna = "11144477735";
const std::string kBruno = "00000000191";
const std::string kCarla = "52998224725";
// The menu keys that reach command 51; kCopies reaches command 47, and kLeave ends a run.
const std::string kPrint = "<Alt+S><Up><Right><Enter>";  // 51
const std::string kCopies = "<Alt+S><Down><Down><Down><Down><Down><Down><Enter>";  // 47
const std::string kLeave = "<Alt+T><Enter>";

// Reads the file byte for byte, so the CR LF line ends of a group file compare exactly.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Overlapping matches count, because the next search starts one byte after the last match: "aa" in
// "aaa" gives 2.
int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The clients whose sheets the printout holds, in order, one entry a sheet.
std::vector<std::string> sheet_owners(const std::string& bytes) {
  std::vector<std::string> owners;
  for (auto at = bytes.find("Nome: "); at != std::string::npos; at = bytes.find("Nome: ", at + 1)) {
    const auto end = bytes.find_first_of("\r\n", at);
    owners.push_back(vormel::core::trim(bytes.substr(at + 6, end - at - 6)));
  }
  return owners;
}

// A program with three clients, each with an employer of its own, and the terminal's
// settings made; the viewer records the files it was given.
struct Office {
  // The print service is pointed at a socket that does not exist. The viewer script appends each
  // argument it gets as one line of seen(), so that file lists every file shown, in order.
  explicit Office(const std::string& name) : p(scenario::vormel_in(name)) {
    p.env["CUPS_SERVER"] = (p.cwd / "sem-servidor.sock").string();
    const auto viewer = p.cwd / "visor.sh";
    std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" << seen().string() << "'\n";
    fs::permissions(viewer, fs::perms::owner_all);
    p.env["VORMEL_VIEWER"] = viewer.string();
    // A first run that only leaves the program must end with status 0 before the tables below are
    // filled.
    EXPECT_EQ(run(p, kLeave).status, 0);
    FolderTables t(p);
    // Each client gets a row in table 9 and one employer row in table 2 with an income of 60000,
    // named "EMPRESA DE" plus the client's name.
    for (int n : {2, 6, 9}) EXPECT_TRUE(t.db.ABERTURA(n));
    const std::pair<std::string, std::string> clients[] = {
        {kAna, "ANA PRIMEIRA"}, {kBruno, "BRUNO SEGUNDO"}, {kCarla, "CARLA TERCEIRA"}};
    for (const auto& [cpf, name] : clients) {
      t.db.select(9);
      EXPECT_TRUE(t.db.ADD_REC(1, {{"CPF", cpf},
                                   {"NOMECONTR", name},
                                   {"ESTATUS", Decimal(2)},
                                   {"USAPADRAO", std::string("S")},
                                   {"EBRASIL", std::string("S")}}));
      t.db.area(9).unlock();
      t.db.select(2);
      EXPECT_TRUE(t.db.ADD_REC(1, {{"CPF", cpf},
                                   {"I1_1", std::string("J")},
                                   {"I1_11", std::string("S")},
                                   {"I1_2", "EMPRESA DE " + name},
                                   {"I1_3", std::string("11222333000181")},
                                   {"I1_4", Decimal(60000)}}));
      t.db.area(2).unlock();
    }
  }
  // The terminal's print selection, as the menu keeps it.
  void select(int QUECON, int QUEPAG) {
    FolderTables t(p, "07");
    ASSERT_TRUE(t.db.ABERTURA(42));
    // The seek finds terminal 07's row; the area must then be selected, because REC_LOCK acts on
    // the selected area.
    ASSERT_TRUE(t.db.area(42).seek(std::string("07"), vormel::storage::Seek::Exact));
    t.db.select(42);
    ASSERT_TRUE(t.db.REC_LOCK());
    t.db.area(42).set("QUEIMP", Decimal(1));
    t.db.area(42).set("QUECON", Decimal(QUECON));
    t.db.area(42).set("QUEPAG", Decimal(QUEPAG));
    t.db.area(42).unlock();
  }
  // The code goes in I6_3 and is what the payment range test filters on.
  void add_payment(const std::string& cpf, int code, const std::string& name) {
    FolderTables t(p);
    ASSERT_TRUE(t.db.ABERTURA(6));
    t.db.select(6);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", cpf},
                                 {"I6_3", Decimal(code)},
                                 {"I6_1", name},
                                 {"I6_2", std::string("11.222.333/0001-81")},
                                 {"I6_4", Decimal(100)}}));
    t.db.area(6).unlock();
  }
  // The line number fills both I7_0 and I7_1; the code in I7_5 is what the asset range test
  // filters on.
  void add_asset(const std::string& cpf, int line, int code, const std::string& text) {
    FolderTables t(p);
    ASSERT_TRUE(t.db.ABERTURA(4));
    t.db.select(4);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", cpf},
                                 {"I7_0", Decimal(line)},
                                 {"I7_1", Decimal(line)},
                                 {"I7_5", Decimal(code)},
                                 {"I7_2", text},
                                 {"I7_8", std::string("105")},
                                 {"I7_3", Decimal(1000)},
                                 {"I7_4", Decimal(1000)}}));
    t.db.area(4).unlock();
  }
  // Walks table 9 in order 1, which is CPF order, and gives one character per client: "S" if IMPRE
  // is "S", "-" otherwise. With ANA and CARLA marked this is "-SS".
  std::string marks() {
    FolderTables t(p);
    EXPECT_TRUE(t.db.ABERTURA(9));
    std::string out;
    t.db.area(9).set_order(1);
    for (t.db.area(9).go_top(); !t.db.area(9).eof(); t.db.area(9).skip())
      out += t.db.area(9).text("IMPRE") == "S" ? "S" : "-";
    return out;
  }
  fs::path seen() const { return p.cwd / "visto.txt"; }
  fs::path text() const { return p.cwd / "TERM07" / "NAO-DOS.TXT"; }
  fs::path pdf() const { return p.cwd / "TERM07" / "NAO-DOS.PDF"; }
  // pdftotext with -layout writes the text of the PDF to standard output. The run must end with
  // status 0.
  std::string pdf_text() const {
    std::string out;
    EXPECT_EQ(scenario::run_command({"pdftotext", "-layout", pdf().string(), "-"}, &out), 0);
    return out;
  }
  Program p;
};

TEST(PrintSelected, OneClientChosenInTheChooser) {
  Office o("ps-one");
  o.select(1, 5);
  auto r = run(o.p, kPrint + "<Dump chooser>" + kCarla + "<Enter><Wait 1><Dump printed><Enter>" + kLeave);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("chooser"), "ESC Sai - Ordenado por (F1=Nome F2=CPF F3=Status)")) << r.screen("chooser");
  const std::string text = read(o.text());
  EXPECT_EQ(sheet_owners(text), std::vector<std::string>{"CARLA TERCEIRA"});
  EXPECT_TRUE(contains(text, "EMPRESA DE CARLA TERCEIRA"));
  EXPECT_FALSE(contains(text, "EMPRESA DE ANA"));
  // The PDF was laid out and shown; the print service has no queue here.
  EXPECT_EQ(read(o.seen()), o.pdf().string() + "\n");
  EXPECT_TRUE(contains(o.pdf_text(), "529.982.247-25")) << o.pdf_text();
  EXPECT_TRUE(contains(r.screen("printed"), "Nenhuma impressora instalada no sistema")) << r.screen("printed");
}

TEST(PrintSelected, EveryClientInTheOrderAsked) {
  Office o("ps-all");
  o.select(3, 5);
  // "C" answers the order question with CPF, so BRUNO's sheet comes first.
  auto by_cpf = run(o.p, kPrint + "<Dump order>C<Wait 1><Dump printed><Enter>" + kLeave);
  EXPECT_TRUE(contains(by_cpf.screen("order"), "Informe a ordem de impressao")) << by_cpf.screen("order");
  EXPECT_TRUE(contains(by_cpf.screen("order"), "1 - Ordenado pelo CPF")) << by_cpf.screen("order");
  EXPECT_TRUE(contains(by_cpf.screen("order"), "2 - Ordenado pelo Nome")) << by_cpf.screen("order");
  EXPECT_EQ(sheet_owners(read(o.text())),
            (std::vector<std::string>{"BRUNO SEGUNDO", "ANA PRIMEIRA", "CARLA TERCEIRA"}));
  const std::string pdf = o.pdf_text();
  EXPECT_LT(pdf.find("BRUNO SEGUNDO"), pdf.find("ANA PRIMEIRA")) << pdf;
  // The second run rewrites the same virtual-printer file, so only the name-ordered sheets are
  // read back.
  auto by_name = run(o.p, kPrint + "N<Wait 1><Enter>" + kLeave);
  EXPECT_EQ(sheet_owners(read(o.text())),
            (std::vector<std::string>{"ANA PRIMEIRA", "BRUNO SEGUNDO", "CARLA TERCEIRA"}));
}

TEST(PrintSelected, EveryFolderOfTheListInTheOrderAsked) {
  Office o("ps-folders");
  o.select(4, 5);
  // A second folder of the list, with DAVI.
  const fs::path other = o.p.cwd / "outra";
  // The second folder is its own database, with table 9 only. It is listed for terminal 07 through
  // a row of table 50 with SELEC "S" and the folder path, ending in a slash, in DIRETOR.
  fs::create_directories(other);
  {
    vormel::storage::QuietReporter reporter;
    vormel::storage::Database db(reporter, {other.string() + "/", other.string() + "/", "99"});
    ASSERT_TRUE(db.ABERTURA(9));
    db.select(9);
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("39053344705")},
                               {"NOMECONTR", std::string("DAVI QUARTO")},
                               {"USAPADRAO", std::string("S")},
                               {"EBRASIL", std::string("S")}}));
    db.area(9).unlock();
    FolderTables t(o.p, "07");
    ASSERT_TRUE(t.db.ABERTURA(50));
    t.db.select(50);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"SELEC", std::string("S")}, {"DIRETOR", other.string() + "/"}}));
    t.db.area(50).unlock();
  }
  auto r = run(o.p, kPrint + "<Dump order>N<Wait 1><Enter>" + kLeave);
  EXPECT_TRUE(contains(r.screen("order"), "Informe a ordem de impressao")) << r.screen("order");
  // In name order across both folders, DAVI of the second folder comes last.
  EXPECT_EQ(sheet_owners(read(o.text())),
            (std::vector<std::string>{"ANA PRIMEIRA", "BRUNO SEGUNDO", "CARLA TERCEIRA", "DAVI QUARTO"}));
}

TEST(PrintSelected, OnlyTheClientsMarkedInTheList) {
  Office o("ps-marked");
  o.select(2, 5);
  // The list in name order: ANA, BRUNO, CARLA; ANA and CARLA marked.
  auto r = run(o.p, kPrint + "<Dump list><End>S<Enter><Down><Down>S<Enter><Dump marked><Esc><Wait 1><Dump printed><Enter>" + kLeave);
  EXPECT_TRUE(contains(r.screen("list"), "Impressao de varios contribuintes")) << r.screen("list");
  EXPECT_EQ(sheet_owners(read(o.text())), (std::vector<std::string>{"ANA PRIMEIRA", "CARLA TERCEIRA"}));
  // The marks are read in CPF order, so BRUNO comes first and is the unmarked one.
  EXPECT_EQ(o.marks(), "-SS");  // by CPF: BRUNO, ANA, CARLA
}

TEST(PrintSelected, AGroupMadeOfThreeClientsAndLoadedWhereOneIsMissing) {
  Office o("ps-group");
  o.select(5, 5);
  auto made = run(o.p, kPrint + "<Dump how>S<Dump name>ESCRITORIO<Enter><Dump list><Alt++><Esc><Wait 1><Dump printed><Enter>" + kLeave);
  EXPECT_TRUE(contains(made.screen("how"), "Sim = Criar um novo grupo")) << made.screen("how");
  EXPECT_TRUE(contains(made.screen("name"), "Informe nome do Grupo:")) << made.screen("name");
  const auto group = o.p.cwd / "ESCRITORIO.grp";
  // The group file holds one quoted CPF per line, each ending in CR LF, in CPF order. Three lines
  // of 1 + 11 + 1 + 2 bytes give the 45 bytes checked next.
  EXPECT_EQ(read(group), "\"" + kBruno + "\"\r\n\"" + kAna + "\"\r\n\"" + kCarla + "\"\r\n");
  EXPECT_EQ(fs::file_size(group), 45u);
  EXPECT_EQ(sheet_owners(read(o.text())).size(), 3u);

  // BRUNO leaves the folder and every mark is taken away; the group, picked from the F1
  // list, marks the other two again and prints them.
  {
    FolderTables t(o.p);
    // The client lookup positions table 9 on BRUNO, so the lock and erase that follow act on his
    // row.
    ASSERT_TRUE(t.client(kBruno));
    t.db.select(9);
    ASSERT_TRUE(t.db.REC_LOCK());
    t.db.area(9).erase();
    t.db.area(9).unlock();
    // Every remaining mark is cleared, so only loading the group can mark ANA and CARLA again.
    for (t.db.area(9).go_top(); !t.db.area(9).eof(); t.db.area(9).skip()) {
      ASSERT_TRUE(t.db.REC_LOCK());
      t.db.area(9).set("IMPRE", std::string(" "));
      t.db.area(9).unlock();
    }
  }
  auto loaded = run(o.p, kPrint + "N<F1><Dump groups><Enter><Wait 1><Dump printed><Enter>" + kLeave);
  EXPECT_TRUE(contains(loaded.screen("groups"), "Seleçao")) << loaded.screen("groups");
  EXPECT_TRUE(contains(loaded.screen("groups"), "ESCRITORIO")) << loaded.screen("groups");
  EXPECT_EQ(sheet_owners(read(o.text())), (std::vector<std::string>{"ANA PRIMEIRA", "CARLA TERCEIRA"}));
  // Only two rows are left in table 9, and both are marked again by the group.
  EXPECT_EQ(o.marks(), "SS");

  // A name that would leave the program folder is refused, one that is no group is told,
  // and the name is asked again each time.
  auto missing = run(o.p, kPrint + "N../X<Enter><Dump bad><Enter>OUTRO<Enter><Dump told><Enter><Dump again><Esc>" + kLeave);
  EXPECT_TRUE(contains(missing.screen("bad"), "Nome de grupo inválido")) << missing.screen("bad");
  EXPECT_TRUE(contains(missing.screen("told"), "Grupo não encontrado!")) << missing.screen("told");
  EXPECT_TRUE(contains(missing.screen("again"), "Informe nome do Grupo:")) << missing.screen("again");
  // The refused name must not have created X.grp in the parent of the program folder.
  EXPECT_FALSE(fs::exists(o.p.cwd.parent_path() / "X.grp"));
}

TEST(PrintSelected, EscBetweenPagesAnsweredYesStopsTheBatch) {
  Office o("ps-abandon");
  o.select(3, 5);
  // Esc between pages, answered "S", stops the batch after the first sheet. In CPF order that
  // sheet is BRUNO's.
  auto r = run(o.p, kPrint + "C<Esc><Dump asked>S<Wait 1><Dump after>" + kLeave);
  EXPECT_TRUE(contains(r.screen("asked"), "Abandona a impressão ?")) << r.screen("asked");
  EXPECT_EQ(sheet_owners(read(o.text())), std::vector<std::string>{"BRUNO SEGUNDO"});
  // The viewer appends to seen() whenever it runs, so the file not existing shows it was never
  // called.
  EXPECT_FALSE(fs::exists(o.seen()));  // nothing handed to the viewer
}

TEST(PrintSelected, TwoCopiesOfPageOne) {
  Office o("ps-copies");
  o.select(1, 5);
  // Command 47 is answered with 2 copies before ANA is printed through the chooser.
  auto r = run(o.p, kCopies + "<Dump asked>2<Enter><Dump menu><Esc><Esc>" + kPrint + kAna + "<Enter><Wait 1><Enter>" + kLeave);
  const std::string text = read(o.text());
  EXPECT_EQ(sheet_owners(text), (std::vector<std::string>{"ANA PRIMEIRA", "ANA PRIMEIRA"}));
  EXPECT_EQ(count(text, "EMPRESA DE ANA PRIMEIRA"), 2);
}

TEST(PrintSelected, PaymentsOfACodeRangeOnly) {
  Office o("ps-payments");
  // Page 7 prints payments; the four codes below are chosen around the range asked later.
  o.select(1, 7);
  o.add_payment(kAna, 1, "ESCOLA");
  o.add_payment(kAna, 10, "CLINICA");
  o.add_payment(kAna, 26, "PLANO");
  o.add_payment(kAna, 50, "EMPREGADA");
  // Answering "N" asks for a code range. With 8 to 26, codes 10 and 26 fall inside, while 1 and 50
  // fall outside, which shows both bounds are included.
  auto r = run(o.p, kPrint + kAna + "<Enter><Dump question>N<Dump range>8<Enter>26<Enter><Wait 1><Dump printed><Enter>" + kLeave);
  EXPECT_TRUE(contains(r.screen("question"), " Não - Imprime só Pagamentos podendo ser selecionado")) << r.screen("question");
  EXPECT_TRUE(contains(r.screen("range"), "Imprime os pagamentos do código")) << r.screen("range");
  const std::string text = read(o.text());
  EXPECT_TRUE(contains(text, "CLINICA")) << text;
  EXPECT_TRUE(contains(text, "PLANO")) << text;
  EXPECT_FALSE(contains(text, "ESCOLA")) << text;
  EXPECT_FALSE(contains(text, "EMPREGADA")) << text;
  // With "N" only the payments are printed, not the rest of the page, such as the exempt-income
  // part.
  EXPECT_FALSE(contains(text, "RENDIMENTOS ISENTOS")) << text;

  // "Sim": the whole page, with every payment.
  auto whole = run(o.p, kPrint + kAna + "<Enter>S<Wait 1><Enter>" + kLeave);
  const std::string all = read(o.text());
  EXPECT_TRUE(contains(all, "RENDIMENTOS ISENTOS")) << all;
  EXPECT_TRUE(contains(all, "ESCOLA")) << all;
  EXPECT_TRUE(contains(all, "EMPREGADA")) << all;
}

TEST(PrintSelected, AssetsOfACodeRangeEachCodeLookedUp) {
  Office o("ps-assets");
  // Page 8 prints assets; ANA has code 11 and code 41.
  o.select(1, 8);
  o.add_asset(kAna, 1, 11, "APARTAMENTO NO CENTRO");
  o.add_asset(kAna, 2, 41, "CADERNETA DE POUPANCA");
  // 11 is a code of the list: its description is told. 20 is none: the list of codes opens
  // and Esc leaves the code as typed.
  auto r = run(o.p, kPrint + kAna + "<Enter><Dump question>N<Dump range>11<Enter><Dump known><Enter>20<Enter><Dump list>"
                        "<Esc><Wait 1><Enter>" + kLeave);
  EXPECT_TRUE(contains(r.screen("question"), " Não - Imprime só determinados bens")) << r.screen("question");
  EXPECT_TRUE(contains(r.screen("range"), "Imprime os Bens do código  1 ao código 99")) << r.screen("range");
  EXPECT_TRUE(contains(r.screen("known"), "Apartamento")) << r.screen("known");
  EXPECT_TRUE(contains(r.screen("list"), "Outros bens imóveis")) << r.screen("list");
  const std::string text = read(o.text());
  EXPECT_TRUE(contains(text, "APARTAMENTO NO CENTRO")) << text;
  EXPECT_FALSE(contains(text, "CADERNETA DE POUPANCA")) << text;
}

}  // namespace
