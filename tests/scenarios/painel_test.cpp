// The season's dashboard on the real program: `vormel painel` over two folders gives,
// client by client, the balance and model `calcula` gives and the findings `confere`
// gives; the folder list of terminal 00, a folder the user may only read, an empty
// program folder and wrong command lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"
#include "storage/dbf_table.h"

namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;
using vormel::core::Value;
using vormel::storage::Database;
using vormel::storage::QuietReporter;
using vormel::storage::WorkArea;

// Turns a literal into std::string so the field is stored as text.
std::string S(const char* v) { return std::string(v); }
Decimal D(const char* text) { return *Decimal::parse(text); }

// The word of a result line that starts with `name` ("IMPPGRE=…").
std::string word(const std::string& line, const std::string& name) {
  // Unlike field_of, the result keeps the name, and the first " name" in the line wins. For "CPF=1
  // USAPADRAO=S IMPPGRE=-5.00" and "USAPADRAO=", at is 5, end is 17 and the word is "USAPADRAO=S".
  const size_t at = line.find(" " + name);
  // A name at the start of the line gives the line's first word, and a name found nowhere gives
  // "".
  if (at == std::string::npos) return line.rfind(name, 0) == 0 ? line.substr(0, line.find(' ')) : "";
  const size_t end = line.find(' ', at + 1);
  // When no space follows, the last word runs to the end of the line.
  return line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

struct Folder {
  // reporter is declared before db, so it is built first and is ready when db's constructor takes
  // it. Swapping the two members would hand db a reporter that has not been built yet.
  explicit Folder(const std::string& path) : db(reporter, {path, path, "00"}) {}
  void add(int area, const WorkArea::FieldValues& fields) {
    // The short-circuit opens an area with ABERTURA(area, true) only on its first add, and later
    // adds reuse it. Each row is unlocked after it is written.
    ASSERT_TRUE(db.area(area).used() || db.ABERTURA(area, true)) << area;
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
    db.area(area).unlock();
  }
  QuietReporter reporter;
  Database db;
};

// A complete declaration with a dependant and education (tax to pay), a simplified one
// with tax withheld (a refund), a capital gain on the stock market.
void first_folder(const std::string& path) {
  Folder f(path);
  f.add(9, {{"CPF", S("11144477735")}, {"NOMECONTR", S("ANA")}, {"USAPADRAO", S("N")}, {"ESTATUS", Value(Decimal(3))}});
  f.add(2, {{"CPF", S("11144477735")}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_4", D("60000")}, {"I1_6", D("6000")}});
  f.add(3, {{"CPF", S("11144477735")}, {"CODIDEPEN", D("21")}, {"NOMEDEPEN", S("BIA")}});
  f.add(6, {{"CPF", S("11144477735")}, {"I6_3", D("1")}, {"I6_4", D("4000")}});
  f.add(7, {{"CPF", S("11144477735")}, {"TIPO_BEM", D("4")}, {"DAY_TRADE", S("1")}, {"RVAR_NRO", D("1")},
            {"REC_MES03", D("8000")}});
  // CAIO's name keeps "<script>" so the --dados lines can be checked to quote it exactly as
  // written.
  f.add(9, {{"CPF", S("00000000191")}, {"NOMECONTR", S("CAIO <script>")}, {"USAPADRAO", S("S")}});
  f.add(2, {{"CPF", S("00000000191")}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_4", D("30000")}, {"I1_5", D("500")}});
}

// Two clients who claim the same child; one has no e-mail.
void second_folder(const std::string& path) {
  Folder f(path);
  // Both CPFs get the same body. The first digit picks DORA for 39053344705 and EDU for
  // 52998224725, and only DORA gets an empty EMAIL. Both declarations list the dependant FIA with
  // CPF 11144477735, so the same child appears in two declarations.
  for (const char* cpf : {"39053344705", "52998224725"}) {
    f.add(9, {{"CPF", S(cpf)}, {"NOMECONTR", S(cpf[0] == '3' ? "DORA" : "EDU")}, {"USAPADRAO", S("S")},
              {"ENDERECO", S("RUA A")}, {"MUNICIPIO", S("SAO PAULO")}, {"CEP", S("01001000")}, {"UF", S("SP")},
              {"CODMUNI", S("7107")}, {"TITULO", S("123456789012")}, {"RECIBOANT", S("123456789012")},
              {"EBRASIL", S("S")}, {"EXTERIOR", S("N")}, {"EMAIL", S(cpf[0] == '3' ? "" : "e@d.com")},
              {"BANCO", S("001")}, {"AGENCIA", S("1234")}, {"CONTACO", S("12345")}, {"DEBITAUT", S("N")}});
    f.add(1, {{"CPF", S(cpf)}, {"OUTRDES", Value(Decimal(9000))}});
    f.add(2, {{"CPF", S(cpf)}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_2", S("EMPRESA")},
              {"I1_3", S("12.345.678/0001-95")}, {"I1_4", Value(Decimal(30000))}});
    f.add(3, {{"CPF", S(cpf)}, {"CODIDEPEN", Value(Decimal(21))}, {"NOMEDEPEN", S("FIA")}, {"CPFDEPEN", S("11144477735")},
              {"DATADEPEN", Value(*vormel::core::Date::from_ymd(2005, 1, 1))}});
  }
}

// Per folder, calcula's "CPF= USAPADRAO= IMPPGRE=" of each client and confere's findings
// without their page (the dashboard keeps no page), in their order.
struct Expected {
  // balances holds "CPF=… USAPADRAO=… IMPPGRE=…" for each client, and findings holds confere's
  // lines with their PAGINA= field removed.
  std::vector<std::string> balances, findings;
};

Expected from_calcula_and_confere(const std::string& folder) {
  Expected e;
  std::string out;
  // This uses the same date as the painel run, so both compute for the same day.
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder, "--hoje", "15/04/2016"}, &out), 0) << out;
  for (const std::string& l : scenario::lines_of(out)) e.balances.push_back(word(l, "CPF=") + " " + word(l, "USAPADRAO=") + " " + word(l, "IMPPGRE="));
  // confere's exit status is not checked; only its CPF= lines count.
  scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder, "--hoje", "15/04/2016"}, &out);
  for (const std::string& l : scenario::lines_of(out)) {
    if (l.rfind("CPF=", 0) != 0) continue;
    const size_t page = l.find(" PAGINA="), text = l.find(" TEXTO=");
    // The text from " PAGINA=" up to " TEXTO=" is cut out, so "CPF=1 X=2 PAGINA=3 TEXTO=\"a\""
    // becomes "CPF=1 X=2 TEXTO=\"a\"". Each line must have PAGINA= before TEXTO=.
    e.findings.push_back(l.substr(0, page) + l.substr(text));
  }
  return e;
}

// The same from painel's --dados lines.
std::map<std::string, Expected> from_painel(const std::string& out) {
  // DECLARACAO lines set the current folder, and each PENDENCIA line goes to the folder set last.
  // A pendency is therefore filed correctly only if it follows a declaration of its own folder.
  std::map<std::string, Expected> by_folder;
  std::string folder;
  for (const std::string& l : scenario::lines_of(out)) {
    if (l.rfind("DECLARACAO ", 0) == 0) {
      // word gives `PASTA="/tmp/a/"`; substr(6) drops "PASTA=", and the quotes are cut after that,
      // leaving "/tmp/a/". A path containing a space would be cut short by word.
      const std::string quoted = word(l, "PASTA=").substr(6);
      folder = quoted.substr(1, quoted.size() - 2);
      by_folder[folder].balances.push_back(word(l, "CPF=") + " " + word(l, "USAPADRAO=") + " " + word(l, "IMPPGRE="));
    } else if (l.rfind("PENDENCIA ", 0) == 0) {
      // 10 is the length of "PENDENCIA ".
      by_folder[folder].findings.push_back(l.substr(10));
    }
  }
  return by_folder;
}

TEST(Painel, EveryClientsBalanceAndFindingsAreCalculasAndConferes) {
  const std::string program = scenario::fresh_dir("painel-program").string() + "/";
  const std::string a = scenario::fresh_dir("painel-a").string() + "/", b = scenario::fresh_dir("painel-b").string() + "/";
  first_folder(a);
  second_folder(b);
  const std::string page = program + "painel.html";
  std::string out, err;
  // /usr/bin/env sets DVORMEL to the program folder for this run only.
  const int status = scenario::run_command({"/usr/bin/env", "DVORMEL=" + program, VORMEL_BIN, "painel", "--pasta", a, b,
                                            "--saida", page, "--hoje", "15/04/2016", "--dados"},
                                           &out, &err);
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(err, "");
  // The summary comes last: the page path, 4 declarations (2 per folder) and 2 folders.
  EXPECT_EQ(scenario::lines_of(out).back(), "PAINEL=" + page + " DECLARACOES=4 PASTAS=2");
  std::ifstream html(page, std::ios::binary);
  std::string first_line;
  std::getline(html, first_line);
  EXPECT_EQ(first_line.rfind("<!DOCTYPE html", 0), 0u) << first_line;
  // The program folder not being empty shows the page was written there.
  EXPECT_TRUE(fs::exists(page) && fs::directory_iterator(program) != fs::directory_iterator());
  // Only .html files are checked, so other files in the program folder pass.
  for (const auto& e : fs::directory_iterator(program))  // the page alone: no temporary left beside it
    EXPECT_TRUE(e.path().filename() == "painel.html" || e.path().extension() != ".html") << e.path();

  // After painel, which wrote nothing in them: calcula, then confere (which writes notes).
  auto painel = from_painel(out);
  for (const std::string& folder : {a, b}) {
    const Expected e = from_calcula_and_confere(folder);
    // Each folder must have two declarations, so an empty calcula cannot match an empty painel.
    ASSERT_EQ(e.balances.size(), 2u) << folder;
    EXPECT_EQ(painel[folder].balances, e.balances) << folder;
    EXPECT_EQ(painel[folder].findings, e.findings) << folder;
  }
  EXPECT_FALSE(painel[b].findings.empty());
  // At least one --dados line must carry the status text "Falta docum.".
  EXPECT_NE(out.find("STATUS=\"Falta docum.\""), std::string::npos) << out;
}

// Area 50 of the program folder is the folder list. Its first row is set to folder a and a second
// row names a missing folder. --todas reads this list, and the summary's PASTAS=1 DECLARACOES=2
// shows that the missing folder was skipped.
TEST(Painel, TheFolderListOfTerminal00AndAFolderTheUserMayOnlyRead) {
  const std::string program = scenario::fresh_dir("painel-list").string() + "/";
  const std::string a = scenario::fresh_dir("painel-ro").string() + "/";
  first_folder(a);
  {
    // The list starts with the program folder: it is made the folder of the test.
    Folder list(program);
    ASSERT_TRUE(list.db.ABERTURA(50));
    list.db.select(50);
    list.db.area(50).go_top();
    // The first row is locked before set changes DIRETOR and is unlocked afterwards.
    ASSERT_TRUE(list.db.REC_LOCK(1));
    list.db.area(50).set("DIRETOR", a);
    list.db.area(50).unlock();
    list.add(50, {{"SELEC", S("")}, {"DIRETOR", program + "nao-existe"}});  // a folder gone: not listed
  }
  const std::string pages = scenario::fresh_dir("painel-pages").string() + "/";
  // The page folder gets all permissions so the restricted user can write ro.html there.
  fs::permissions(pages, fs::perms::all);
  std::string writable;
  ASSERT_EQ(scenario::run_command({"/usr/bin/env", "DVORMEL=" + program, VORMEL_BIN, "painel", "--todas", "--saida",
                                   pages + "todas.html", "--dados"},
                                  &writable),
            0)
      << writable;
  EXPECT_EQ(scenario::lines_of(writable).back(), "PAINEL=" + pages + "todas.html DECLARACOES=2 PASTAS=1");

  // Made read-only: the same lines, and the folder as it was.
  for (const auto& e : fs::directory_iterator(a))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // After its files are made read-only for everyone, the folder keeps its execute bits so it can
  // still be entered and its tables read.
  fs::permissions(a, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec);
  const auto before = scenario::snapshot(a);
  // restricted_user gives an argv prefix that runs the program as another user, or nothing. Root
  // ignores permission bits, so the read-only run only means something as a user without that
  // power.
  auto as_user = scenario::restricted_user();
  if (as_user) {
    std::vector<std::string> argv = *as_user;
    for (const std::string& w : {std::string(VORMEL_BIN), S("painel"), S("--pasta"), a, S("--saida"), pages + "ro.html",
                                 S("--dados")})
      argv.push_back(w);
    std::string out, err;
    EXPECT_EQ(scenario::run_command(argv, &out, &err), 0) << err;
    // Output is compared up to the last "PAINEL=", which leaves out the summary line because it
    // names a different page.
    auto without_last = [](std::string text) { return text.substr(0, text.rfind("PAINEL=")); };
    EXPECT_EQ(without_last(out), without_last(writable));
    EXPECT_TRUE(fs::exists(pages + "ro.html"));
  }
  // The snapshot must match whether or not the restricted run happened.
  EXPECT_EQ(scenario::snapshot(a), before);
  // The owner's full rights on the folder are restored before GTEST_SKIP, which returns from the
  // test.
  fs::permissions(a, fs::perms::owner_all, fs::perm_options::add);
  if (!as_user) GTEST_SKIP() << "no user without root's power over permissions to run the program as";
}

TEST(Painel, ADeclarationWithBadDataIsToldAsCalculaTellsItAndTheOthersRead) {
  const std::string folder = scenario::fresh_dir("painel-bad").string() + "/";
  first_folder(folder);
  // Record 1 of IMP0216.DBF gets an income that is not a number.
  scenario::overwrite_field(folder + "IMP0216.DBF", 1, "I1_4", "12AB;..,Z");  // ANA's income
  std::string calcula_err, painel_out, painel_err;
  // calcula exits 1 and writes its message to stderr.
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder}, nullptr, &calcula_err), 1);
  ASSERT_FALSE(calcula_err.empty());
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "painel", "--pasta", folder, "--saida", folder + "p.html", "--dados"},
                                  &painel_out, &painel_err),
            1);
  // 16 is the length of "vormel calcula: ". The loop searches from the start each time and stops
  // because "vormel painel: " does not contain the searched text.
  std::string expected = calcula_err;
  for (size_t at; (at = expected.find("vormel calcula: ")) != std::string::npos;)
    expected.replace(at, 16, "vormel painel: ");
  EXPECT_EQ(painel_err, expected);
  const auto lines = scenario::lines_of(painel_out);
  // The unreadable declaration still gets a line with ESTATUS=0, an empty STATUS and the error in
  // PROBLEMA. CAIO's balance is still worked out as usual.
  EXPECT_NE(painel_out.find("CPF=11144477735 NOMECONTR=\"ANA\" ESTATUS=0 STATUS=\"\" PROBLEMA=\"vormel painel: CPF 11144477735: "),
            std::string::npos)
      << painel_out;
  EXPECT_NE(painel_out.find("CPF=00000000191 NOMECONTR=\"CAIO <script>\" ESTATUS=0 STATUS=\"\" USAPADRAO=S IMPPGRE=-387.43"),
            std::string::npos)
      << painel_out;
  // Only the declaration that could be read is counted.
  EXPECT_EQ(lines.back(), "PAINEL=" + folder + "p.html DECLARACOES=1 PASTAS=1");
}

// With neither --pasta nor --todas, the program folder is the one read. Because IMP0916.DBF is
// missing there, the run exits 1 but still prints the summary and writes the page.
TEST(Painel, AnEmptyProgramFolderGivesAPageThatSaysSo) {
  const std::string program = scenario::fresh_dir("painel-empty").string() + "/";
  std::string out, err;
  EXPECT_EQ(scenario::run_command({"/usr/bin/env", "DVORMEL=" + program, VORMEL_BIN, "painel", "--saida",
                                   program + "p.html"},
                                  &out, &err),
            1);
  EXPECT_EQ(out, "PAINEL=" + program + "p.html DECLARACOES=0 PASTAS=1\n");
  EXPECT_EQ(err, "vormel painel: não há declarações na pasta " + program + " (falta IMP0916.DBF)\n");
  EXPECT_TRUE(fs::exists(program + "p.html"));
}

TEST(Painel, WrongCommandLinesAreStatus2AndWriteNothing) {
  const std::string dir = scenario::fresh_dir("painel-wrong").string() + "/";
  // The wrong lines, in order: no words, --saida without a path, --todas together with --pasta,
  // two --saida, an impossible date, and an unknown option.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"--saida"},
      {"--saida", dir + "a.html", "--todas", "--pasta", dir},
      {"--saida", dir + "a.html", "--saida", dir + "b.html"},
      {"--saida", dir + "a.html", "--hoje", "31/02/2016"},
      {"--saida", dir + "a.html", "--bogus"},
  };
  for (const auto& words : lines) {
    std::vector<std::string> argv = {"/usr/bin/env", "DVORMEL=" + dir, VORMEL_BIN, "painel"};
    argv.insert(argv.end(), words.begin(), words.end());
    std::string out, err;
    // Each wrong line exits 2, prints nothing on stdout, and writes an error prefixed "vormel
    // painel: ".
    EXPECT_EQ(scenario::run_command(argv, &out, &err), 2) << err;
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("vormel painel: "), std::string::npos) << err;
  }
  // dir is also DVORMEL, so neither page nor any other file reached the program folder.
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
