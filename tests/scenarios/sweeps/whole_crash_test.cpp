// The kill sweeps of the whole-declaration commands: each command killed (SIGKILL, as a
// power cut) before each of its writes, then `calcula` on a folder of the operation (the
// origin and the destination of a move in turn), which completes what the note says; the
// tables read by an independent DBF library must be, as a whole, as before the command or
// as after it: every declaration whole in exactly one place, every other row unchanged.
#include <gtest/gtest.h>

#include "../../support/stopped_probe.h"
#include "../whole_folders.h"

namespace {

using namespace whole;

class WholeDeclarationCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scenario::fresh_dir("whole-crash").string() + "/";
    build(root + "template/");
  }
  std::string root;
};

// The sweep of one command; `folders` are those the next command opens, in turn.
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
  if (command[0] == "bens-espolio") {
    // Only the menu copies an estate's shares: the probe runs them to their end.
    full.insert(full.begin(), {BATCH_PROBE_BIN, "1000000", done + "prog"});
    scenario::run_command(full, &out, &err);
    ASSERT_TRUE(scenario::contains(out, "done\n")) << out << err;
  } else {
    run_vormel(done, full, &out, &err);
    ASSERT_TRUE(scenario::contains(out, "SITUACAO=") && !scenario::contains(out, "recusado")) << out << err;
  }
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
    run_vormel(r, {"calcula", "--pasta", r + next}, &out, &err);
    runs.push_back(r);
  }
  EXPECT_GT(nth, 10) << "every write of the command is a place to crash";
  const auto states = read_states(runs, &bad);
  EXPECT_EQ(bad, "");
  for (size_t i = 0; i < runs.size(); ++i) {
    const State& now = states.at(runs[i]);
    EXPECT_TRUE(now == before || now == after) << "killed before write " << i + 1;
    // A note can be left only in a folder the next command did not open (a crash between
    // the notes of a transfer, before any change): the next command there completes it.
    if (!notes_left(runs[i]).empty())
      for (const char* other : {"a", "b"}) run_vormel(runs[i], {"calcula", "--pasta", runs[i] + other}, &out, &err);
    EXPECT_EQ(notes_left(runs[i]), "") << "killed before write " << i + 1;
    const State completed = read_state(runs[i], &bad);
    EXPECT_TRUE(completed == before || completed == after) << "killed before write " << i + 1;
  }
  for (const auto& r : runs) fs::remove_all(r);
}

TEST_F(WholeDeclarationCrash, MoveKilledAtEveryWriteLeavesEachDeclarationWholeInOneFolder) {
  sweep(root, {"transfere", "--pasta", "@a", "--para", "@b", "--move", "--cpf", kAna}, "ab");
}

TEST_F(WholeDeclarationCrash, RuralAnnexMovedAloneKilledAtEveryWriteIsWholeInOneFolder) {
  sweep(root, {"transfere", "--pasta", "@a", "--para", "@b", "--move", "--so-aar", "--cpf", kAna}, "ab");
}

TEST_F(WholeDeclarationCrash, IncomeTaxMovedAloneKilledAtEveryWriteIsWholeInOneFolder) {
  sweep(root, {"transfere", "--pasta", "@a", "--para", "@b", "--move", "--so-ir", "--cpf", kAna}, "ab");
}

TEST_F(WholeDeclarationCrash, EstateSharesKilledAtEveryWriteReachEveryHeirOrNone) {
  build_estate(root + "template/");
  sweep(root, {"bens-espolio", "@a", kNew, kCaio, "@a", kDora, "@b", kEdu, "-"}, "ab");
}

TEST_F(WholeDeclarationCrash, CpfChangeKilledAtEveryWriteLeavesTheDeclarationUnderOneCpf) {
  sweep(root, {"muda-cpf", "--pasta", "@a", "--de", kAna, "--para", kNew}, "a");
}

TEST_F(WholeDeclarationCrash, DeletionKilledAtEveryWriteDeletesAllOrNothing) {
  sweep(root, {"exclui", "--pasta", "@a", "--cpf", kAna, kCaio}, "a");
}

}  // namespace
