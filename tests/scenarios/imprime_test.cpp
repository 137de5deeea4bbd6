// Batch printing: a work folder built here, `vormel imprime` on it, its lines and what
// reached the file, the PDF or the print service's queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../print/print_service.h"
#include "core/cp850.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

Decimal D(const char* text) { return *Decimal::parse(text); }

// Three clients: the first with income from a company and an asset, the second with no
// income rows at all, the third with income of its own.
void build_folder(const std::string& folder) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  for (int n : {9, 1, 2, 3, 4, 6}) ASSERT_TRUE(db.ABERTURA(n, true));
  auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
  };
  add(9, {{"CPF", std::string("11144477735")}, {"NOMECONTR", std::string("ANA PRIMEIRA")}, {"USAPADRAO", std::string("S")}});
  add(2, {{"CPF", std::string("11144477735")}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
          {"I1_2", std::string("EMPRESA DA PRIMEIRA LTDA")}, {"I1_3", std::string("11222333000181")},
          {"I1_4", D("60000")}, {"I1_5", D("1234.56")}, {"I1_6", D("6000")}});
  add(4, {{"CPF", std::string("11144477735")}, {"I7_0", D("1")}, {"I7_1", D("1")}, {"I7_5", D("11")},
          {"I7_2", std::string("APARTAMENTO DA PRIMEIRA")}, {"I7_8", std::string("249")}, {"I7_3", D("150000")}, {"I7_4", D("150000")}});
  add(9, {{"CPF", std::string("00000000191")}, {"NOMECONTR", std::string("BRUNO SEGUNDO")}, {"USAPADRAO", std::string("S")}});
  add(9, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("CARLA TERCEIRA")}, {"USAPADRAO", std::string("S")}});
  add(2, {{"CPF", std::string("52998224725")}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
          {"I1_2", std::string("FIRMA DA TERCEIRA SA")}, {"I1_3", std::string("11444777000161")},
          {"I1_4", D("30000")}, {"I1_5", D("500")}});
}

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sheets of each client in a printed text: a sheet belongs to the name in its header.
std::map<std::string, std::string> sheets_by_client(const std::string& bytes) {
  std::map<std::string, std::string> by_client;
  std::string client;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\x0c', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string sheet = bytes.substr(start, end - start);
    const size_t name = sheet.find("Nome: ");
    if (name != std::string::npos) client = sheet.substr(name + 6, sheet.find('\r', name) - name - 6);
    by_client[client] += sheet;
    start = end + 1;
  }
  return by_client;
}

struct Folder {
  Folder(const std::string& name) : dir(scenario::fresh_dir(name)) { build_folder(dir.string() + "/"); }
  // `vormel imprime` with these words, the folder being the program folder too (the program's
  // reference lists are made there, never where the tests run).
  std::vector<std::string> imprime(const std::vector<std::string>& words) const {
    std::vector<std::string> argv{"env", "DVORMEL=" + dir.string(), VORMEL_BIN, "imprime"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
  }
  std::filesystem::path dir;
};

TEST(Imprime, PrintsEachClientFromItsOwnRowsIntoOneTextFile) {
  Folder folder("imprime_text");
  const auto file = folder.dir / "lote.txt";
  std::string out, err;
  ASSERT_EQ(scenario::run_command(folder.imprime({"--que", "1", "--paginas", "1", "--pasta",
                                   folder.dir.string(), "--todos", "--texto", file.string()}),
                                  &out, &err),
            0)
      << out << err;
  const auto lines = scenario::lines_of(out);
  ASSERT_EQ(lines.size(), 3u) << out;
  for (const auto& line : lines) {
    EXPECT_TRUE(line.find(" SITUACAO=impresso MOTIVO=\"\"") != std::string::npos) << line;
    EXPECT_EQ(line.find("PAGINAS=0"), std::string::npos) << line;
  }
  const auto clients = sheets_by_client(file_text(file));
  ASSERT_TRUE(clients.count("ANA PRIMEIRA") && clients.count("BRUNO SEGUNDO") && clients.count("CARLA TERCEIRA"));
  EXPECT_NE(clients.at("ANA PRIMEIRA").find("EMPRESA DA PRIMEIRA"), std::string::npos);
  EXPECT_NE(clients.at("ANA PRIMEIRA").find("1.234,56"), std::string::npos);
  // The asset's country by its name, from the program's list of countries.
  EXPECT_NE(clients.at("ANA PRIMEIRA").find("Estados Unidos"), std::string::npos);
  // The second client has no income rows: nothing of the first shows on its sheets.
  for (const char* first : {"EMPRESA DA PRIMEIRA", "1.234,56", "60.000,00", "APARTAMENTO DA PRIMEIRA", "111.444.777-35"})
    EXPECT_EQ(clients.at("BRUNO SEGUNDO").find(first), std::string::npos) << first;
  EXPECT_NE(clients.at("BRUNO SEGUNDO").find("000.000.001-91"), std::string::npos);
  EXPECT_EQ(clients.at("CARLA TERCEIRA").find("EMPRESA DA PRIMEIRA"), std::string::npos);
  // Page choice 7 asks nothing in batch: the whole page 2, exempt income and payments.
  const auto page2 = folder.dir / "pagina2.txt";
  ASSERT_EQ(scenario::run_command(folder.imprime({"--que", "1", "--paginas", "7", "--pasta", folder.dir.string(),
                                                  "--cpf", "11144477735", "--texto", page2.string()})),
            0);
  EXPECT_NE(file_text(page2).find("RENDIMENTOS ISENTOS E NAO-TRIBUTAVEIS"), std::string::npos);
}

TEST(Imprime, WritesAPdfThatAReaderReadsBack) {
  Folder folder("imprime_pdf");
  const auto pdf = folder.dir / "lote.pdf";
  std::string out;
  ASSERT_EQ(scenario::run_command(folder.imprime({"--que", "2", "--paginas", "5", "--pasta",
                                   folder.dir.string(), "--cpf", "111.444.777-35", "52998224725", "--pdf", pdf.string()}),
                                  &out),
            0)
      << out;
  int pages = 0;
  for (const auto& line : scenario::lines_of(out)) pages += std::stoi(line.substr(line.find("PAGINAS=") + 8));
  std::string text, info;
  ASSERT_EQ(scenario::run_command({"pdftotext", "-layout", pdf.string(), "-"}, &text), 0);
  ASSERT_EQ(scenario::run_command({"pdfinfo", pdf.string()}, &info), 0);
  EXPECT_TRUE(scenario::contains(text, "111.444.777-35")) << text;
  EXPECT_TRUE(scenario::contains(text, "EMPRESA DA PRIMEIRA")) << text;
  EXPECT_TRUE(scenario::contains(text, "529.982.247-25")) << text;
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(at + 6)), pages) << info << out;
  EXPECT_EQ(pages, 2) << out;  // page 1 of each client, one sheet each
}

TEST(Imprime, SendsTheBatchToAQueueOfThePrintService) {
  if (const std::string why = vormel::testing::PrintService::unavailable(); !why.empty()) GTEST_SKIP() << why;
  vormel::testing::PrintService service;
  ASSERT_TRUE(service.add_queue("escritorio"));
  Folder folder("imprime_queue");
  std::string out, err;
  ASSERT_EQ(scenario::run_command(folder.imprime({"--que", "1", "--paginas", "5", "--pasta",
                                   folder.dir.string(), "--cpf", "11144477735", "--fila", "escritorio"}),
                                  &out, &err),
            0)
      << out << err;
  const std::string printed = service.printed("escritorio", 100);
  EXPECT_NE(printed.find("EMPRESA DA PRIMEIRA"), std::string::npos) << printed;
  // A queue that does not exist: the client is not printed and the run says why.
  ASSERT_EQ(scenario::run_command(folder.imprime({"--que", "1", "--pasta", folder.dir.string(), "--cpf",
                                   "11144477735", "--fila", "nenhuma"}),
                                  &out, &err),
            1);
  EXPECT_TRUE(scenario::contains(out, "SITUACAO=recusado")) << out;
}

// The folder of the other tests as a program folder too (with the SELIC table the program
// is installed with), and a fourth client who owes tax in two quotas taken by automatic debit.
void add_darf_office(const std::string& folder) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  for (int n : {51, 9, 2}) ASSERT_TRUE(db.ABERTURA(n, true));
  db.select(9);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("39053344705")}, {"NOMECONTR", std::string("DORA DEBITO")},
                             {"USAPADRAO", std::string("S")}, {"DEBITAUT", std::string("S")}, {"QTD_QUOTA", D("2")}}));
  db.select(2);
  ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string("39053344705")}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
                             {"I1_2", std::string("FIRMA DA QUARTA")}, {"I1_3", std::string("11444777000161")},
                             {"I1_4", D("60000")}, {"I1_5", D("1000")}}));
}

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

std::vector<std::string> imprime_darfs(const Folder& folder, std::vector<std::string> options) {
  std::vector<std::string> argv{"/usr/bin/env", "DVORMEL=" + folder.dir.string(), VORMEL_BIN, "imprime", "--que", "5",
                                "--pasta", folder.dir.string(), "--hoje", "29/04/2016"};
  argv.insert(argv.end(), options.begin(), options.end());
  return argv;
}

TEST(Imprime, PrintsTheDarfsOfEachClientThatOwesAndSaysWhyTheOthersGotNone) {
  Folder folder("imprime_darf_text");
  add_darf_office(folder.dir.string() + "/");
  const auto file = folder.dir / "darfs.txt";
  std::string out, err;
  // A client on automatic debit is refused: status 1.
  ASSERT_EQ(scenario::run_command(imprime_darfs(folder, {"--todos", "--texto", file.string()}), &out, &err), 1)
      << out << err;
  const auto lines = scenario::lines_of(out);
  ASSERT_EQ(lines.size(), 4u) << out;
  // In the order of the list of declarations. 2,031.42 to pay in eight quotas (the most of
  // 50.00 each): eight DARFs in two copies, a sheet each.
  EXPECT_EQ(lines[0], "CPF=00000000191 PAGINAS=0 SITUACAO=impresso MOTIVO=\"Sem imposto a pagar\"");
  EXPECT_EQ(lines[1], "CPF=11144477735 PAGINAS=8 SITUACAO=impresso MOTIVO=\"\"");
  EXPECT_EQ(lines[2],
            "CPF=39053344705 PAGINAS=0 SITUACAO=recusado MOTIVO=\"Quotas em débito automático: o DARF não é impresso\"");
  EXPECT_EQ(lines[3], "CPF=52998224725 PAGINAS=0 SITUACAO=impresso MOTIVO=\"Sem imposto a pagar\"");

  const std::string text = file_text(file);
  EXPECT_EQ(count(text, "\x0c"), 8);
  EXPECT_EQ(count(text, "111.444.777-35"), 16);
  EXPECT_EQ(count(text, "ANA PRIMEIRA"), 16);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(count(text, "Pagto. da quota " + std::to_string(n) + " de 8 do IRPF/2016"), 2) << n;
  EXPECT_EQ(count(text, "|    MINISTERIO DA FAZENDA          |02-Periodo de apuracao|"), 16);
  for (const char* other : {"DORA DEBITO", "390.533.447-05", "BRUNO SEGUNDO", "CARLA TERCEIRA"})
    EXPECT_FALSE(scenario::contains(text, other)) << other;

  // Nobody to pay: nothing is written, and that is no failure.
  const auto none = folder.dir / "nada.txt";
  ASSERT_EQ(scenario::run_command(imprime_darfs(folder, {"--cpf", "00000000191", "--texto", none.string()}), &out), 0)
      << out;
  EXPECT_FALSE(std::filesystem::exists(none));
}

TEST(Imprime, PrintsPrePrintedDarfsLowerByTheOffsetAndAPdfReadsThemBack) {
  Folder folder("imprime_darf_pdf");
  add_darf_office(folder.dir.string() + "/");
  const auto file = folder.dir / "darfs.txt";
  std::string out, err;
  ASSERT_EQ(scenario::run_command(imprime_darfs(folder, {"--modelo", "3", "--deslocamento", "4", "--cpf", "11144477735",
                                                         "--texto", file.string()}),
                                  &out, &err),
            0)
      << out << err;
  // Only the values: the period of the first form on the line after the offset, the 7
  // lines above every pre-printed sheet's first form, and its own first line.
  const auto first_sheet = scenario::lines_of(file_text(file).substr(0, file_text(file).find('\x0c')));
  ASSERT_GT(first_sheet.size(), 12u);
  for (int n = 0; n < 12; ++n) EXPECT_EQ(first_sheet[std::size_t(n)].find_first_not_of(" \r\x12"), std::string::npos) << n;
  EXPECT_TRUE(scenario::contains(first_sheet[12], "31/12/2015")) << first_sheet[12];
  EXPECT_FALSE(scenario::contains(file_text(file), "MINISTERIO DA FAZENDA"));

  const auto pdf = folder.dir / "darfs.pdf";
  ASSERT_EQ(scenario::run_command(imprime_darfs(folder, {"--modelo", "1", "--cpf", "11144477735", "52998224725",
                                                         "--pdf", pdf.string()}),
                                  &out, &err),
            0)
      << out << err;
  std::string text, info;
  ASSERT_EQ(scenario::run_command({"pdftotext", "-layout", pdf.string(), "-"}, &text), 0);
  ASSERT_EQ(scenario::run_command({"pdfinfo", pdf.string()}, &info), 0);
  EXPECT_TRUE(scenario::contains(text, "MINISTERIO DA FAZENDA")) << text;
  EXPECT_TRUE(scenario::contains(text, "111.444.777-35")) << text;
  EXPECT_TRUE(scenario::contains(text, "Pagto. da quota 8 de 8 do IRPF/2016")) << text;
  EXPECT_TRUE(scenario::contains(text, "29/04/2016")) << text;
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(at + 6)), 8) << info << out;

  // Continuous forms in a PDF: a page for each form (one copy each, as asked), not one
  // endless page.
  ASSERT_EQ(scenario::run_command(imprime_darfs(folder, {"--modelo", "2", "--cpf", "11144477735", "--pdf", pdf.string()}),
                                  &out, &err),
            0)
      << out << err;
  EXPECT_TRUE(scenario::contains(out, "PAGINAS=8 ")) << out;
  ASSERT_EQ(scenario::run_command({"pdfinfo", pdf.string()}, &info), 0);
  EXPECT_EQ(std::stoi(info.substr(info.find("Pages:") + 6)), 8) << info;
}

TEST(Imprime, RefusesWhatItCannotPrintAndWritesNothing) {
  Folder folder("imprime_refusals");
  const auto file = folder.dir / "lote.txt";
  const std::string dir = folder.dir.string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  const Case cases[] = {
      // Nobody has a rural activity: nothing to print, and no empty file written.
      {{"--que", "3", "--pasta", dir, "--todos", "--texto", file.string()}, 0, "Contribuinte sem atividade rural"},
      {{"--que", "8", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "--carta"},
      {{"--que", "8", "--carta", "../X", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "nome de carta"},
      {{"--que", "8", "--carta", "NENHUMA", "--pasta", dir, "--todos", "--texto", file.string()}, 1, "Carta não encontrada"},
      {{"--que", "16", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "--que"},
      {{"--que", "1", "--paginas", "12", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "--paginas"},
      {{"--que", "1", "--pasta", dir, "--todos"}, 2, "destino"},
      {{"--que", "1", "--pasta", dir, "--todos", "--texto", file.string(), "--pdf", "x.pdf"}, 2, "destino"},
      {{"--que", "1", "--pasta", dir, "--texto", file.string()}, 2, "--todos"},
      {{"--que", "1", "--pasta", dir, "--cpf", "99999999999", "--texto", file.string()}, 1, "recusado"},
      {{"--que", "1", "--pasta", (folder.dir / "nenhuma").string(), "--todos", "--texto", file.string()}, 1, "não existe"},
      {{"--que", "5", "--deslocamento", "3", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "--deslocamento"},
      {{"--que", "1", "--modelo", "3", "--deslocamento", "3", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "--deslocamento"},
      {{"--que", "5", "--modelo", "3", "--deslocamento", "100", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "--deslocamento"},
      {{"--que", "5", "--paginas", "5", "--pasta", dir, "--todos", "--texto", file.string()}, 2, "--paginas"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> argv = folder.imprime(c.args);
    std::string out, err;
    EXPECT_EQ(scenario::run_command(argv, &out, &err), c.status) << c.said << out << err;
    EXPECT_TRUE(scenario::contains(out + err, c.said)) << c.said << out << err;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.said;
  }
}

}  // namespace
