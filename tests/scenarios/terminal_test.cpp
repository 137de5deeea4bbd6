// The real binary in a real terminal: tmux at 80×27, keys sent, the screen read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness.h"

namespace {

using scenario::run_command;

// Drives one tmux server on a socket named after the test's process id, so test processes running
// at once never share a server; the session is always named t.
class Tmux {
 public:
  Tmux() : socket_("vormel-test-" + std::to_string(getpid())) {}
  // Killing the whole server also ends the program under test when an assertion returns early.
  ~Tmux() { run_command({"tmux", "-L", socket_, "kill-server"}); }
  bool start(int cols, int rows, const std::string& command) {
    // -f /dev/null keeps any user tmux configuration out; true only when tmux exits with 0.
    return run_command({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x",
                        std::to_string(cols), "-y", std::to_string(rows), command}) == 0;
  }
  void keys(const std::vector<std::string>& k) {
    std::vector<std::string> argv{"tmux", "-L", socket_, "send-keys", "-t", "t"};
    // Keys go as separate arguments after the target, so a leading "-l" makes tmux send the rest
    // literally rather than as key names.
    argv.insert(argv.end(), k.begin(), k.end());
    run_command(argv);
  }
  std::string screen() {
    std::string out;
    // capture-pane -p prints the visible pane to standard output; the result is empty if tmux
    // fails.
    run_command({"tmux", "-L", socket_, "capture-pane", "-p", "-t", "t"}, &out);
    return out;
  }
  bool alive() { return run_command({"tmux", "-L", socket_, "has-session", "-t", "t"}) == 0; }
  // Waits until the screen shows the text (or the time is up).
  bool wait_for(const std::string& text, int seconds = 15) {
    // Polls every 100 ms, so the default 15 seconds is 150 tries.
    for (int i = 0; i < seconds * 10; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // True once has-session fails, that is, once the session has ended with the program.
  bool wait_gone(int seconds = 15) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (!alive()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string socket_;
};

// Tests skip rather than fail where no tmux is on the PATH.
bool have_tmux() { return run_command({"sh", "-c", "command -v tmux >/dev/null"}) == 0; }

TEST(Terminal, RunsAt80x27ByKeysAndLeaves) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  auto folder = scenario::fresh_dir("program");
  Tmux t;
  // DVORMEL points the program at an empty folder; the argument 5 must come back on screen as
  // Terminal 05.
  ASSERT_TRUE(t.start(80, 27, "env LANG=C.UTF-8 TERM=xterm-256color DVORMEL=" + folder.string() + " " + VORMEL_BIN + " 5"));
  ASSERT_TRUE(t.wait_for("Terminal 05")) << t.screen();
  EXPECT_NE(t.screen().find("Declaração  Opções"), std::string::npos) << t.screen();
  // Mouse clicks as the terminal reports them (SGR form): the pad, then an item.
  t.keys({"-l", "\x1b[<0;16;1M"});
  ASSERT_TRUE(t.wait_for("Local de trabalho")) << t.screen();
  t.keys({"-l", "\x1b[<0;20;4M"});
  ASSERT_TRUE(t.wait_for("preciso estar só")) << t.screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("Drive e a Pasta Origem")) << t.screen();
  t.keys({"Escape"});
  t.keys({"M-o"});
  ASSERT_TRUE(t.wait_for("Local de trabalho")) << t.screen();
  t.keys({"Escape"});
  // The pause lets the program handle the first Escape before the second one arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.keys({"Escape"});
  ASSERT_TRUE(t.wait_for("Confirma saída do programa?")) << t.screen();
  t.keys({"Enter"});
  EXPECT_TRUE(t.wait_gone()) << t.screen();
}

// The bottom row is cut to 80 columns; a wider terminal shows the whole status bar, and a
// message longer than 80 characters is read there whole.
TEST(Terminal, AWiderTerminalShowsTheWholeMessageLine) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const scenario::Program p = scenario::with_client("wide");
  Tmux t;
  // 100 columns, wider than the 80 the bottom row is otherwise cut to, with the date fixed by
  // --hoje.
  ASSERT_TRUE(t.start(100, 27, "env LANG=C.UTF-8 TERM=xterm-256color DVORMEL=" + p.cwd.string() + " " + VORMEL_BIN +
                                   " 07 --hoje 15/04/2016"));
  ASSERT_TRUE(t.wait_for("Terminal 07")) << t.screen();
  t.keys({"M-i"});
  ASSERT_TRUE(t.wait_for("Pasta atual")) << t.screen();
  t.keys({"-l", "11144477735"});
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("p.Jur  p.Fis")) << t.screen();
  t.keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.keys({"F7"});
  EXPECT_TRUE(t.wait_for("[Ctrl Enter]=Preenche valores mensais [ESC] Tela inicial")) << t.screen();
}

TEST(Terminal, TooSmallATerminalGetsAMessageAndNothingIsWritten) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  auto folder = scenario::fresh_dir("program");
  Tmux t;
  // 24 rows is below the 27 required; the shell wrapper prints the exit status and then sleeps so
  // the pane stays open to be read.
  ASSERT_TRUE(t.start(80, 24, "env LANG=C.UTF-8 DVORMEL=" + folder.string() + " sh -c '" + VORMEL_BIN +
                                  "; echo STATUS=$?; sleep 60'"));
  ASSERT_TRUE(t.wait_for("STATUS=")) << t.screen();
  const std::string s = t.screen();
  EXPECT_NE(s.find("80 colunas por 27 linhas"), std::string::npos) << s;
  EXPECT_NE(s.find("STATUS=2"), std::string::npos) << s;
  // An empty folder shows the refusal happened before anything was written.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
