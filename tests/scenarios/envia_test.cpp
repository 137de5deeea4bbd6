// The batch transfer: a work folder built here, `vormel envia` on it, the documents it
// delivers into the official program's folder and the line it prints per client.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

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

// A "java" of ours that writes its pid to $STARTED, then waits while the file $HOLD is
// there before it makes the receipt: a run of envia stays in its hash for as long as the
// test wants.
std::string held_java_path(const fs::path& bin) {
  fs::create_directories(bin);
  std::ofstream(bin / "java") << "#!/bin/sh\n[ \"$1 $2\" = \"-jar IHash.jar\" ] || exit 9\n"
                              << "echo $$ > \"$STARTED\"\n"
                              << "while [ -e \"$HOLD\" ]; do sleep 0.05; done\n"
                              << "echo hash > \"${3%.xml}.conf\"\n";
  chmod((bin / "java").c_str(), 0755);
  return "PATH=" + bin.string() + ":" + std::getenv("PATH");
}

// `env ENV... vormel envia ARGS` started without waiting; its output goes to `log`.
pid_t start_envia(const std::vector<std::string>& env, const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> argv{"/usr/bin/env"};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.push_back(VORMEL_BIN);
  argv.push_back("envia");
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    std::vector<char*> a;
    for (auto& w : argv) a.push_back(w.data());
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  return pid;
}

// Waits (a minute at most) until the file is there and holds a pid; gives it, or 0.
pid_t pid_in(const fs::path& file) {
  for (int tries = 0; tries < 1200; ++tries) {
    std::ifstream in(file);
    pid_t pid = 0;
    if (in >> pid && pid > 0) return pid;
    usleep(50000);
  }
  return 0;
}

// The staging folders (by their name) in the official program's folder; a link of that
// name is not one.
std::set<std::string> staging_folders(const fs::path& official) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(official)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".vormel-envio-", 0) == 0 && name.size() == 20 && e.is_directory() && !e.is_symlink())
      names.insert(name);
  }
  return names;
}

// A run killed in its hash leaves its staging folder: the next run removes it (and one an
// older run left), never the staging folder of a run still going, nor anything else.
TEST(Envia, TheNextRunRemovesTheStagingFoldersOfKilledRunsButNotALiveRuns) {
  const fs::path base = scenario::fresh_dir("envia-sobras");
  const std::string folder = (base / "pasta").string() + "/";
  fs::create_directories(folder);
  build_folder(folder);
  const fs::path official = base / "irpf";
  fs::create_directories(official);
  std::ofstream(official / "IHash.jar") << "";
  // What the runs must leave alone, and an older run's leftover, which they need not.
  const fs::path elsewhere = base / "outra";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "guardado.txt") << "x";
  fs::create_directories(official / ".vormel-envio-curta");
  fs::create_directories(official / ".vormel-lista");
  std::ofstream(official / ".vormel-envio-ARQUIV") << "x";
  fs::create_directory_symlink(elsewhere, official / ".vormel-envio-LIGADA");
  fs::create_directories(official / ".vormel-envio-ANTIGA");
  std::ofstream(official / ".vormel-envio-ANTIGA" / "11144477735.xml") << "<x/>";
  const std::string java = held_java_path(base / "bin");
  const std::vector<std::string> args{"--pasta", folder, "--receita", official.string(), "--hoje", "10/03/2016-09:00:00"};

  // The first run, killed while the hash tool works on its first document.
  std::ofstream(base / "segura-1") << "";
  const pid_t first = start_envia(
      {java, "DVORMEL=" + folder, "HOLD=" + (base / "segura-1").string(), "STARTED=" + (base / "java-1").string()},
      args, base / "log-1.txt");
  const pid_t first_tool = pid_in(base / "java-1");
  ASSERT_GT(first_tool, 0) << "the first run never reached its hash";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  kill(-first_tool, SIGKILL);
  kill(first_tool, SIGKILL);
  std::set<std::string> left = staging_folders(official);
  left.erase(".vormel-envio-ANTIGA");
  ASSERT_EQ(left.size(), 1u) << "the killed run's staging folder";
  const std::string killed = *left.begin();
  ASSERT_FALSE(fs::is_empty(official / killed));

  // A second run, still going (in its hash) while a third one runs whole.
  std::ofstream(base / "segura-2") << "";
  const pid_t second = start_envia(
      {java, "DVORMEL=" + folder, "HOLD=" + (base / "segura-2").string(), "STARTED=" + (base / "java-2").string()},
      args, base / "log-2.txt");
  ASSERT_GT(pid_in(base / "java-2"), 0) << "the second run never reached its hash";
  std::set<std::string> live = staging_folders(official);
  for (const std::string& name : {killed, std::string(".vormel-envio-ANTIGA")}) live.erase(name);
  ASSERT_EQ(live.size(), 1u) << "the live run's staging folder";

  std::string out, err;
  EXPECT_EQ(scenario::run_command({"env", "DVORMEL=" + folder, VORMEL_BIN, "envia", "--pasta", folder, "--receita",
                                   official.string(), "--sem-hash", "--cpf", "00000000191"},
                                  &out, &err),
            0)
      << err;
  EXPECT_FALSE(fs::exists(official / killed));
  EXPECT_FALSE(fs::exists(official / ".vormel-envio-ANTIGA"));
  EXPECT_TRUE(fs::is_directory(official / *live.begin())) << "a live run's folder was removed";
  for (const char* kept : {".vormel-envio-curta", ".vormel-lista", ".vormel-envio-ARQUIV", ".vormel-envio-LIGADA"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(official / kept))) << kept;
  EXPECT_TRUE(fs::exists(elsewhere / "guardado.txt"));

  // The second run, let go, delivers both documents hashed, from its own folder.
  fs::remove(base / "segura-2");
  int status = -1;
  waitpid(second, &status, 0);
  std::ifstream log(base / "log-2.txt");
  const std::string second_log((std::istreambuf_iterator<char>(log)), {});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << second_log;
  EXPECT_NE(second_log.find("CPF=00000000191 ARQUIVO=" + (official / "00000000191" / "00000000191.xml").string() +
                            " HASH=ok"),
            std::string::npos)
      << second_log;
  EXPECT_NE(second_log.find("CPF=11144477735 ARQUIVO=" + (official / "11144477735" / "11144477735.xml").string() +
                            " HASH=ok"),
            std::string::npos)
      << second_log;
  EXPECT_TRUE(fs::exists(official / "11144477735" / "11144477735.conf"));
  EXPECT_TRUE(staging_folders(official).empty());
}

}  // namespace
