// The consistency check on the real program: the batch command over a folder, and the
// notes screen listing the problems beside a typed note, the jump to the screen of one,
// the value fixed there and the line gone after the next check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;
using vormel::storage::WorkArea;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    out.push_back(text.substr(start, at - start));
  return out;
}

std::string S(const char* v) { return std::string(v); }

// Everything ANA's declaration needs to be clean, but for what a test leaves out.
WorkArea::FieldValues clean_identification(const char* cpf, const char* name) {
  return {{"CPF", S(cpf)},           {"NOMECONTR", S(name)},         {"USAPADRAO", S("S")},
          {"ENDERECO", S("RUA A")},  {"MUNICIPIO", S("SAO PAULO")},  {"CEP", S("01001000")},
          {"UF", S("SP")},           {"CODMUNI", S("7107")},         {"TITULO", S("123456789012")},
          {"RECIBOANT", S("123456789012")}, {"EBRASIL", S("S")},     {"EXTERIOR", S("N")},
          {"EMAIL", S("a@b.com")},   {"BANCO", S("001")},            {"AGENCIA", S("1234")},
          {"CONTACO", S("12345")},   {"DEBITAUT", S("N")}};
}

void add(Database& db, int area, const WorkArea::FieldValues& fields) {
  db.select(area);
  ASSERT_TRUE(db.ADD_REC(1, fields));
  db.area(area).unlock();
}

// Two clients who both claim the same child; ANA has a typed note, her salary and no
// e-mail; CAIO is clean but for the child, and has a note of his own.
void build_folder(const std::string& folder) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  for (int n : {9, 1, 2, 3, 11}) ASSERT_TRUE(db.ABERTURA(n, true));
  WorkArea::FieldValues ana = clean_identification("11144477735", "ANA");
  ana.push_back({"EMAIL", S("")});
  add(db, 9, ana);
  add(db, 1, {{"CPF", S("11144477735")}, {"OUTRDES", Decimal(9000)}});
  add(db, 2, {{"CPF", S("11144477735")}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_2", S("EMPRESA")},
              {"I1_3", S("12.345.678/0001-95")}, {"I1_4", Decimal(30000)}});
  add(db, 3, {{"CPF", S("11144477735")}, {"CODIDEPEN", Decimal(21)}, {"NOMEDEPEN", S("BIA")},
              {"CPFDEPEN", S("52998224725")}, {"DATADEPEN", *vormel::core::Date::from_ymd(2005, 1, 1)}});
  add(db, 11, {{"CPF", S("11144477735")}, {"OBSERV", S("ligar para a ANA")}});
  add(db, 9, clean_identification("39053344705", "CAIO"));
  add(db, 1, {{"CPF", S("39053344705")}, {"OUTRDES", Decimal(9000)}});
  add(db, 2, {{"CPF", S("39053344705")}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_2", S("EMPRESA")},
              {"I1_3", S("12.345.678/0001-95")}, {"I1_4", Decimal(30000)}});
  add(db, 3, {{"CPF", S("39053344705")}, {"CODIDEPEN", Decimal(21)}, {"NOMEDEPEN", S("BIA")},
              {"CPFDEPEN", S("52998224725")}, {"DATADEPEN", *vormel::core::Date::from_ymd(2005, 1, 1)}});
  add(db, 11, {{"CPF", S("39053344705")}, {"OBSERV", S("nota do CAIO")}});
}

// The notes of the folder in table order: CPF, text, code.
std::vector<std::string> notes_of(const std::string& folder) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "99"});
  std::vector<std::string> rows;
  if (!db.ABERTURA(11)) return rows;
  WorkArea& a = db.area(11);
  a.set_order(0);
  for (a.go_top(); !a.eof(); a.skip())
    rows.push_back(vormel::core::trim(a.text("CPF")) + "|" + vormel::core::trim(a.text("OBSERV")) + "|" +
                   a.number("CODERR").to_string());
  return rows;
}

TEST(Confere, ChecksTheFolderPrintsItsProblemsAndRewritesOnlyTheirNotes) {
  const std::string folder = scenario::fresh_dir("confere").string() + "/";
  build_folder(folder);
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder}, &out), 0) << out;
  EXPECT_EQ(lines_of(out),
            (std::vector<std::string>{
                "CPF=11144477735 CODERR=90 GRAVIDADE=PERIGO PAGINA=5 "
                "TEXTO=\"Dependente também declarado na pasta pelo CPF 390.533.447-05\"",
                "CPF=11144477735 CODERR=83 GRAVIDADE=ATENCAO PAGINA=7 TEXTO=\"Falta informar o email (nao e obrigatorio)\"",
                "CPF=39053344705 CODERR=90 GRAVIDADE=PERIGO PAGINA=5 "
                "TEXTO=\"Dependente também declarado na pasta pelo CPF 111.444.777-35\"",
                "DECLARACOES=2 ERROS=0 PERIGOS=2 ATENCOES=1"}));
  const std::vector<std::string> expected = {
      "11144477735|ligar para a ANA|0",
      "39053344705|nota do CAIO|0",
      "11144477735|+---------------------------------------------------------------+|99",
      "11144477735|Dependente também declarado na pasta pelo CPF 390.533.447-05|90",
      "11144477735|Falta informar o email (nao e obrigatorio)|83",
      "39053344705|+---------------------------------------------------------------+|99",
      "39053344705|Dependente também declarado na pasta pelo CPF 111.444.777-35|90"};
  auto utf8 = [](std::vector<std::string> rows) {
    for (auto& r : rows) r = vormel::core::cp850::to_utf8(r);
    return rows;
  };
  EXPECT_EQ(utf8(notes_of(folder)), expected);
  // Checked again: the same rows in the same places, nothing added.
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder, "--cpf", "111.444.777-35"}, &out), 0);
  EXPECT_EQ(utf8(notes_of(folder)), expected);
}

// The notes of one client in the CPF order, as the notes screen reads them.
std::vector<std::string> notes_by_cpf(const std::string& folder, const std::string& cpf) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "99"});
  std::vector<std::string> rows;
  if (!db.ABERTURA(11)) return rows;
  WorkArea& a = db.area(11);
  a.set_order(1);
  for (bool found = a.seek(cpf, vormel::storage::Seek::Exact); found && !a.eof() && a.text("CPF") == cpf; a.skip())
    rows.push_back(vormel::core::cp850::to_utf8(vormel::core::trim(a.text("OBSERV"))));
  return rows;
}

void set_email(const std::string& folder, const char* cpf, const char* email) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  ASSERT_TRUE(db.ABERTURA(9));
  db.select(9);
  ASSERT_TRUE(db.area(9).seek(S(cpf), vormel::storage::Seek::Exact));
  ASSERT_TRUE(db.REC_LOCK(1));
  db.area(9).set("EMAIL", S(email));
  db.area(9).unlock();
}

// A check that finds fewer problems lets the rows of the others go (deleted, without
// their CPF); one that finds more appends them; the CPF order follows every row.
TEST(Confere, FewerProblemsLetTheirRowsGoAndMoreAppendNewOnes) {
  const std::string folder = scenario::fresh_dir("confere-again").string() + "/";
  build_folder(folder);
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder}, &out), 0) << out;
  set_email(folder, "11144477735", "ana@b.com");
  set_email(folder, "39053344705", "");
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder}, &out), 0) << out;
  const std::string separator = "+---------------------------------------------------------------+";
  EXPECT_EQ(notes_of(folder).size(), 7u);
  EXPECT_EQ(notes_by_cpf(folder, "11144477735"),
            (std::vector<std::string>{"ligar para a ANA", separator,
                                      "Dependente também declarado na pasta pelo CPF 390.533.447-05"}));
  EXPECT_EQ(notes_by_cpf(folder, "39053344705"),
            (std::vector<std::string>{"nota do CAIO", separator,
                                      "Dependente também declarado na pasta pelo CPF 111.444.777-35",
                                      "Falta informar o email (nao e obrigatorio)"}));
}

TEST(Confere, AnErrorGivesStatusOneAndABadCommandLineTwo) {
  const std::string folder = scenario::fresh_dir("confere-error").string() + "/";
  {
    QuietReporter reporter;
    Database db(reporter, {folder, folder, "00"});
    ASSERT_TRUE(db.ABERTURA(9, true));
    WorkArea::FieldValues dana = clean_identification("11144477735", "DANA");
    dana.push_back({"UF", S("XX")});
    add(db, 9, dana);
  }
  std::string out;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder}, &out), 1);
  EXPECT_TRUE(contains(out, "CPF=11144477735 CODERR=93 GRAVIDADE=ERRO PAGINA=7 TEXTO=\"Código de UF inválido: XX\"")) << out;
  EXPECT_TRUE(contains(out, "DECLARACOES=1 ERROS=1 ")) << out;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "confere", "--grava"}, &out), 2);
}

// A rural activity with its property saved: the property's missing name is told, not an
// activity without property; a capital gain not described is told once.
TEST(Confere, TheSavedRuralPropertiesAndGainsAreCheckedAsSaved) {
  const std::string folder = scenario::fresh_dir("confere-rural").string() + "/";
  {
    QuietReporter reporter;
    Database db(reporter, {folder, folder, "00"});
    for (int n : {9, 1, 2, 7, 16}) ASSERT_TRUE(db.ABERTURA(n, true));
    WorkArea::FieldValues eva = clean_identification("11144477735", "EVA");
    eva.push_back({"TEMRURAL", S("S")});
    eva.push_back({"ATV_BRASIL", S("S")});
    add(db, 9, eva);
    add(db, 1, {{"CPF", S("11144477735")}, {"OUTRDES", Decimal(9000)}});
    add(db, 16, {{"CPF", S("11144477735")}, {"ATV_BRASIL", S("S")}, {"I2R_02", Decimal(10)}, {"I2R_03", S("1234567")},
                 {"I2R_04", Decimal(100)}, {"I2R_05", Decimal(1)}, {"I2R_06", S("SITIO")}, {"I2R_07", Decimal(1)}});
    add(db, 7, {{"CPF", S("11144477735")}, {"TIPO_BEM", Decimal(1)}, {"BEM_NRO", Decimal(1)}});
  }
  std::string out;
  scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder}, &out);
  EXPECT_TRUE(contains(out, "CPF=11144477735 CODERR=66 ")) << out;
  EXPECT_FALSE(contains(out, "CODERR=65 ")) << out;
  const size_t first = out.find("CODERR=60 ");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("CODERR=60 ", first + 1), std::string::npos) << out;
}

TEST(Confere, TheNotesScreenListsTheProblemsJumpsToOneAndForgetsItOnceFixed) {
  Program p = scenario::with_client("confere-notes");
  {
    scenario::FolderTables t(p);
    ASSERT_TRUE(t.db.ABERTURA(11));
    t.db.select(11);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", S("11144477735")}, {"OBSERV", S("trazer recibos")}}));
  }
  // F11 checks and opens the notes, in the order of their codes: the typed note, the
  // title, the address, the balance without personal expenses (screen 10), ..., the
  // separator. Past the status fields, Ctrl+Enter on the balance's line opens the
  // balance; the expenses typed there; F11 again.
  const std::string keys =
      "<Alt+I>11144477735<Enter><Esc><F11><Wait 100><Dump notes>"
      "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Down><Down><Down><Ctrl+Enter><Wait 100><Dump jumped>"
      "<Enter><Enter><Enter><Enter>12000<Enter><Dump fixed><F11><Wait 100><Dump again><Esc><Esc><Alt+F><Enter><Wait 100>";
  auto r = scenario::run(p, keys);
  const std::string notes = r.screen("notes");
  EXPECT_TRUE(contains(notes, "trazer recibos")) << notes;
  EXPECT_TRUE(contains(notes, "+-----")) << notes;
  EXPECT_TRUE(contains(notes, "Falta o título de eleitor")) << notes;
  EXPECT_TRUE(contains(notes, "Balanço sem despesas pessoais")) << notes;
  EXPECT_TRUE(contains(notes, "Falta informar o email")) << notes;
  EXPECT_TRUE(contains(r.screen("jumped"), "Conferir")) << r.screen("jumped");
  const std::string again = r.screen("again");
  EXPECT_TRUE(contains(again, "trazer recibos")) << again;
  EXPECT_TRUE(contains(again, "Falta informar o email")) << again;
  EXPECT_FALSE(contains(again, "Balanço sem despesas pessoais")) << again;
}

}  // namespace

namespace {

// Clients with only their register, written in that order.
void register_clients(const std::string& folder, const std::vector<std::string>& cpfs) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  ASSERT_TRUE(db.ABERTURA(9, true));
  for (const std::string& cpf : cpfs) add(db, 9, clean_identification(cpf.c_str(), "CLIENTE"));
}

// The declarations a check of the folder went through.
std::string checked_declarations(const std::string& folder) {
  std::string out;
  scenario::run_command({VORMEL_BIN, "confere", "--pasta", folder}, &out);
  const std::vector<std::string> lines = lines_of(out);
  return lines.empty() ? out : lines.back().substr(0, lines.back().find(' '));
}

}  // namespace

TEST(Confere, AnOrderFileCopiedFromAnOlderFolderIsRebuiltBeforeTheFirstCheck) {
  namespace fs = std::filesystem;
  // The older folder had seven clients; in the current one the last two records are two
  // other clients, whose CPFs sort before some of the first five. The older order file
  // has an entry for every record and nothing in its header that differs.
  const std::vector<std::string> older_clients = {"12345678909", "23456789173", "34567891228", "45678912364",
                                                  "56789123482", "67891234582", "78912345664"};
  std::vector<std::string> clients(older_clients.begin(), older_clients.begin() + 5);
  clients.insert(clients.end(), {"11144477735", "39053344705"});
  const std::string older = scenario::fresh_dir("confere-older").string() + "/";
  register_clients(older, older_clients);
  const std::string folder = scenario::fresh_dir("confere-stale").string() + "/";
  register_clients(folder, clients);
  fs::copy_file(older + "IMP0916.CDX", folder + "IMP0916.CDX", fs::copy_options::overwrite_existing);
  EXPECT_EQ(checked_declarations(folder), "DECLARACOES=7");
  EXPECT_EQ(checked_declarations(folder), "DECLARACOES=7");
}
