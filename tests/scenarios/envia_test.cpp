// The batch transfer: a work folder built here, `vormel envia` on it, the documents it
// delivers into the official program's folder and the line it prints per client.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

Decimal D(const char* text) { return *Decimal::parse(text); }

// Two clients: a complete declaration with a dependant and a name with an accent and an
// ampersand, and a simplified one with tax withheld.
void build_folder(const std::string& folder) {
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  for (int n : {9, 1, 2, 3, 6}) ASSERT_TRUE(db.ABERTURA(n, true));
  auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
  };
  add(9, {{"CPF", std::string("11144477735")}, {"NOMECONTR", std::string("ANA \x84 C\x90LIA & CIA")},
          {"USAPADRAO", std::string("N")}});
  add(2, {{"CPF", std::string("11144477735")}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
          {"I1_2", std::string("EMPRESA \"X\" <Y>")}, {"I1_4", D("60000")}, {"I1_6", D("6000")}});
  add(3, {{"CPF", std::string("11144477735")}, {"CODIDEPEN", D("21")}, {"NOMEDEPEN", std::string("BIA")}});
  add(6, {{"CPF", std::string("11144477735")}, {"I6_1", std::string("ESCOLA")}, {"I6_3", D("1")}, {"I6_4", D("4000")}});
  add(9, {{"CPF", std::string("00000000191")}, {"NOMECONTR", std::string("CAIO")}, {"USAPADRAO", std::string("S")},
          {"RECIBOATU", std::string("123456789012")}});
  add(2, {{"CPF", std::string("00000000191")}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
          {"I1_4", D("30000")}, {"I1_5", D("500")}});
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool well_formed(const fs::path& p) { return scenario::run_command({"xmllint", "--noout", p.string()}) == 0; }

// A "java" of ours first on PATH: it runs "-jar IHash.jar PATH" by writing the receipt
// beside the document, or fails with `fail_status`.
std::string fake_java_path(const fs::path& bin, int fail_status) {
  fs::create_directories(bin);
  std::ofstream(bin / "java") << "#!/bin/sh\n[ \"$1 $2\" = \"-jar IHash.jar\" ] || exit 9\n"
                              << (fail_status ? "exit " + std::to_string(fail_status) + "\n"
                                              : "echo hash > \"${3%.xml}.conf\"\n");
  chmod((bin / "java").c_str(), 0755);
  return "PATH=" + bin.string() + ":" + std::getenv("PATH");
}

TEST(Envia, DeliversEveryDeclarationOfTheFolderWithoutHash) {
  const fs::path base = scenario::fresh_dir("envia");
  const std::string folder = (base / "pasta").string() + "/";
  fs::create_directories(folder);
  build_folder(folder);
  const fs::path official = base / "irpf";
  fs::create_directories(official);  // where the official program was installed
  std::string out, err;
  const int status = scenario::run_command({VORMEL_BIN, "envia", "--pasta", folder, "--receita", official.string(),
                                            "--sem-hash", "--hoje", "10/03/2016-09:00:00"},
                                           &out, &err);
  EXPECT_EQ(status, 0) << err;
  // Already delivered to the tax authority: said, and sent all the same.
  EXPECT_NE(err.find("CPF 00000000191: ATENÇÃO! Essa declaração já foi entregue na receita."), std::string::npos)
      << err;
  const fs::path first = official / "11144477735" / "11144477735.xml";
  const fs::path second = official / "00000000191" / "00000000191.xml";
  // In the order of the list of declarations: by CPF.
  EXPECT_EQ(out, "CPF=00000000191 ARQUIVO=" + second.string() + " HASH=ausente\nCPF=11144477735 ARQUIVO=" +
                     first.string() + " HASH=ausente\n");
  for (const fs::path& p : {first, second}) EXPECT_TRUE(well_formed(p)) << p;
  const std::string doc = read(first);
  EXPECT_NE(doc.find(" nome=\"ANA a CELIA e CIA\""), std::string::npos);
  EXPECT_NE(doc.find(" nomeFontePagadora=\"EMPRESA  X  -Y-\""), std::string::npos);
  EXPECT_NE(doc.find(" dataHoraSalvamento=\"10/03/2016 09:00:00\""), std::string::npos);
  EXPECT_NE(doc.find("<item codigo=\"21\""), std::string::npos);
  // Computed first: the complete model's figures of `vormel calcula`.
  EXPECT_NE(doc.find(" baseCalculo=\"48.163,42\""), std::string::npos);
  EXPECT_NE(read(second).find(" impostoRestituir=\"387,43\""), std::string::npos);
}

TEST(Envia, HashMadeThenAFailedHashKeepsTheGoodDocument) {
  const fs::path base = scenario::fresh_dir("envia-hash");
  const std::string folder = (base / "pasta").string() + "/";
  fs::create_directories(folder);
  build_folder(folder);
  const fs::path official = base / "irpf";
  fs::create_directories(official);
  std::ofstream(official / "IHash.jar") << "";
  const fs::path document = official / "00000000191" / "00000000191.xml";
  const fs::path receipt = official / "00000000191" / "00000000191.conf";

  std::string out, err;
  const std::vector<std::string> envia = {VORMEL_BIN, "envia", "--pasta", folder, "--receita", official.string(),
                                          "--cpf", "000.000.001-91", "--hoje", "10/03/2016-09:00:00"};
  std::vector<std::string> good = {"env", fake_java_path(base / "good-bin", 0)};
  good.insert(good.end(), envia.begin(), envia.end());
  ASSERT_EQ(scenario::run_command(good, &out, &err), 0) << err;
  EXPECT_EQ(out, "CPF=00000000191 ARQUIVO=" + document.string() + " HASH=ok\n");
  ASSERT_TRUE(fs::exists(receipt));
  const std::string delivered = read(document);

  std::vector<std::string> bad = {"env", fake_java_path(base / "bad-bin", 1)};
  bad.insert(bad.end(), envia.begin(), envia.end());
  bad.back() = "11/03/2016-09:00:00";  // a new stamp: a new document
  EXPECT_EQ(scenario::run_command(bad, &out, &err), 1);
  EXPECT_EQ(out, "CPF=00000000191 ARQUIVO=- HASH=falhou\n");
  EXPECT_NE(err.find("Confira a versão do Java! Deve ser 1.8"), std::string::npos) << err;
  EXPECT_EQ(read(document), delivered);
  EXPECT_TRUE(fs::exists(receipt));
}

TEST(Envia, BadCommandLinesAndUnknownClients) {
  const fs::path base = scenario::fresh_dir("envia-bad");
  const std::string folder = (base / "pasta").string() + "/";
  fs::create_directories(folder);
  build_folder(folder);
  fs::create_directories(base / "irpf");
  std::string out, err;
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "envia", "--pasta", folder, "--hash"}, &out, &err), 2);
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "envia", "--cpf", "123"}, &out, &err), 2);
  EXPECT_EQ(scenario::run_command({VORMEL_BIN, "envia", "--pasta", folder, "--receita", (base / "irpf").string(),
                                   "--sem-hash", "--cpf", "99999999999", "--cpf", "00000000191"},
                                  &out, &err),
            1);
  EXPECT_EQ(out, "CPF=00000000191 ARQUIVO=" + (base / "irpf" / "00000000191" / "00000000191.xml").string() +
                     " HASH=ausente\n");
  EXPECT_NE(err.find("CPF 99999999999 não encontrado"), std::string::npos) << err;
  // No official folder given and none set for the terminal: nothing is sent, and it says so.
  const std::string program = (base / "programa").string();
  fs::create_directories(program);
  EXPECT_EQ(scenario::run_command({"env", "DVORMEL=" + program, VORMEL_BIN, "envia", "--pasta", folder}, &out, &err),
            1);
  EXPECT_NE(err.find("Preencha em Env Receita o Local onde está o programa da receita"), std::string::npos) << err;
}

}  // namespace
