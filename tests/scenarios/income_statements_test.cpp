// The income statements (CONVFOLHA), driven by keys through the statements probe: the
// import of folha.txt, a bad file refused whole, the transfer into the declarations with
// the tax `vormel calcula` then finds, a second transfer of the same file giving the
// same rows, and the statements a transfer keeps back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "../support/raw_dbf.h"
#include "core/date.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using vormel::core::Decimal;

constexpr const char* kAna = "11144477735";    // registered (with_client)
constexpr const char* kBruno = "39053344705";  // registered nowhere
constexpr const char* kCarla = "52998224725";  // registered, not in the file

Program statements(const std::string& name) {
  Program p = scenario::with_client(name);
  p.binary = STATEMENTS_PROBE_BIN;
  return p;
}

scenario::Run operation(Program p, int number, const std::string& keys) {
  p.args = {std::to_string(number)};
  return scenario::run(p, keys);
}

void write_file(const Program& p, const std::string& bytes, const std::string& name = "folha.txt") {
  std::ofstream(p.cwd / name, std::ios::binary) << bytes;
}

void add_rows(const Program& p, int table, const std::vector<vormel::storage::WorkArea::FieldValues>& rows) {
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(table));
  t.db.select(table);
  for (const auto& values : rows) {
    ASSERT_TRUE(t.db.ADD_REC(1, values));
    t.db.area(table).unlock();
  }
}

// The live rows of a client in a table as their raw bytes, in file order.
std::vector<std::string> raw_rows(const Program& p, int table, const std::string& cpf) {
  const std::string file = p.cwd.string() + "/" + (table == 63 ? std::string("FOLHAPG.DBF")
                                                               : "IMP" + vormel::core::pad_left(std::to_string(table), 2, '0') + "16.DBF");
  const vormel::testing::RawTable t = vormel::testing::read_raw_dbf(file);
  std::vector<std::string> out;
  for (size_t i = 0; i < t.records.size(); ++i)
    if (t.live(i) && vormel::core::trim(t.field(i, "CPF")) == cpf) out.push_back(t.records[i]);
  return out;
}

const char* const kTwoClients =
    // ANA: salary from EMPRESA X, with the thirteenth and its tax.
    "\"111.444.777-35\",\"ANA\",\"EMPRESA X LTDA\",\"11222333000181\",48000.00,5280.00,0,0,3100.00,0,0,0,0,0,0,"
    "4000.00,\"\",\"\",\"\",0,0,120.00\r\n"
    // BRUNO: salary and a private pension paid through the payroll.
    "\"39053344705\",\"BRUNO\",\"EMPRESA X LTDA\",\"11.222.333/0001-81\",30000.00,3300.00,1200.00,0,400.00\r\n";

TEST(IncomeStatements, TheImportCountsTheClients) {
  struct Case {
    std::string file;
    const char* message;
    size_t rows;
  };
  const Case cases[] = {
      {"\"11144477735\",\"ANA\",\"X\",\"11222333000181\",10\r\n", "Importado    1 contribuinte", 1},
      {kTwoClients, "Importados    2 contribuintes", 2},
  };
  for (const Case& c : cases) {
    Program p = statements("import");
    write_file(p, c.file);
    const auto r = operation(p, 1, "<Dump folder><Enter><Dump done><Enter>");
    EXPECT_EQ(r.status, 0) << r.final_screen();
    EXPECT_TRUE(contains(r.screen("folder"), "Drive e pasta do Arquivo FOLHA.TXT")) << r.screen("folder");
    EXPECT_TRUE(contains(r.screen("done"), c.message)) << r.screen("done");
    EXPECT_EQ(raw_rows(p, 63, kAna).size(), 1u);
    EXPECT_EQ(scenario::client_rows(p, 63, kBruno, {"NOMECONTR"}).size(), c.rows - 1);
  }
}

TEST(IncomeStatements, ABadFileIsRefusedWholeAndTheTableStaysAsItWas) {
  Program p = statements("import-bad");
  write_file(p, kTwoClients);
  ASSERT_EQ(operation(p, 1, "<Enter><Enter>").status, 0);
  const auto before = scenario::snapshot(p.cwd);
  write_file(p, "\"52998224725\",\"CARLA\",\"Y\",\"11222333000181\",100.00\r\n"
                "\"52998224725\",\"CARLA\",\"Y\",\"11222333000181\",1.000,00\r\n"
                "\"52998224726\",\"CARLA\",\"Y\",\"11222333000181\",100.00\r\n");
  const auto r = operation(p, 1, "<Enter><Dump refused><Enter>");
  EXPECT_EQ(r.status, 0) << r.final_screen();
  const std::string shown = r.screen("refused");
  EXPECT_TRUE(contains(shown, "O arquivo FOLHA.TXT não foi importado: 2 problemas.")) << shown;
  EXPECT_TRUE(contains(shown, "Linha 2, campo RENDIMENT: \"1.000\" tem mais de 2 casa(s) decimal(is)")) << shown;
  EXPECT_TRUE(contains(shown, "Linha 3, campo CPF: 52998224726 não é um CPF válido")) << shown;
  auto after = scenario::snapshot(p.cwd);
  after.erase("folha.txt");
  auto expected = before;
  expected.erase("folha.txt");
  EXPECT_EQ(after, expected);  // FOLHAPG and its index untouched
}

TEST(IncomeStatements, WithoutTheFileTheLayoutIsShown) {
  Program p = statements("import-layout");
  const auto r = operation(p, 1, "<Enter><Dump missing><Enter><Dump question>S<Dump layout><Enter>");
  EXPECT_EQ(r.status, 0) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("missing"), "Arquivo para a importação FOLHA.TXT não localizado!"));
  EXPECT_TRUE(contains(r.screen("question"), "Deseja saber o Leiaute dos campos para gerar o arquivo?"));
  const std::string layout = r.screen("layout");
  for (const char* line : {"Conteudo            Tipo tamanho", "Cpf do contribuinte  C     11", "Rendimentos          N     12,2",
                           "Quant.de meses RRA   N      5,1"})
    EXPECT_TRUE(contains(layout, line)) << line << "\n" << layout;
}

// ANA has income of another source typed before; CARLA is a client the file does not
// name. ANA's statement and BRUNO's (new) go in; `vormel calcula` gives the year's tax;
// the same file imported and transferred again leaves every row as the first time.
TEST(IncomeStatements, TransferredStatementsGiveTheTaxAndTwiceTheSameRows) {
  Program p = statements("transfer");
  add_rows(p, 9, {{{"CPF", std::string(kCarla)}, {"NOMECONTR", std::string("CARLA")}, {"USAPADRAO", std::string("S")}}});
  add_rows(p, 2, {{{"CPF", std::string(kAna)}, {"I1_1", std::string("J")}, {"I1_2", std::string("BANCO Y")},
                   {"I1_3", std::string("60.746.948/0001-12")}, {"I1_4", Decimal(12000)}},
                  {{"CPF", std::string(kCarla)}, {"I1_1", std::string("J")}, {"I1_2", std::string("EMPRESA X LTDA")},
                   {"I1_3", std::string("11.222.333/0001-81")}, {"I1_4", Decimal(9000)}}});
  add_rows(p, 6, {{{"CPF", std::string(kCarla)}, {"I6_3", Decimal(38)}, {"I6_4", Decimal(700)}}});
  const std::vector<std::string> carla_income = raw_rows(p, 2, kCarla), carla_payments = raw_rows(p, 6, kCarla);
  const std::string ana_typed = raw_rows(p, 2, kAna).at(0);

  write_file(p, kTwoClients);
  ASSERT_EQ(operation(p, 1, "<Enter><Enter>").status, 0);
  // Not skipping registered clients; BRUNO included.
  auto r = operation(p, 4, "<Dump skip>N<Dump new><Enter><Dump report><Enter>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("skip"), " Encontrando um CPF igual")) << r.screen("skip");
  EXPECT_TRUE(contains(r.screen("new"), "O CPF 39053344705 - BRUNO")) << r.screen("new");
  EXPECT_TRUE(contains(r.screen("new"), "não está cadastrado nos diretórios indicado!")) << r.screen("new");
  for (const char* line : {"Transferência", "De ...........   2 registros", "Saltou........   0", "CPF Invalido..   0",
                           "Lancou........   2", "Novos.........   1"})
    EXPECT_TRUE(contains(r.screen("report"), line)) << line << "\n" << r.screen("report");
  EXPECT_TRUE(raw_rows(p, 63, kAna).empty());  // the statements left the table
  EXPECT_TRUE(raw_rows(p, 63, kBruno).empty());

  const std::vector<std::string> income = {"I1_1", "I1_2", "I1_3", "I1_4", "I1_5", "I1_6", "I1_7", "I1_39"};
  EXPECT_EQ(scenario::client_rows(p, 2, kAna, income),
            (std::vector<std::vector<std::string>>{
                {"J", "BANCO Y", "60.746.948/0001-12", "12000.00", "0.00", "0.00", "0.00", "0.00"},
                {"J", "EMPRESA X LTDA", "11.222.333/0001-81", "48000.00", "3100.00", "5280.00", "4000.00", "120.00"}}));
  EXPECT_EQ(raw_rows(p, 2, kAna).at(0), ana_typed);  // the typed row byte for byte
  EXPECT_EQ(scenario::client_rows(p, 6, kBruno, {"I6_3", "I6_4"}), (std::vector<std::vector<std::string>>{{"38", "1200.00"}}));
  EXPECT_EQ(scenario::client_rows(p, 9, kBruno, {"NOMECONTR", "ESTATUS"}),
            (std::vector<std::vector<std::string>>{{"BRUNO", "1"}}));
  EXPECT_EQ(scenario::client_rows(p, 1, kBruno, {"CPF"}).size(), 1u);  // a whole declaration, summary row included
  EXPECT_EQ(raw_rows(p, 2, kCarla), carla_income);
  EXPECT_EQ(raw_rows(p, 6, kCarla), carla_payments);

  // ANA, complete model: 60,000.00 taxable (48,000.00 + 12,000.00 typed), minus official
  // social security 5,280.00 = base 54,720.00; 54,720.00 x 22.5% - 7,534.02 = 4,777.98;
  // withheld 3,100.00: 1,677.98 to pay. Simplified: 20% discount 12,000.00, base 48,000.00,
  // 10,800.00 - 7,534.02 = 3,265.98, 165.98 to pay. The thirteenth, 4,000.00, is taxed
  // exclusively (I4_01).
  // BRUNO (new: simplified): 30,000.00 - 20% = 24,000.00; 1,800.00 - 1,687.43 = 112.57;
  // withheld 400.00: refund 287.43. Complete: 30,000.00 - 3,300.00 - 1,200.00 (private
  // pension, under 12% of the income) = 25,500.00; 1,912.50 - 1,687.43 = 225.07.
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", p.cwd.string(), "--cpf", kAna, "--cpf", kBruno}, &out), 0)
      << out;
  const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
      {kAna, {"USAPADRAO=N", "I13_01=60000.00", "I4_01=4000.00", "COMPLETO_I13_20=54720.00", "COMPLETO_I13_26=4777.98",
              "COMPLETO_IMPPGRE=1677.98", "SIMPLES_I13_20=48000.00", "SIMPLES_I13_26=3265.98", "SIMPLES_IMPPGRE=165.98"}},
      {kBruno, {"USAPADRAO=S", "I13_01=30000.00", "IMPPGRE=-287.43", "COMPLETO_I13_20=25500.00",
                "COMPLETO_I13_26=225.07", "SIMPLES_I13_20=24000.00", "SIMPLES_I13_26=112.57"}}};
  for (const auto& [cpf, fields] : expected) {
    const size_t at = out.find(std::string("CPF=") + cpf);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    for (const char* f : fields) EXPECT_TRUE(contains(line + " ", std::string(" ") + f + " ")) << f << "\n" << line;
  }

  // Again: the same file, the same transfer; BRUNO is registered now.
  const std::map<int, std::vector<std::string>> first = {{2, raw_rows(p, 2, kAna)}, {6, raw_rows(p, 6, kBruno)},
                                                         {1, raw_rows(p, 2, kBruno)}};
  ASSERT_EQ(operation(p, 1, "<Enter><Enter>").status, 0);
  r = operation(p, 4, "N<Dump report><Enter>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("report"), "Lancou........   2")) << r.screen("report");
  EXPECT_TRUE(contains(r.screen("report"), "Novos.........   0")) << r.screen("report");
  EXPECT_EQ(raw_rows(p, 2, kAna), first.at(2));
  EXPECT_EQ(raw_rows(p, 6, kBruno), first.at(6));
  EXPECT_EQ(raw_rows(p, 2, kBruno), first.at(1));
  EXPECT_EQ(raw_rows(p, 2, kCarla), carla_income);
  EXPECT_EQ(raw_rows(p, 6, kCarla), carla_payments);
}

// CARLA turns 65 only on 01/01/2016, but her source's statement gives the exempt portions
// of December and of the thirteenth (2 x 1,903.98). December's goes into her taxable
// income (20,000.00 + 1,903.98), the thirteenth's stays with the thirteenth salary
// (4,000.00 + 1,903.98), taxed exclusively and outside the annual base.
TEST(IncomeStatements, AnAge65PortionGrantedBeforeTheBirthdayGoesWhereTheLawPutsIt) {
  Program p = statements("transfer-age65");
  add_rows(p, 9, {{{"CPF", std::string(kCarla)}, {"NOMECONTR", std::string("CARLA")}, {"USAPADRAO", std::string("N")},
                   {"NASCIMENTO", *vormel::core::Date::from_ymd(1951, 1, 1)}, {"CODAT", std::string("61")}}});
  write_file(p, "\"52998224725\",\"CARLA\",\"INSTITUTO Z\",\"11.222.333/0001-81\",20000.00,0,0,0,0,3807.96,0,0,0,0,0,"
                "4000.00\r\n");
  ASSERT_EQ(operation(p, 1, "<Enter><Enter>").status, 0);
  const auto r = operation(p, 4, "N<Dump notes><Enter><Dump report><Enter>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  for (const char* line : {"tem menos de 65 anos", "R$ 1.903,98 da parcela isenta (65 anos) foram lançados no 13º salário",
                           "R$ 1.903,98 da parcela isenta (65 anos) foram lançados no rendimento"})
    EXPECT_TRUE(contains(r.screen("notes"), line)) << line << "\n" << r.screen("notes");
  EXPECT_TRUE(contains(r.screen("report"), "Lancou........   1")) << r.screen("report");
  EXPECT_EQ(scenario::client_rows(p, 2, kCarla, {"I1_1", "I1_4", "I1_7", "I1_17"}),
            (std::vector<std::vector<std::string>>{{"J", "21903.98", "5903.98", "0.00"}}));
  std::string out;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "calcula", "--pasta", p.cwd.string(), "--cpf", kCarla}, &out), 0) << out;
  for (const char* f : {"I13_01=21903.98", "I3_06=0.00", "I4_01=5903.98"})
    EXPECT_TRUE(contains(out + " ", std::string(" ") + f + " ")) << f << "\n" << out;
}

// What a transfer keeps back in the table: a statement without a valid CPF, the
// statements of a client whose declaration is open at a terminal; and "Pula todos"
// answers for every later client registered nowhere.
TEST(IncomeStatements, TheTransferKeepsBackWhatItCannotPost) {
  Program p = statements("transfer-kept");
  add_rows(p, 9, {{{"CPF", std::string(kCarla)}, {"NOMECONTR", std::string("CARLA")}, {"NUSUAT", std::string("03")}}});
  auto statement = [](const char* cpf, const char* name) {
    return vormel::storage::WorkArea::FieldValues{{"CPF", std::string(cpf)}, {"NOMECONTR", std::string(name)},
                                                  {"NOMEFONTE", std::string("EMPRESA X")},
                                                  {"CNPJFONTE", std::string("11.222.333/0001-81")}, {"RENDIMENT", Decimal(1000)}};
  };
  add_rows(p, 63, {statement("", "SEM CPF"), statement(kCarla, "CARLA"), statement(kBruno, "BRUNO"),
                   statement("12345678909", "DIANA")});
  const auto r = operation(p, 4, "N<Dump new>P<Dump open><Enter><Dump report><Enter>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("open"), "A declaração do CPF 529.982.247-25 está aberta no terminal 03.")) << r.screen("open");
  EXPECT_TRUE(contains(r.screen("new"), "O CPF 12345678909 - DIANA")) << r.screen("new");  // first in CPF order
  for (const char* line : {"De ...........   4 registros", "Saltou........   3", "CPF Invalido..   1", "Lancou........   0",
                           "Novos.........   0"})
    EXPECT_TRUE(contains(r.screen("report"), line)) << line << "\n" << r.screen("report");
  // BRUNO was skipped without a question and left the table; the others stay.
  EXPECT_TRUE(raw_rows(p, 63, kBruno).empty());
  EXPECT_TRUE(raw_rows(p, 63, "12345678909").empty());
  EXPECT_EQ(raw_rows(p, 63, kCarla).size(), 1u);
  EXPECT_EQ(raw_rows(p, 63, "").size(), 1u);
  EXPECT_TRUE(scenario::client_rows(p, 2, kCarla, {"I1_4"}).empty());
}

TEST(IncomeStatements, StatementsTypedInTheForm) {
  Program p = statements("entry");
  // A statement typed: payer, names, income, tax; confirmed; then the window closed.
  auto r = operation(p, 2,
                     "11144477735<Enter><Esc>11222333000181<Enter>EMPRESA X<Enter>ANA<Enter>50000,00<Enter><Enter><Enter>"
                     "<Enter>3000,00<Enter><Dump typed><PgDn><Dump confirm>S<Esc>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("typed"), "(3) RENDIMENTOS TRIBUTÁVEIS, DEDUÇÕES E IMPOSTO NA FONTE")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("typed"), "11.222.333/0001-81")) << r.screen("typed");
  EXPECT_TRUE(contains(r.screen("confirm"), "Confirma os dados?")) << r.screen("confirm");
  EXPECT_EQ(scenario::client_rows(p, 63, kAna, {"NOMECONTR", "NOMEFONTE", "CNPJFONTE", "RENDIMENT", "IRRETIDO"}),
            (std::vector<std::vector<std::string>>{{"ANA", "EMPRESA X", "11.222.333/0001-81", "50000.00", "3000.00"}}));
  // The same CPF again: "S" is another paying source, a row of its own with the name kept.
  r = operation(p, 2,
                "11144477735<Enter><Esc><Dump again>S60746948000112<Enter>BANCO Y<Enter><Enter>700,00<Enter><PgDn>S<Esc>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("again"), "CPF já existente! Outra fonte de Renda? (S/N)")) << r.screen("again");
  EXPECT_EQ(scenario::client_rows(p, 63, kAna, {"NOMECONTR", "NOMEFONTE", "RENDIMENT"}),
            (std::vector<std::vector<std::string>>{{"ANA", "EMPRESA X", "50000.00"}, {"ANA", "BANCO Y", "700.00"}}));
}

TEST(IncomeStatements, TheGroupListShowsAndEditsEveryStatement) {
  Program p = statements("group");
  write_file(p, kTwoClients);
  ASSERT_EQ(operation(p, 1, "<Enter><Enter>").status, 0);
  const auto r = operation(p, 3, "<Dump list><Right><Right><Right><Right>1234,56<Enter><Dump edited><Esc>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  const std::string list = r.screen("list");
  for (const char* text : {"Edicao de grupo", " CPF ", "Nome do Contribuinte", "111.444.777-35", "390.533.447-05", "BRUNO"})
    EXPECT_TRUE(contains(list, text)) << text << "\n" << list;
  EXPECT_TRUE(contains(r.screen("edited"), "11.222.333/0001-81\xE2\x94\x82     1.234,56")) << r.screen("edited");
  EXPECT_EQ(scenario::client_rows(p, 63, kAna, {"RENDIMENT", "IRRETIDO"}),
            (std::vector<std::vector<std::string>>{{"1234.56", "3100.00"}}));
}

// A client registered in another folder of the terminal's list: that folder becomes the
// current one and his declaration there takes the statement.
TEST(IncomeStatements, AClientOfAnotherFolderIsPostedThere) {
  Program p = statements("other-folder");
  const std::string here = p.cwd.string() + "/", there = scenario::fresh_dir("other").string() + "/";
  {
    vormel::storage::QuietReporter reporter;
    vormel::storage::Database other(reporter, {here, there, "99"});
    ASSERT_TRUE(other.ABERTURA(9));
    other.select(9);
    ASSERT_TRUE(other.ADD_REC(1, {{"CPF", std::string(kBruno)}, {"NOMECONTR", std::string("BRUNO")}}));
    other.area(9).unlock();
    vormel::storage::Database list(reporter, {here, here, "07"});
    ASSERT_TRUE(list.ABERTURA(50));
    list.select(50);
    for (const std::string& folder : {here, there}) {
      ASSERT_TRUE(list.ADD_REC(1, {{"DIRETOR", folder.substr(0, folder.size() - 1)}}));
      list.area(50).unlock();
    }
  }
  write_file(p, std::string(kTwoClients).substr(std::string(kTwoClients).find("\"39053344705\"")));
  ASSERT_EQ(operation(p, 1, "<Enter><Enter>").status, 0);
  const auto r = operation(p, 4, "N<Dump report><Enter>");
  ASSERT_EQ(r.status, 0) << r.final_screen();
  EXPECT_TRUE(contains(r.screen("report"), "Novos.........   1")) << r.screen("report");
  std::ifstream result(r.dir / "result.txt");
  std::string current;
  std::getline(result, current);
  EXPECT_EQ(current, there);
  Program other_folder = p;
  other_folder.cwd = there.substr(0, there.size() - 1);
  EXPECT_EQ(scenario::client_rows(other_folder, 2, kBruno, {"I1_1", "I1_4"}),
            (std::vector<std::vector<std::string>>{{"J", "30000.00"}}));
  EXPECT_TRUE(scenario::client_rows(p, 9, kBruno, {"CPF"}).empty());  // not registered here as well
}

}  // namespace
