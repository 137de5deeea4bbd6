// The batch import: official files written here in the official layout, brought in with
// `vormel importa`, then computed with `vormel calcula`; and hostile files, which must
// leave the folder exactly as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../interchange/official_file_writer.h"
#include "core/text.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using vormel::interchange::testing::header_line;
using vormel::interchange::testing::join;
using vormel::interchange::testing::Line;
namespace r = vormel::interchange::testing::records;

constexpr std::string_view kAna = "11144477735", kBruno = "39053344705", kCaio = "00000000191";

std::vector<std::string> declaration(std::string_view cpf, Line identification, std::vector<Line> body,
                                     std::string_view year = "2016", std::string_view receipt = "0000000000") {
  std::vector<std::string> lines{header_line(year, year == "2016" ? "2600" : "2500", receipt), identification.record()};
  for (const Line& l : body) lines.push_back(l.record());
  lines.push_back(r::closing(cpf).record());
  return lines;
}

struct Office {
  fs::path program = scenario::fresh_dir("importa-programa");
  fs::path folder = scenario::fresh_dir("importa-pasta");
  fs::path files = scenario::fresh_dir("importa-arquivos");

  std::string write(const std::string& name, const std::vector<std::string>& lines) const {
    const fs::path p = files / name;
    std::ofstream(p, std::ios::binary) << join(lines);
    return p.string();
  }
  int importa(std::vector<std::string> args, std::string* out, std::string* err = nullptr) const {
    std::vector<std::string> argv{"env", "DVORMEL=" + program.string(), "TERMINAL=05", VORMEL_BIN, "importa",
                                  "--pasta", folder.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return scenario::run_command(argv, out, err);
  }
  // The calcula line of a client.
  std::string figures(std::string_view cpf) const {
    std::string out;
    scenario::run_command({VORMEL_BIN, "calcula", "--pasta", folder.string(), "--cpf", std::string(cpf)}, &out);
    return out;
  }
};

// The program run in a folder (for the table readers).
scenario::Program in_folder(const fs::path& folder) {
  scenario::Program p;
  p.cwd = folder;
  return p;
}

void expect_parts(const std::string& line, std::initializer_list<const char*> parts) {
  for (const char* part : parts) EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
}

// ANA, complete model: 60,000.00 from her employer, 6,600.00 social security, 4,500.00
// withheld. Base 60,000.00 − 6,600.00 = 53,400.00; tax 53,400.00 × 22.5% − 7,534.02 =
// 4,480.98; to pay 4,480.98 − 4,500.00 = −19.02 (a refund). The simplified model: 20%
// discount 12,000.00, base 48,000.00, tax 48,000.00 × 22.5% − 7,534.02 = 3,265.98, to
// pay −1,234.02.
std::vector<std::string> simple_employee() {
  return declaration(kAna, r::identification(kAna, "ANA DA SILVA"),
                     {r::employer(kAna, 6000000, 660000, 450000, 500000)});
}

TEST(Importa, ASimpleEmployeeComputesToItsTax) {
  Office office;
  const std::string file = office.write("11144477735-IRPF-A-2016-2015-ORIGI.DEC", simple_employee());
  std::string out, err;
  ASSERT_EQ(office.importa({file}, &out, &err), 0) << out << err;
  EXPECT_EQ(out, "CPF=11144477735 NOME=\"ANA DA SILVA\" SITUACAO=incluido MOTIVO=\"\"\n");
  expect_parts(office.figures(kAna), {"USAPADRAO=N ", " I13_01=60000.00 ", " I13_20=53400.00 ", " I13_26=4480.98 ",
                                      " IMPPGRE=-19.02 ", " COMPLETO_IMPPGRE=-19.02 ", " SIMPLES_I13_20=48000.00 ",
                                      " SIMPLES_IMPPGRE=-1234.02 "});

  // Again: left alone without --substitui, replaced with it.
  ASSERT_EQ(office.importa({file}, &out), 0);
  EXPECT_EQ(out, "CPF=11144477735 NOME=\"ANA DA SILVA\" SITUACAO=ja-existente MOTIVO=\"\"\n");
  ASSERT_EQ(office.importa({"--substitui", file}, &out), 0);
  EXPECT_EQ(out, "CPF=11144477735 NOME=\"ANA DA SILVA\" SITUACAO=substituido MOTIVO=\"\"\n");
  expect_parts(office.figures(kAna), {" IMPPGRE=-19.02 "});
}

// BRUNO, complete model: 80,000.00 income, 8,000.00 social security, 9,000.00 withheld;
// two children (2 × 2,275.08 = 4,550.16); education 5,000.00 for the first (3,561.50
// deductible, 1,438.50 over the limit) and 2,000.00 for the second; a doctor 3,000.00.
// Deductions 8,000.00 + 4,550.16 + 5,561.50 + 3,000.00 = 21,111.66; base 58,888.34; tax
// 58,888.34 × 27.5% − 10,302.70 = 5,891.59; to pay 5,891.59 − 9,000.00 = −3,108.41.
// Simplified: base 64,000.00, tax 64,000.00 × 27.5% − 10,302.70 = 7,297.30, −1,702.70.
std::vector<std::string> family_with_payments() {
  return declaration(
      kBruno, r::identification(kBruno, "BRUNO COSTA"),
      {r::employer(kBruno, 8000000, 800000, 900000),
       r::dependant(kBruno, "00001", "21", "PEDRO COSTA", "10052005", "22233344405"),
       r::dependant(kBruno, "00002", "21", "LUIZA COSTA", "01012010", "98765432100"),
       r::payment(kBruno, "01", 500000, "00001", "COLEGIO A"), r::payment(kBruno, "01", 200000, "00002", "COLEGIO B"),
       r::payment(kBruno, "10", 300000, "00000", "DR CLINICO"), r::asset(kBruno, "11", 20000000, 20000000, "CASA")});
}

TEST(Importa, DependantsPaymentsAndAssetsComputeToTheTax) {
  Office office;
  std::string out, err;
  ASSERT_EQ(office.importa({office.write("BRUNO.DEC", family_with_payments())}, &out, &err), 0) << out << err;
  expect_parts(office.figures(kBruno), {" I13_12=4550.16 ", " I13_13=5561.50 ", " I13_20=58888.34 ",
                                        " I13_26=5891.59 ", " IMPPGRE=-3108.41 ", " SIMPLES_IMPPGRE=-1702.70 "});
  const auto payments = scenario::client_rows(in_folder(office.folder), 6, std::string(kBruno), {"I6_1", "I6_5", "I6_6"});
  EXPECT_EQ(payments, (std::vector<std::vector<std::string>>{
                          {"COLEGIO A", "1438.50", "1"}, {"COLEGIO B", "0.00", "2"}, {"DR CLINICO", "0.00", "0"}}));
}

// CAIO files 30,000.00 with 500.00 withheld, then rectifies it: 40,000.00 with 1,000.00
// withheld, simplified model. 20% discount 8,000.00, base 32,000.00, tax 32,000.00 × 7.5%
// − 1,687.43 = 712.57, to pay −287.43.
TEST(Importa, ARectifyingDeclarationReplacesTheFirstWithItsReceipts) {
  Office office;
  const auto first = declaration(kCaio, r::identification(kCaio, "CAIO", false), {r::employer(kCaio, 3000000, 0, 50000)},
                                 "2016", "1111111111");
  Line rectifying_id = r::identification(kCaio, "CAIO", false);
  rectifying_id.put(389, "S").put(392, "111111111119");
  const auto second = declaration(kCaio, rectifying_id, {r::employer(kCaio, 4000000, 0, 100000)}, "2016", "2222222222");
  std::string out, err;
  ASSERT_EQ(office.importa({office.write("CAIO-ORIGI.DEC", first)}, &out, &err), 0) << out << err;
  ASSERT_EQ(office.importa({"--substitui", office.write("CAIO-RETIF.DEC", second)}, &out, &err), 0) << out << err;
  EXPECT_EQ(out, "CPF=00000000191 NOME=\"CAIO\" SITUACAO=substituido MOTIVO=\"\"\n");
  expect_parts(office.figures(kCaio), {"USAPADRAO=S ", " I13_01=40000.00 ", " IMPPGRE=-287.43 "});
  const auto id = scenario::client_rows(in_folder(office.folder), 9, std::string(kCaio),
                                        {"RETIFICA", "NRORECIBO", "RECIBOATU"});
  ASSERT_EQ(id.size(), 1u);
  EXPECT_EQ(id[0][0], "S");
  EXPECT_EQ(id[0][1], "111111111119");
  EXPECT_EQ(id[0][2].substr(0, 10), "2222222222");
  EXPECT_EQ(id[0][2].size(), 12u);
  EXPECT_EQ(scenario::client_rows(in_folder(office.folder), 2, std::string(kCaio), {"I1_4"}).size(), 1u);
}

// Last year's file: into an empty folder it gives the client's structure (the employer
// with 0.01, the house at its value of 31/12/2014), nothing to pay; over this year's
// declaration it changes nothing.
TEST(Importa, LastYearsFileOfTheSameClient) {
  Office office;
  const auto last_year = declaration(kAna, r::identification(kAna, "ANA DA SILVA"),
                                     {r::employer(kAna, 5500000, 600000, 400000),
                                      r::asset(kAna, "11", 9000000, 10000000, "CASA")},
                                     "2015", "3333333333");
  const std::string old_file = office.write("ANA-2015.DEC", last_year);
  std::string out, err;
  ASSERT_EQ(office.importa({old_file}, &out, &err), 0) << out << err;
  EXPECT_EQ(out, "CPF=11144477735 NOME=\"ANA DA SILVA\" SITUACAO=incluido MOTIVO=\"\"\n");
  expect_parts(office.figures(kAna), {" I13_01=0.01 ", " I13_26=0.00 ", " IMPPGRE=0.00 "});
  EXPECT_EQ(scenario::client_rows(in_folder(office.folder), 4, std::string(kAna), {"I7_2", "I7_3", "I7_4"}),
            (std::vector<std::vector<std::string>>{{"CASA", "100000.00", "100000.00"}}));

  // This year's declaration replaces it; last year's file, brought again, leaves it be.
  ASSERT_EQ(office.importa({"--substitui", office.write("ANA-2016.DEC", simple_employee())}, &out, &err), 0) << err;
  ASSERT_EQ(office.importa({"--substitui", old_file}, &out, &err), 0) << err;
  EXPECT_EQ(out, "CPF=11144477735 NOME=\"ANA DA SILVA\" SITUACAO=ja-existente MOTIVO=\"\"\n");
  expect_parts(office.figures(kAna), {" I13_01=60000.00 ", " IMPPGRE=-19.02 "});
}

// Files that cannot be what they claim: each refused with the file, its line and the
// reason, and the folder's files left byte for byte as they were.
TEST(Importa, HostileFilesAreRefusedAndWriteNothing) {
  Office office;
  std::string out, err;
  const auto bruno = declaration(kBruno, r::identification(kBruno, "BRUNO"), {r::employer(kBruno, 100000, 0, 0)});
  ASSERT_EQ(office.importa({office.write("BRUNO.DEC", bruno)}, &out, &err), 0) << out << err;
  const auto before = scenario::snapshot(office.folder);

  const auto good = declaration(kAna, r::identification(kAna, "ANA"),
                                {r::employer(kAna, 100000, 0, 0), r::payment(kAna, "10", 5000),
                                 r::asset(kAna, "11", 100, 100)});
  std::vector<std::pair<std::string, std::string>> hostile;  // what, bytes
  for (size_t keep = 0; keep < good.size(); ++keep)
    hostile.push_back({"cut after " + std::to_string(keep) + " lines",
                       join(std::vector<std::string>(good.begin(), good.begin() + long(keep)))});
  for (size_t line = 0; line < good.size(); ++line)
    for (size_t at : {size_t{1}, good[line].size() / 2, good[line].size() - 3})
      hostile.push_back({"line " + std::to_string(line + 1) + " cut at " + std::to_string(at),
                         join(std::vector<std::string>(good.begin(), good.begin() + long(line))) +
                             good[line].substr(0, at)});
  auto replaced = [&](size_t index, const std::string& line) {
    auto lines = good;
    lines[index] = line;
    return join(lines);
  };
  std::string damaged = good[2];
  damaged[30] = 'X';
  hostile.push_back({"unknown record type", replaced(3, Line("57", kAna, 100).record())});
  hostile.push_back({"wrong control number", replaced(2, damaged)});
  hostile.push_back({"UTF-8 bytes in the name", replaced(1, r::identification(kAna, "JOS\xC3\x89 SILVA").record())});
  hostile.push_back({"oversized line", replaced(4, Line("27", kAna, 5000).record())});

  for (const auto& [what, bytes] : hostile) {
    SCOPED_TRACE(what);
    const fs::path file = office.files / "HOSTIL.DEC";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(office.importa({file.string()}, &out, &err), 1) << out << err;
    EXPECT_NE(out.find("SITUACAO=recusado MOTIVO=\"Arquivo HOSTIL.DEC"), std::string::npos) << out;
    EXPECT_EQ(scenario::snapshot(office.folder), before);
  }
  // Windows-1252 accents are the official program's own: taken, in the program's code page.
  ASSERT_EQ(office.importa({office.write("JOSE.DEC", declaration(kAna, r::identification(kAna, "JOS\xC9 CONCEI\xC7\xC3O"), {}))},
                           &out, &err), 0) << err;
  EXPECT_EQ(out, "CPF=11144477735 NOME=\"JOSÉ CONCEIÇAO\" SITUACAO=incluido MOTIVO=\"\"\n");
}

TEST(Importa, AWrongCommandLineIsRefusedWithStatus2) {
  Office office;
  std::string out, err;
  EXPECT_EQ(office.importa({}, &out, &err), 2);
  EXPECT_NE(err.find("uso: vormel importa"), std::string::npos) << err;
  EXPECT_EQ(office.importa({"--depressa", "X.DEC"}, &out, &err), 2);
  EXPECT_EQ(office.importa({(office.files / "NADA.DEC").string()}, &out, &err), 2);
  EXPECT_EQ(scenario::run_command({"env", "DVORMEL=" + office.program.string(), VORMEL_BIN, "importa", "--pasta",
                                   (office.folder / "nenhuma").string(), office.write("A.DEC", simple_employee())},
                                  &out, &err),
            2);
}

// A folder of files: each kind as the menu takes it, one line per file.
TEST(Importa, AFolderBringsEveryFileOfTheKindsItKnows) {
  Office office;
  office.write("ANA.DEC", simple_employee());
  office.write("CAIO.DBK", declaration(kCaio, r::identification(kCaio, "CAIO", false), {r::employer(kCaio, 100, 0, 0)}));
  office.write("LEIAME.TXT", {"nada\r\n"});
  std::string out, err;
  ASSERT_EQ(office.importa({office.files.string()}, &out, &err), 0) << out << err;
  EXPECT_EQ(out,
            "CPF=00000000191 NOME=\"CAIO\" SITUACAO=incluido MOTIVO=\"\"\n"
            "CPF=11144477735 NOME=\"ANA DA SILVA\" SITUACAO=incluido MOTIVO=\"\"\n");
}

// One run of several files: each client gets its own rows and only those, whatever the
// client before it had (the run keeps its working copies and fills them anew).
TEST(Importa, OneRunOfSeveralFilesKeepsEveryClientsRowsApart) {
  Office office;
  const std::vector<std::string> files{
      office.write("BRUNO.DEC", family_with_payments()),
      office.write("CAIO.DEC", declaration(kCaio, r::identification(kCaio, "CAIO"), {r::employer(kCaio, 100, 0, 0)})),
      office.write("ANA.DEC", simple_employee())};
  std::string out, err;
  ASSERT_EQ(office.importa(files, &out, &err), 0) << out << err;
  const auto rows = [&](int table, std::string_view cpf) {
    return scenario::client_rows(in_folder(office.folder), table, std::string(cpf), {"CPF"}).size();
  };
  struct Expected {
    std::string_view cpf;
    size_t income, dependants, assets, payments;
  } clients[] = {{kBruno, 1, 2, 1, 3}, {kCaio, 1, 0, 0, 0}, {kAna, 1, 0, 0, 0}};
  for (const Expected& c : clients) {
    SCOPED_TRACE(std::string(c.cpf));
    EXPECT_EQ(rows(9, c.cpf), 1u);
    EXPECT_EQ(rows(2, c.cpf), c.income);
    EXPECT_EQ(rows(3, c.cpf), c.dependants);
    EXPECT_EQ(rows(4, c.cpf), c.assets);
    EXPECT_EQ(rows(6, c.cpf), c.payments);
  }
  expect_parts(office.figures(kBruno), {" IMPPGRE=-3108.41 "});
  expect_parts(office.figures(kAna), {" IMPPGRE=-19.02 "});
}

// What cannot be a client's file, or names no client one may have, is refused with the
// file, the line and what it is; nothing is written and the run fails.
TEST(Importa, WhatCannotBeAClientsFileIsRefusedSayingWhatItIs) {
  Office office;
  std::string out, err;
  ASSERT_EQ(office.importa({office.write("BRUNO.DEC", family_with_payments())}, &out, &err), 0) << out << err;
  const auto before = scenario::snapshot(office.folder);
  const std::string blank(11, ' ');
  struct Case {
    std::string given, line;
  };
  const std::vector<Case> cases{
      {office.write("SEMCPF.DEC", declaration(blank, r::identification(blank, "SEM CPF"), {})),
       "CPF= NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo SEMCPF.DEC, linha 2: registro de identificação sem CPF\""},
      {office.write("ERRADO.DEC", declaration("11144477736", r::identification("11144477736", "ERRADO"), {})),
       "CPF=11144477736 NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo ERRADO.DEC, linha 2: ATENÇÃO! CPF "
       "111.444.777-36 está incorreto. O dígito para esse número é:35\""},
      {office.write("ZEROS.DEC", declaration("00000000000", r::identification("00000000000", "ZEROS"), {})),
       "CPF=00000000000 NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo ZEROS.DEC, linha 2: CPF 000.000.000-00 "
       "inválido: os onze dígitos são iguais\""},
      {"/dev/null", "CPF= NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo null: não é um arquivo comum, é um dispositivo\""},
      {(office.files / "PIPE.DEC").string(),
       "CPF= NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo PIPE.DEC: não é um arquivo comum, é um pipe (FIFO)\""},
      {(office.files / "PASTA.DEC").string(),
       "CPF= NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo PASTA.DEC: é uma pasta, não um arquivo\""},
  };
  ASSERT_EQ(mkfifo((office.files / "PIPE.DEC").c_str(), 0644), 0);
  fs::create_directories(office.files / "PASTA.DEC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(office.importa({c.given}, &out, &err), 1) << out << err;
    EXPECT_EQ(out, c.line + "\n") << err;
    EXPECT_EQ(scenario::snapshot(office.folder), before);
  }
  // In a folder given, a pipe and a folder named as declarations are refused the same way.
  const fs::path mixed = office.files / "mistura";
  fs::create_directories(mixed / "PASTA.DEC");
  ASSERT_EQ(mkfifo((mixed / "PIPE.DEC").c_str(), 0644), 0);
  std::ofstream(mixed / "ANA.DEC", std::ios::binary) << join(simple_employee());
  EXPECT_EQ(office.importa({mixed.string()}, &out, &err), 1) << out << err;
  EXPECT_EQ(out,
            "CPF=11144477735 NOME=\"ANA DA SILVA\" SITUACAO=incluido MOTIVO=\"\"\n"
            "CPF= NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo PASTA.DEC: é uma pasta, não um arquivo\"\n"
            "CPF= NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo PIPE.DEC: não é um arquivo comum, é um pipe (FIFO)\"\n");
}

// The automatic debit the file answers is kept by every save that does not change it: a
// "N" (no debit) stays through a computation and a save of the declaration opened and
// left as it was; a debit asked for where there is nothing to pay is withdrawn.
TEST(Importa, TheAnsweredAutomaticDebitSurvivesASaveWithoutChanges) {
  for (const std::string debit : {"N", "S"}) {
    SCOPED_TRACE("DEBITAUT " + debit);
    scenario::Program p = scenario::vormel_in("importa-debito");
    Line id = r::identification(kAna, "ANA DA SILVA");
    id.put(428, debit);
    // ANA has 19.02 to receive back: no quota to debit.
    const fs::path file = p.cwd / "ANA.DEC";
    std::ofstream(file, std::ios::binary)
        << join(declaration(kAna, id, {r::employer(kAna, 6000000, 660000, 450000, 500000)}));
    std::string out, err;
    ASSERT_EQ(scenario::run_command({"env", "DVORMEL=" + p.cwd.string(), VORMEL_BIN, "importa", file.string()}, &out, &err),
              0)
        << out << err;
    const std::string kept = debit == "S" ? "" : debit;
    auto debit_now = [&] { return scenario::client_rows(p, 9, std::string(kAna), {"DEBITAUT"}); };
    ASSERT_EQ(debit_now(), (std::vector<std::vector<std::string>>{{debit}}));

    ASSERT_EQ(scenario::run_command({"env", "DVORMEL=" + p.cwd.string(), VORMEL_BIN, "calcula", "--grava"}, &out, &err), 0)
        << err;
    EXPECT_EQ(debit_now(), (std::vector<std::vector<std::string>>{{kept}})) << "calcula --grava";
    // Opened, its identification screen shown, and saved without a change.
    const auto r = scenario::run(p, "<Alt+I>11144477735<Enter><Esc><F6><Wait 100><Dump identification><Esc><Alt+F><Enter>"
                                    "<Wait 100><Alt+T><Enter>");
    EXPECT_EQ(r.status, 0) << r.final_screen();
    EXPECT_TRUE(scenario::contains(r.screen("identification"), "Retificadora?")) << r.screen("identification");
    EXPECT_EQ(debit_now(), (std::vector<std::vector<std::string>>{{kept}})) << "saved";
  }
}

}  // namespace
