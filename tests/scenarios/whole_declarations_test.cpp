// The batch commands of the whole-declaration operations on real folders: their lines and
// statuses; a declaration open at another terminal, or a table another terminal holds,
// refused with nothing changed; and the kill sweeps: each command killed before each of
// its writes, then another batch command on the same folders, then the tables read by an
// independent DBF library: every declaration whole in exactly one place, as before or as
// after, and nothing else changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "../support/stopped_probe.h"
#include "core/decimal.h"
#include "harness.h"
#include "storage/database.h"

namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;

const std::string kAna = "11144477735", kCaio = "00000000191", kDora = "39053344705", kNew = "52998224725";

void add(vormel::storage::Database& db, int area, const vormel::storage::WorkArea::FieldValues& fields) {
  db.select(area);
  ASSERT_TRUE(db.ADD_REC(1, fields));
  db.area(area).unlock();
}

// prog/ (the program folder), a/ with ANA (rows in several tables, a rural annex) and
// CAIO, b/ with DORA.
void build(const std::string& root) {
  for (const char* f : {"prog", "a", "b"}) fs::create_directories(root + f);
  vormel::storage::QuietReporter reporter;
  {
    vormel::storage::Database db(reporter, {root + "prog/", root + "a/", "00"});
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
    add(db, 9, {{"CPF", kAna}, {"NOMECONTR", std::string("ANA")}, {"TEMRURAL", std::string("S")},
                {"ATV_BRASIL", std::string("S")}});
    add(db, 1, {{"CPF", kAna}});
    add(db, 2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(60000)}});
    add(db, 2, {{"CPF", kAna}, {"I1_1", std::string("J")}, {"I1_4", Decimal(1200)}});
    add(db, 3, {{"CPF", kAna}, {"NOMEDEPEN", std::string("BIA")}});
    add(db, 15, {{"CPF", kAna}, {"ATV_BRASIL", std::string("S")}});
    add(db, 9, {{"CPF", kCaio}, {"NOMECONTR", std::string("CAIO")}});
    add(db, 2, {{"CPF", kCaio}, {"I1_1", std::string("J")}, {"I1_4", Decimal(30000)}});
  }
  vormel::storage::Database db(reporter, {root + "prog/", root + "b/", "00"});
  for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
  add(db, 9, {{"CPF", kDora}, {"NOMECONTR", std::string("DORA")}});
  add(db, 2, {{"CPF", kDora}, {"I1_1", std::string("J")}, {"I1_4", Decimal(9000)}});
}

// The live rows of folders a/ and b/ of each root, as the independent reader gives them:
// root → (folder letter, CPF) → the rows ("table<TAB>values"), sorted.
using State = std::map<std::pair<char, std::string>, std::multiset<std::string>>;
std::map<std::string, State> read_states(const std::vector<std::string>& roots, std::string* bad) {
  std::vector<std::string> argv{"/usr/bin/python3", WHOLE_CHECK};
  for (const auto& r : roots) {
    argv.push_back(r + "a");
    argv.push_back(r + "b");
  }
  std::string out;
  EXPECT_EQ(scenario::run_command(argv, &out), 0);
  std::map<std::string, State> states;
  for (const auto& r : roots) states[r];
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("BAD ", 0) == 0) {
      *bad += line + "\n";
      continue;
    }
    std::istringstream fields(line);
    std::string folder, table, cpf, values;
    std::getline(fields, folder, '\t');
    std::getline(fields, table, '\t');
    std::getline(fields, cpf, '\t');
    std::getline(fields, values);
    const std::string root = folder.substr(0, folder.size() - 1);
    states[root][{folder.back(), cpf}].insert(table + "\t" + values);
  }
  return states;
}

State read_state(const std::string& root, std::string* bad) { return read_states({root}, bad)[root]; }

int vormel(const std::string& root, std::vector<std::string> args, std::string* out = nullptr,
           std::string* err = nullptr) {
  std::vector<std::string> argv{"/usr/bin/env", "DVORMEL=" + root + "prog", VORMEL_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return scenario::run_command(argv, out, err);
}

std::vector<std::string> with_root(const std::string& root, std::vector<std::string> args) {
  for (auto& a : args)
    if (a == "@a" || a == "@b") a = root + a.substr(1);
  return args;
}

std::string notes_left(const std::string& root) {
  std::string left;
  for (const char* f : {"a", "b"})
    for (const auto& e : fs::directory_iterator(root + f))
      if (e.path().filename().string().rfind("MANUT", 0) == 0) left += e.path().string() + " ";
  return left;
}

class WholeDeclarationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scenario::fresh_dir("whole-ops").string() + "/";
    build(root + "template/");
  }
  std::string fresh(const std::string& name) {
    const std::string r = root + name + "/";
    fs::remove_all(r);
    fs::copy(root + "template", r, fs::copy_options::recursive);
    return r;
  }
  std::string root;
};

TEST_F(WholeDeclarationCommands, EachCommandPrintsOneLinePerDeclaration) {
  const std::string r = fresh("lines");
  std::string out, err;
  EXPECT_EQ(vormel(r, {"exclui", "--pasta", r + "a", "--cpf", "111.444.777-35", kNew}, &out, &err), 1) << err;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=excluido MOTIVO=\"\"\n"
                 "CPF=52998224725 SITUACAO=recusado MOTIVO=\"CPF não encontrado na pasta\"\n");
  EXPECT_EQ(vormel(r, {"recupera", "--pasta", r + "a"}, &out, &err), 0) << err;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=recuperado MOTIVO=\"\"\n");
  EXPECT_EQ(vormel(r, {"recupera", "--pasta", r + "a"}, &out, &err), 0);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(scenario::contains(err, "Não há contribuinte para ser recuperado.")) << err;
  EXPECT_EQ(vormel(r, {"muda-cpf", "--pasta", r + "a", "--de", kCaio, "--para", kAna}, &out), 1);
  EXPECT_EQ(out, "CPF=00000000191 PARA=11144477735 SITUACAO=recusado MOTIVO=\"CPF novo já  existente. Não é "
                 "possível a troca\"\n");
  EXPECT_EQ(vormel(r, {"muda-cpf", "--pasta", r + "a", "--de", kCaio, "--para", kNew}, &out, &err), 0) << err;
  EXPECT_EQ(out, "CPF=00000000191 PARA=52998224725 SITUACAO=trocado MOTIVO=\"\"\n");
  EXPECT_EQ(vormel(r, {"transfere", "--pasta", r + "a", "--para", r + "b", "--move", "--cpf", kAna, kDora}, &out, &err),
            1) << err;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=movido MOTIVO=\"\"\n"
                 "CPF=39053344705 SITUACAO=recusado MOTIVO=\"CPF não encontrado na pasta\"\n");
  EXPECT_EQ(vormel(r, {"reindexa", "--pasta", r + "b", "--compacta"}, &out, &err), 0) << err;
  EXPECT_TRUE(scenario::contains(out, "TABELA=IMP0916 SITUACAO=refeita MOTIVO=\"\"\n")) << out;
  // Wrong command lines.
  EXPECT_EQ(vormel(r, {"exclui", "--pasta", r + "a"}, &out, &err), 2);
  EXPECT_EQ(vormel(r, {"transfere", "--pasta", r + "a", "--cpf", kAna}, &out, &err), 2);
  EXPECT_EQ(vormel(r, {"muda-cpf", "--de", "123", "--para", kNew}, &out, &err), 2);

  std::string bad;
  const State s = read_state(r, &bad);
  EXPECT_EQ(bad, "");
  EXPECT_EQ(s.count({'a', kAna}), 0u);
  EXPECT_EQ(s.at({'b', kAna}).size(), 6u);
  EXPECT_EQ(s.count({'a', kCaio}), 0u);
  EXPECT_EQ(s.at({'a', kNew}).size(), 2u);
}

// Another terminal: its program holds a table, or has the declaration open.
class Holder {
 public:
  Holder(const std::string& work, const std::string& program, int table) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execl(STORAGE_PROBE_BIN, STORAGE_PROBE_BIN, "hold-table", work.c_str(), program.c_str(),
            std::to_string(table).c_str(), "60", nullptr);
      _exit(127);
    }
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') ready_ += c;
    close(out[0]);
  }
  ~Holder() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_ == "ready"; }

 private:
  pid_t pid_ = -1;
  std::string ready_;
};

TEST_F(WholeDeclarationCommands, AnotherTerminalsDeclarationOrTableIsNeverChanged) {
  const std::string r = fresh("terminals");
  std::string bad;
  const State before = read_state(r, &bad);
  {
    // ANA open at terminal 03.
    vormel::storage::QuietReporter reporter;
    vormel::storage::Database db(reporter, {r + "prog/", r + "a/", "03"});
    ASSERT_TRUE(db.ABERTURA(9));
    ASSERT_TRUE(db.area(9).seek(kAna, vormel::storage::Seek::Exact));
    db.select(9);
    ASSERT_TRUE(db.REC_LOCK(1));
    db.area(9).set("NUSUAT", std::string("03"));
    db.area(9).unlock();
  }
  const State open = read_state(r, &bad);
  std::string out;
  const std::string in_use = "MOTIVO=\"A declaração desse contribuinte está ou ficou aberta no terminal 03\"";
  EXPECT_EQ(vormel(r, {"exclui", "--pasta", r + "a", "--cpf", kAna}, &out), 1);
  EXPECT_TRUE(scenario::contains(out, in_use)) << out;
  EXPECT_EQ(vormel(r, {"transfere", "--pasta", r + "a", "--para", r + "b", "--move", "--cpf", kAna}, &out), 1);
  EXPECT_TRUE(scenario::contains(out, in_use)) << out;
  EXPECT_EQ(read_state(r, &bad), open);
  {
    // IMP04 held by another terminal: the whole command is refused, CAIO too.
    Holder other(r + "a/", r + "prog/", 4);
    ASSERT_TRUE(other.ready());
    EXPECT_EQ(vormel(r, {"exclui", "--pasta", r + "a", "--cpf", kCaio}, &out), 1);
    EXPECT_EQ(out, "CPF=00000000191 SITUACAO=recusado MOTIVO=\"IMP0416.DBF não está disponível\"\n");
  }
  EXPECT_EQ(read_state(r, &bad), open);
  EXPECT_EQ(bad, "");
  EXPECT_NE(open, before);
}

// The kill sweep of one command: killed before each of its writes, followed by
// `calcula` on one of `folders` (the origin and the destination of a move in turn), the state read
// back must be the one before or the one after, as a whole; no note is left.
void sweep(const std::string& root, const std::vector<std::string>& command, const std::string& folders) {
  auto copy = [&](const std::string& name) {
    const std::string r = root + name + "/";
    fs::remove_all(r);
    fs::copy(root + "template", r, fs::copy_options::recursive);
    return r;
  };
  const std::string done = copy("done");
  std::string out, err;
  std::vector<std::string> full = with_root(done, command);
  vormel(done, full, &out, &err);
  ASSERT_TRUE(scenario::contains(out, "SITUACAO=") && !scenario::contains(out, "recusado")) << out << err;
  std::string bad;
  const State before = read_state(root + "template/", &bad);
  const State after = read_state(done, &bad);
  ASSERT_EQ(bad, "");
  ASSERT_NE(before, after);

  std::vector<std::string> runs;
  long nth = 1;
  for (; nth < 400; ++nth) {
    const std::string r = copy("run" + std::to_string(nth));
    std::vector<std::string> args{BATCH_PROBE_BIN, std::to_string(nth), r + "prog"};
    for (const auto& a : with_root(r, command)) args.push_back(a);
    if (!vormel::testing::killed_when_stopped(BATCH_PROBE_BIN, args)) {
      fs::remove_all(r);
      break;
    }
    // The next batch command that opens a folder of the operation completes it.
    const std::string next(1, folders[size_t(nth) % folders.size()]);
    vormel(r, {"calcula", "--pasta", r + next}, &out, &err);
    EXPECT_EQ(notes_left(r), "") << "killed before write " << nth << ": " << err;
    runs.push_back(r.substr(0, r.size() - 1));
  }
  EXPECT_GT(nth, 10) << "every write of the command is a place to crash";
  const auto states = read_states(
      [&] {
        std::vector<std::string> with_slash;
        for (const auto& r : runs) with_slash.push_back(r + "/");
        return with_slash;
      }(),
      &bad);
  EXPECT_EQ(bad, "");
  for (size_t i = 0; i < runs.size(); ++i) {
    const State& now = states.at(runs[i]);
    EXPECT_TRUE(now == before || now == after) << "killed before write " << i + 1;
  }
  for (const auto& r : runs) fs::remove_all(r);
}

TEST_F(WholeDeclarationCommands, MoveKilledAtEveryWriteLeavesEachDeclarationWholeInOneFolder) {
  sweep(root, {"transfere", "--pasta", "@a", "--para", "@b", "--move", "--cpf", kAna}, "ab");
}

TEST_F(WholeDeclarationCommands, CpfChangeKilledAtEveryWriteLeavesTheDeclarationUnderOneCpf) {
  sweep(root, {"muda-cpf", "--pasta", "@a", "--de", kAna, "--para", kNew}, "a");
}

TEST_F(WholeDeclarationCommands, DeletionKilledAtEveryWriteDeletesAllOrNothing) {
  sweep(root, {"exclui", "--pasta", "@a", "--cpf", kAna, kCaio}, "a");
}

}  // namespace
