// Command 17, the "Importacao de dados" window, driven by keys: its menu, the folder
// dialog, the marking list, the counts, and the conversion of last year's clients of
// this program from a small "15" folder built here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../interchange/official_file_writer.h"
#include "../support/raw_dbf.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"
#include "storage/paths.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;
using vormel::core::Value;
namespace fs = std::filesystem;

const std::string kOpen = "<Alt+D>i";  // Declaração, Importação
const std::string kAna = "11144477735", kBeto = "52998224725";

std::string two(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// A row of last year's table `table` in `folder` (the table made when missing).
void last_year_row(const std::string& folder, int table, const vormel::storage::WorkArea::FieldValues& values) {
  vormel::storage::QuietReporter reporter;
  vormel::storage::Database db(reporter, {folder, folder, "99"});
  const std::string name = "IMP" + two(table) + "15";
  if (!vormel::storage::file_exists(folder, name + ".DBF")) {
    ASSERT_TRUE(db.CRIA(two(table), folder + name + ".DBF"));
  }
  ASSERT_TRUE(db.ABREARQ(two(table), false, folder + name));
  db.select(table);
  ASSERT_TRUE(db.ADD_REC(1, values));
  db.area(table).unlock();
}

// ANA of the harness (already in this year's folder) and BETO, with a son too old to
// stay, a daughter, a car, last year's loss on the stock market and a 2015 notice.
Program with_last_year(const std::string& name) {
  Program p = scenario::with_client(name);
  p.env["HOME"] = p.cwd.string();  // last year's edition is in ~/vormel15
  const std::string origin = p.cwd.string() + "/vormel15/";
  fs::create_directories(origin);
  last_year_row(origin, 9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}, {"ESTATUS", Value(Decimal(5))}});
  last_year_row(origin, 9, {{"CPF", kBeto}, {"NOMECONTR", std::string("BETO")}, {"RECIBOATU", std::string("123456789091")}});
  last_year_row(origin, 3, {{"CPF", kBeto}, {"NOMEDEPEN", std::string("FILHO")}, {"CODIDEPEN", Value(Decimal(21))},
                            {"DATADEPEN", Value(*vormel::core::Date::from_ymd(1992, 3, 4))}, {"NRODEPEN", Value(Decimal(1))}});
  last_year_row(origin, 3, {{"CPF", kBeto}, {"NOMEDEPEN", std::string("FILHA")}, {"CODIDEPEN", Value(Decimal(21))},
                            {"DATADEPEN", Value(*vormel::core::Date::from_ymd(2005, 3, 4))}, {"NRODEPEN", Value(Decimal(2))}});
  last_year_row(origin, 4, {{"CPF", kBeto}, {"I7_0", Value(Decimal(10))}, {"I7_1", Value(Decimal(1))},
                            {"I7_2", std::string("CARRO")}, {"I7_3", Value(Decimal(80000))}, {"I7_4", Value(Decimal(100000))}});
  vormel::storage::WorkArea::FieldValues loss{{"CPF", kBeto},          {"TIPO_BEM", Value(Decimal(4))},
                                              {"RVAR_NRO", Value(Decimal(17))}, {"DAY_TRADE", std::string("1")},
                                              {"REC_MES12", Value(*Decimal::parse("-2500.00"))}};
  last_year_row(origin, 7, loss);
  return p;
}

TEST(ImportWindow, TheWindowAndItsMenu) {
  Program p = scenario::vormel_in("import-menu");
  // The first pad opens with the window; "Importar dados" of the income statements makes
  // the statements' table at its first use and reads the folha.txt of the folder proposed.
  std::ofstream(p.cwd / "folha.txt", std::ios::binary) << "\"11144477735\",\"ANA\",\"X\",\"11222333000181\",10\r\n";
  auto r = run(p, kOpen + "<Dump window>c<Dump statements><Enter><Dump made><Enter><Dump folder><Enter><Dump told><Enter>"
                          "<F10><Right><Dump official><Esc><Esc><Dump main>");
  EXPECT_TRUE(contains(r.line("window", 1), "Importacao de dados")) << r.screen("window");
  EXPECT_TRUE(contains(r.line("window", 0), "Buscar de programas da Zorn")) << r.screen("window");
  EXPECT_TRUE(contains(r.line("window", 0), "Buscar de programas da Receita")) << r.screen("window");
  for (const char* item : {"VORMEL15", "Livro Caixa", "Comprovante", "Terminar"})
    EXPECT_TRUE(contains(r.screen("window"), item)) << item << "\n" << r.screen("window");
  for (const char* item : {"Importar dados", "Editar individual", "editar Grupo", "Transferir dados"})
    EXPECT_TRUE(contains(r.screen("statements"), item)) << item << "\n" << r.screen("statements");
  EXPECT_TRUE(contains(r.screen("made"), "FOLHAPG.dbf não localizado está sendo")) << r.screen("made");
  EXPECT_TRUE(contains(r.screen("folder"), "Drive e pasta do Arquivo FOLHA.TXT")) << r.screen("folder");
  EXPECT_TRUE(contains(r.screen("told"), "Importado    1 contribuinte")) << r.screen("told");
  EXPECT_EQ(scenario::client_rows(p, 63, "11144477735", {"NOMECONTR"}).size(), 1u);
  for (const char* item : {"Receita 2015 ou 2016", "G. Capital 2016", "Nro. Recibo 2015 ou 2016",
                           "So a Atividade Rural 2016", "Rascunho da Receita  2016", "Rendimento P.Fisica 2016",
                           "Carne Leão 2015"})
    EXPECT_TRUE(contains(r.screen("official"), item)) << item << "\n" << r.screen("official");
  // Esc leaves the window: the main screen and its menu again.
  EXPECT_TRUE(contains(r.screen("main"), "Terminal 07")) << r.screen("main");
  EXPECT_TRUE(contains(r.line("main", 0), "Declaração")) << r.screen("main");
  EXPECT_FALSE(contains(r.screen("main"), "Importacao de dados")) << r.screen("main");
}

TEST(ImportWindow, LastYearsClientsAreConverted) {
  Program p = with_last_year("import-last-year");
  // VORMEL15; the folders as proposed; every client marked; sold assets not carried;
  // ANA is here already; BETO's son born in 1992 is taken out (Sim).
  auto r = run(p, kOpen + "v<Dump folders><Enter><Enter><Enter><Dump list><Alt++><Dump marked><Esc>"
                          "<Dump sold>N<Wait 20><Dump son>S<Dump counts><Enter><Dump window><Esc><Dump main>");
  EXPECT_EQ(r.status, 3) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("folders"), "Drive e a pasta   VORMEL15")) << r.screen("folders");
  EXPECT_TRUE(contains(r.screen("folders"), p.cwd.string() + "/vormel15")) << r.screen("folders");
  EXPECT_TRUE(contains(r.screen("folders"), "Local onde instalou o VORMEL15")) << r.screen("folders");
  EXPECT_TRUE(contains(r.screen("list"), "Selecao para a importacao -  Alt + Marca todos / Alt - Desmarca"))
      << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "BETO")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "IR 2015")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "Nro. de Declarações.")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("sold"), "caso encontre um bem vendido qual")) << r.screen("sold");
  EXPECT_TRUE(contains(r.screen("son"), "Dependente:  FILHO")) << r.screen("son");
  EXPECT_TRUE(contains(r.screen("son"), "O dependente completou 22 anos")) << r.screen("son");
  const std::string counts = r.screen("counts");
  EXPECT_TRUE(contains(counts, "A converter      2")) << counts;
  EXPECT_TRUE(contains(counts, "Convertidos      1")) << counts;
  EXPECT_TRUE(contains(counts, "Já existente     1")) << counts;
  EXPECT_TRUE(contains(counts, "Não converter    0")) << counts;
  EXPECT_TRUE(contains(counts, "Faltam ......    0")) << counts;
  EXPECT_TRUE(contains(r.screen("main"), "Terminal 07")) << r.screen("main");

  // ANA was not touched: her status is this year's.
  EXPECT_EQ(scenario::client_rows(p, 9, kAna, {"NOMECONTR", "ESTATUS"}),
            (std::vector<std::vector<std::string>>{{"ANA", "2"}}));
  EXPECT_EQ(scenario::client_rows(p, 9, kBeto, {"NOMECONTR", "ESTATUS", "RECIBOANT"}),
            (std::vector<std::vector<std::string>>{{"BETO", "1", "123456789091"}}));
  EXPECT_EQ(scenario::client_rows(p, 3, kBeto, {"NOMEDEPEN", "NRODEPEN"}),
            (std::vector<std::vector<std::string>>{{"FILHA", "1"}}));
  EXPECT_EQ(scenario::client_rows(p, 4, kBeto, {"I7_2", "I7_3", "I7_4"}),
            (std::vector<std::vector<std::string>>{{"CARRO", "100000.00", "100000.00"}}));
  EXPECT_EQ(scenario::client_rows(p, 7, kBeto, {"RVAR_NRO", "DAY_TRADE", "REC_MES01"}),
            (std::vector<std::vector<std::string>>{{"15", "1", "-2500.00"}}));
  // Read by an independent reader: one live register row per client.
  const auto raw = vormel::testing::read_raw_dbf(p.cwd.string() + "/IMP0916.DBF");
  int beto = 0;
  for (size_t i = 0; i < raw.records.size(); ++i)
    if (raw.live(i) && raw.field(i, "CPF") == kBeto) ++beto;
  EXPECT_EQ(beto, 1);
}

TEST(ImportWindow, EscBetweenClientsAsksWhetherToStop) {
  Program p = with_last_year("import-esc");
  // ANA (already here) first; an Esc typed then stops before BETO.
  auto r = run(p, kOpen + "v<Enter><Enter><Enter><Alt++><Esc>N<Esc><Dump abandon>S<Dump counts><Enter><Esc>");
  EXPECT_TRUE(contains(r.screen("abandon"), "Abandona a conversão dos dados?")) << r.screen("abandon");
  EXPECT_TRUE(contains(r.screen("counts"), "Já existente     1")) << r.screen("counts");
  EXPECT_TRUE(contains(r.screen("counts"), "Faltam ......    1")) << r.screen("counts");
  EXPECT_TRUE(scenario::client_rows(p, 9, kBeto, {"NOMECONTR"}).empty());
}

TEST(ImportWindow, NothingMarkedIsSaid) {
  Program p = with_last_year("import-nothing");
  auto r = run(p, kOpen + "v<Enter><Enter><Enter><Esc><Dump told><Enter><Esc>");
  EXPECT_TRUE(contains(r.screen("told"), "Nenhum contribuinte foi marcado para a conversão.")) << r.screen("told");
  EXPECT_TRUE(contains(r.screen("told"), "Marque com S (sim) nos que deseja converter.")) << r.screen("told");
  EXPECT_TRUE(scenario::client_rows(p, 9, kBeto, {"NOMECONTR"}).empty());
}

TEST(ImportWindow, AnOriginWithoutLastYearsTablesIsRefused) {
  Program p = scenario::vormel_in("import-no-origin");
  p.env["HOME"] = p.cwd.string();
  fs::create_directories(p.cwd / "vormel15");
  // The folder is there but holds no tables: looking again, then giving up.
  auto r = run(p, kOpen + "v<Enter><Enter><Enter><Dump again>N<Dump window><Esc>");
  EXPECT_TRUE(contains(r.screen("again"), "Continua procurando?")) << r.screen("again");
  EXPECT_TRUE(contains(r.line("window", 1), "Importacao de dados")) << r.screen("window");
}

// The tax authority's files: a folder of another year, then one of this year.
TEST(ImportWindow, TheOfficialFilesOfAFolder) {
  Program p = scenario::vormel_in("import-official");
  const fs::path files = p.cwd / "receita";
  fs::create_directories(files);
  auto header = [](const std::string& year) {
    std::string h = "IRPF    " + year + "    2600";
    return h + std::string(230 - h.size(), '0') + "\r\n";
  };
  std::ofstream(files / "11144477735-IRPF-A-2014-2013-ORIGI.DEC", std::ios::binary)
      << header("2014") << "1611144477735ANA\r\n";
  const std::string to_folder = "<Home><Ctrl+Y>" + files.string() + "<Enter><Enter>";
  auto old = run(p, kOpen + "<Right><Enter>" + to_folder + "<Dump told><Enter><Esc>");
  EXPECT_TRUE(contains(old.screen("told"), "Na pasta existem 1 declarações, mas não da seleção pedida"))
      << old.screen("told");

  std::ofstream(files / "11144477735-IRPF-A-2016-2015-ORIGI.DEC", std::ios::binary)
      << header("2016") << "1611144477735ANA MARIA\r\nT9\r\n";
  auto now = run(p, kOpen + "<Right><Enter>" + to_folder + "<Dump list>S<Enter><Esc><Dump refused><Enter>"
                                "<Dump counts><Enter><Esc>");
  EXPECT_TRUE(contains(now.screen("list"), "ANA MARIA")) << now.screen("list");
  EXPECT_TRUE(contains(now.screen("list"), "IRPF ORIGI16")) << now.screen("list");
  // A file whose records carry no control numbers is damaged: refused, said and counted.
  EXPECT_TRUE(contains(now.screen("refused"), "11144477735-IRPF-A-2016-2015-ORIGI.DEC")) << now.screen("refused");
  EXPECT_TRUE(contains(now.screen("counts"), "Não converter    1")) << now.screen("counts");
  EXPECT_TRUE(scenario::client_rows(p, 9, "11144477735", {"NOMECONTR"}).empty());

  // A sound file of this year: the client is included with its income.
  namespace t = vormel::interchange::testing;
  const std::string ana = "11144477735";
  std::ofstream(files / "11144477735-IRPF-A-2016-2015-ORIGI.DEC", std::ios::binary)
      << t::join({t::header_line("2016", "2600", "0000000000"), t::records::identification(ana, "ANA DA SILVA").record(),
                  t::records::employer(ana, 6000000, 660000, 450000, 500000).record(), t::records::closing(ana).record()});
  auto good = run(p, kOpen + "<Right><Enter>" + to_folder + "S<Enter><Esc><Dump counts><Enter><Esc>");
  EXPECT_TRUE(contains(good.screen("counts"), "Convertidos      1")) << good.screen("counts");
  EXPECT_EQ(scenario::client_rows(p, 9, ana, {"NOMECONTR"}).size(), 1u);
  const auto income = scenario::client_rows(p, 2, ana, {"I1_4"});
  ASSERT_EQ(income.size(), 1u);
  EXPECT_EQ(income[0][0], "60000.00");
}

}  // namespace

namespace {

// After an import the program ends by reorganising the work folder: deleted rows are
// packed away, live ones kept byte for byte, and the orders find every client.
TEST(ImportWindow, LeavingAfterAnImportReorganisesTheFolder) {
  Program p = scenario::with_client("reorganise");
  {
    scenario::FolderTables t(p);
    ASSERT_TRUE(t.db.ABERTURA(2));
    t.db.select(2);
    for (const char* source : {"GONE", "KEPT"}) {
      ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", kBeto}, {"I1_1", std::string("J")}, {"I1_2", std::string(source)}}));
      t.db.area(2).unlock();
    }
    t.db.area(2).go_top();
    ASSERT_TRUE(t.db.area(2).seek(kBeto));
    ASSERT_TRUE(t.db.REC_LOCK(1));
    t.db.area(2).erase();
    t.db.area(2).unlock();
  }
  const std::string file = p.cwd.string() + "/IMP0216.DBF";
  const vormel::testing::RawTable before = vormel::testing::read_raw_dbf(file);
  std::vector<std::string> live_before;
  for (size_t i = 0; i < before.records.size(); ++i)
    if (before.live(i)) live_before.push_back(before.records[i]);
  ASSERT_LT(live_before.size(), before.records.size());

  auto r = run(p, kOpen + "<Esc><Esc><Dump main><Esc><Enter>");
  EXPECT_EQ(r.status, 0) << r.final_screen();
  const vormel::testing::RawTable after = vormel::testing::read_raw_dbf(file);
  EXPECT_EQ(after.records, live_before);
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(2));
  ASSERT_TRUE(t.db.area(2).seek(kBeto));
  EXPECT_EQ(vormel::core::trim(t.db.area(2).text("I1_2")), "KEPT");
}

}  // namespace
