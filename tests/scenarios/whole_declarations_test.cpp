// The batch commands of the whole-declaration operations on real folders: their lines and
// statuses; a declaration open at another terminal, or a table another terminal holds,
// refused with nothing changed. The kill sweeps are in
// independent DBF library (sweeps/whole_crash_test.cpp).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "../support/stopped_probe.h"
#include "whole_folders.h"

namespace {

using namespace whole;

// A fixture that builds one template root per test in a fresh directory. Each test then calls
// fresh(name) to get its own copy, so a test that moves, deletes or renumbers declarations never
// changes what another test starts from.
class WholeDeclarationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scenario::fresh_dir("whole-ops").string() + "/";
    // The template holds prog/, a/ and b/ as whole_folders.h builds them. root ends in "/", so
    // plain joins such as root + name name the right paths.
    build(root + "template/");
  }
  // The copy is removed first so that no file left by an earlier run survives into this one. The
  // result ends in "/", so r + "a" names folder a of this copy.
  std::string fresh(const std::string& name) {
    const std::string r = root + name + "/";
    fs::remove_all(r);
    fs::copy(root + "template", r, fs::copy_options::recursive);
    return r;
  }
  std::string root;
};

// Each command prints one line per CPF on stdout. The status is 1 when any CPF is refused and 0
// when none is, even when nothing was done. The status is 2 when the command line itself is wrong.
TEST_F(WholeDeclarationCommands, EachCommandPrintsOneLinePerDeclaration) {
  const std::string r = fresh("lines");
  std::string out, err;
  // The formatted CPF is accepted and printed unformatted. kNew is not in a/, so it gets its own
  // refusal line and the status is 1.
  EXPECT_EQ(run_vormel(r, {"exclui", "--pasta", r + "a", "--cpf", "111.444.777-35", kNew}, &out, &err), 1) << err;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=excluido MOTIVO=\"\"\n"
                 "CPF=52998224725 SITUACAO=recusado MOTIVO=\"CPF não encontrado na pasta\"\n");
  EXPECT_EQ(run_vormel(r, {"recupera", "--pasta", r + "a"}, &out, &err), 0) << err;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=recuperado MOTIVO=\"\"\n");
  // The deletion was already recovered, so this second recupera prints no line and still returns
  // 0. Its message goes to stderr.
  EXPECT_EQ(run_vormel(r, {"recupera", "--pasta", r + "a"}, &out, &err), 0);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(scenario::contains(err, "Não há contribuinte para ser recuperado.")) << err;
  // kAna is still in a/ after being recovered, so renaming kCaio to it is refused. The message is
  // matched as printed, including its double space.
  EXPECT_EQ(run_vormel(r, {"muda-cpf", "--pasta", r + "a", "--de", kCaio, "--para", kAna}, &out), 1);
  EXPECT_EQ(out, "CPF=00000000191 PARA=11144477735 SITUACAO=recusado MOTIVO=\"CPF novo já  existente. Não é "
                 "possível a troca\"\n");
  // kNew was never in a/, so this change succeeds. From here on, CAIO's rows in a/ are filed under
  // kNew.
  EXPECT_EQ(run_vormel(r, {"muda-cpf", "--pasta", r + "a", "--de", kCaio, "--para", kNew}, &out, &err), 0) << err;
  EXPECT_EQ(out, "CPF=00000000191 PARA=52998224725 SITUACAO=trocado MOTIVO=\"\"\n");
  // kDora is only in b/, so looking for her in a/ refuses her while ANA is still moved.
  EXPECT_EQ(run_vormel(r, {"transfere", "--pasta", r + "a", "--para", r + "b", "--move", "--cpf", kAna, kDora}, &out, &err),
            1) << err;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=movido MOTIVO=\"\"\n"
                 "CPF=39053344705 SITUACAO=recusado MOTIVO=\"CPF não encontrado na pasta\"\n");
  EXPECT_EQ(run_vormel(r, {"reindexa", "--pasta", r + "b", "--compacta"}, &out, &err), 0) << err;
  // Packing prints one line per table, so only the line for IMP0916 is looked for.
  EXPECT_TRUE(scenario::contains(out, "TABELA=IMP0916 SITUACAO=refeita MOTIVO=\"\"\n")) << out;
  // Wrong command lines.
  EXPECT_EQ(run_vormel(r, {"exclui", "--pasta", r + "a"}, &out, &err), 2);
  EXPECT_EQ(run_vormel(r, {"transfere", "--pasta", r + "a", "--cpf", kAna}, &out, &err), 2);
  EXPECT_EQ(run_vormel(r, {"muda-cpf", "--de", "123", "--para", kNew}, &out, &err), 2);

  std::string bad;
  // The independent reader reports each problem as a BAD line, and none is expected. ANA's six
  // rows from build (tables 9, 1, 2 twice, 3 and 15) are now all in b/. CAIO's two rows are under
  // kNew.
  const State s = read_state(r, &bad);
  EXPECT_EQ(bad, "");
  EXPECT_EQ(s.count({'a', kAna}), 0u);
  EXPECT_EQ(s.at({'b', kAna}).size(), 6u);
  EXPECT_EQ(s.count({'a', kCaio}), 0u);
  EXPECT_EQ(s.at({'a', kNew}).size(), 2u);
}

TEST_F(WholeDeclarationCommands, TransferOfTheRuralAnnexAloneLeavesTheIncomeTaxInTheOrigin) {
  const std::string r = fresh("rural");
  std::string out, err, bad;
  // Asking for both --so-ir and --so-aar is a usage error, status 2.
  EXPECT_EQ(run_vormel(r, {"transfere", "--pasta", r + "a", "--para", r + "b", "--so-ir", "--so-aar", "--cpf", kAna},
                       &out, &err),
            2);
  EXPECT_TRUE(scenario::contains(err, "use --so-ir ou --so-aar")) << err;
  const State before = read_state(r, &bad);
  // Moving only the annex: ANA has TEMRURAL "S" and a row in table 15, while CAIO has neither and
  // is refused with that reason.
  EXPECT_EQ(run_vormel(r, {"transfere", "--pasta", r + "a", "--para", r + "b", "--move", "--so-aar", "--cpf", kAna, kCaio},
                       &out, &err),
            1) << err;
  EXPECT_EQ(out, "CPF=11144477735 SITUACAO=movido MOTIVO=\"\"\n"
                 "CPF=00000000191 SITUACAO=recusado MOTIVO=\"O contribuinte não tem Atividade Rural\"\n");
  const State after = read_state(r, &bad);
  EXPECT_EQ(bad, "");
  // The origin keeps ANA's income tax and identification; the destination has her annex.
  EXPECT_EQ(after.at({'a', kAna}).size(), before.at({'a', kAna}).size() - 1);
  EXPECT_EQ(after.at({'b', kAna}).size(), 2u);
  EXPECT_EQ(after.at({'a', kCaio}), before.at({'a', kCaio}));
}

// Another terminal: its program holds a table, or has the declaration open.
class Holder {
 public:
  // Starts the storage probe in a child process, with its stdout on a pipe, and blocks until the
  // probe writes its first line. ready_ holds that line, so ready() is true only when the probe
  // answered "ready". The last argument, "60", is passed on as given.
  Holder(const std::string& work, const std::string& program, int table) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // In the child, stdout goes to the pipe's write end. _exit(127) runs only if execl fails;
      // the parent then reads end of file and ready() stays false.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execl(STORAGE_PROBE_BIN, STORAGE_PROBE_BIN, "hold-table", work.c_str(), program.c_str(),
            std::to_string(table).c_str(), "60", nullptr);
      _exit(127);
    }
    // The parent must close its own write end, or read would never see end of file if the child
    // died before writing.
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') ready_ += c;
    close(out[0]);
  }
  // The probe is killed rather than asked to stop, which lets its table go. waitpid reaps the
  // child before the test reads the folder again.
  ~Holder() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_ == "ready"; }

 private:
  pid_t pid_ = -1;
  std::string ready_;
};

// ANA is marked open at terminal 03 by writing NUSUAT through a Database opened as terminal 03.
// Both commands must then refuse her. After that, a Holder keeps table 4 of a/, and a whole exclui
// is refused even for CAIO. The folder must equal `open` after each refusal.
TEST_F(WholeDeclarationCommands, AnotherTerminalsDeclarationOrTableIsNeverChanged) {
  const std::string r = fresh("terminals");
  std::string bad;
  const State before = read_state(r, &bad);
  {
    // ANA open at terminal 03.
    vormel::storage::QuietReporter reporter;
    vormel::storage::Database db(reporter, {r + "prog/", r + "a/", "03"});
    // Table 9 is opened and the cursor sought exactly to ANA. Her record is locked before the
    // write and unlocked after it, so the commands find the record free but marked "03".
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
  EXPECT_EQ(run_vormel(r, {"exclui", "--pasta", r + "a", "--cpf", kAna}, &out), 1);
  EXPECT_TRUE(scenario::contains(out, in_use)) << out;
  EXPECT_EQ(run_vormel(r, {"transfere", "--pasta", r + "a", "--para", r + "b", "--move", "--cpf", kAna}, &out), 1);
  EXPECT_TRUE(scenario::contains(out, in_use)) << out;
  EXPECT_EQ(read_state(r, &bad), open);
  {
    // IMP04 held by another terminal: the whole command is refused, CAIO too.
    Holder other(r + "a/", r + "prog/", 4);
    ASSERT_TRUE(other.ready());
    EXPECT_EQ(run_vormel(r, {"exclui", "--pasta", r + "a", "--cpf", kCaio}, &out), 1);
    EXPECT_EQ(out, "CPF=00000000191 SITUACAO=recusado MOTIVO=\"IMP0416.DBF não está disponível\"\n");
  }
  EXPECT_EQ(read_state(r, &bad), open);
  EXPECT_EQ(bad, "");
  // `open` differs from `before` only because of the NUSUAT mark, which proves the mark reached
  // the disk.
  EXPECT_NE(open, before);
}

// A deletion cut short after its note MANUT00.TXT is on the disk is finished by the next start of
// the interactive program.
TEST(WholeDeclarationStart, TheProgramsStartCompletesADeletionCutShort) {
  scenario::Program p = scenario::with_client("start-completes");
  const std::string folder = p.cwd.string() + "/";
  // Every table made first (an operation opens them all), so each run below writes the same.
  ASSERT_EQ(scenario::run_command({"/usr/bin/env", "DVORMEL=" + folder, VORMEL_BIN, "exclui", "--pasta", folder, "--cpf", kNew}), 1);
  // The deletion killed at its first write after its note is on the disk.
  bool noted = false;
  // Tries nth = 1, 2, … : the batch probe is killed at its nth write, until MANUT00.TXT exists or
  // 39 tries have run. The first try that leaves the note stops the loop with ANA still present.
  for (long nth = 1; nth < 40 && !noted; ++nth) {
    ASSERT_TRUE(vormel::testing::killed_when_stopped(
        BATCH_PROBE_BIN, {BATCH_PROBE_BIN, std::to_string(nth), folder, "exclui", "--pasta", folder, "--cpf", kAna}));
    noted = fs::exists(folder + "MANUT00.TXT");
  }
  ASSERT_TRUE(noted);
  {
    scenario::FolderTables tables(p);
    ASSERT_NE(tables.client(kAna), nullptr);  // not deleted yet
  }
  // Only starting the program, with one dump, is needed. At start it finds the note, completes the
  // deletion and removes the note.
  scenario::run(p, "<Dump s>");
  EXPECT_FALSE(fs::exists(folder + "MANUT00.TXT"));
  scenario::FolderTables tables(p);
  EXPECT_EQ(tables.client(kAna), nullptr);
}

}  // namespace
