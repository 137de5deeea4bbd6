// What an office relies on when a declaration is opened, left and saved: a table another
// terminal holds is waited for only when the operator says so, an abandoned load is never
// recovered as another client's declaration, "Ignore" goes back to the main menu, the
// operator who saved is kept, and the declaration's window names its client.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::FolderTables;
using scenario::Program;
using scenario::run;

const std::string kBruno = "52998224725";

// Another terminal holding a table of the folder exclusively while it lives.
class Holder {
 public:
  Holder(const std::string& folder, int table) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execl(STORAGE_PROBE_BIN, STORAGE_PROBE_BIN, "hold-table", folder.c_str(), folder.c_str(),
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

// ANA (from the harness) with an income row, and BRUNO with an income and a dependant.
Program two_clients(const std::string& name) {
  Program p = scenario::with_client(name);
  vormel::storage::QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  vormel::storage::Database db(reporter, {folder, folder, "99"});
  for (int n : {9, 2, 3}) db.ABERTURA(n);
  auto add = [&](int n, const vormel::storage::WorkArea::FieldValues& values) {
    db.select(n);
    EXPECT_TRUE(db.ADD_REC(1, values));
    db.area(n).unlock();
  };
  add(9, {{"CPF", kBruno}, {"NOMECONTR", std::string("BRUNO")}, {"ESTATUS", vormel::core::Decimal(2)}});
  add(2, {{"CPF", std::string("11144477735")}, {"I1_1", std::string("J")}, {"I1_2", std::string("EMPRESA DA ANA")}});
  add(2, {{"CPF", kBruno}, {"I1_1", std::string("J")}, {"I1_2", std::string("EMPRESA DO BRUNO")}});
  add(3, {{"CPF", kBruno}, {"NOMEDEPEN", std::string("FILHO DO BRUNO")}});
  return p;
}

// The sources of income of a client, as the folder has them.
std::vector<std::string> sources_of(const Program& p, const std::string& cpf) {
  FolderTables tables(p);
  std::vector<std::string> sources;
  if (!tables.db.ABERTURA(2)) return sources;
  vormel::storage::WorkArea& a = tables.db.area(2);
  for (bool f = a.seek(cpf); f && !a.eof() && a.text("CPF") == cpf; a.skip())
    sources.push_back(vormel::core::trim(a.text("I1_2")));
  return sources;
}

void set_config(const Program& p, const std::string& field, const vormel::core::Value& value) {
  FolderTables tables(p);
  vormel::storage::Database& db = tables.db;
  ASSERT_TRUE(db.ABERTURA(42));
  db.select(42);
  vormel::storage::WorkArea& config = db.area(42);
  for (config.go_top(); !config.eof(); config.skip())
    if (vormel::core::trim(config.text("NRO_TERM")) == "07") {
      ASSERT_TRUE(db.REC_LOCK(1));
      config.set(field, value);
      config.unlock();
      return;
    }
  ADD_FAILURE() << "no settings of terminal 07";
}

TEST(OpenAndLeave, AHeldTableIsWaitedForOnlyOnRequestAndAnAbandonedLoadIsNotRecovered) {
  Program p = two_clients("held");
  // Terminal 07 is cut off while ANA is open: she is marked in use by it.
  EXPECT_EQ(run(p, "<Alt+I>11144477735<Enter><Esc>").status, 3);
  {
    Holder other(p.cwd.string() + "/", 3);
    ASSERT_TRUE(other.ready());
    // BRUNO's load meets the held dependants' table: "No" gives the load up.
    // (The load waits a little for the table before it asks; keys typed meanwhile are dropped.)
    auto r = run(p, "<Alt+I>" + kBruno + "<Enter><Wait 2500><Dump asked>N<Dump chooser><Esc><Dump main><Alt+T><Enter>");
    EXPECT_TRUE(contains(r.screen("asked"), "Outro terminal esta usando o arquivo IMP0316.DBF")) << r.screen("asked");
    EXPECT_TRUE(contains(r.screen("asked"), "Aguarde ?"));
    EXPECT_TRUE(contains(r.screen("asked"), "Reprocessando...")) << r.screen("asked");
    EXPECT_TRUE(contains(r.screen("chooser"), "C P F")) << r.screen("chooser");
    EXPECT_FALSE(contains(r.screen("chooser"), "Aguarde ?"));
    EXPECT_FALSE(contains(r.screen("main"), "C P F")) << r.screen("main");
  }
  // ANA again: the copies left are not hers, so no recovery is offered; her declaration
  // comes from the folder whole, and saving it keeps both clients' rows.
  auto r = run(p, "<Alt+I>11144477735<Enter><Dump opened><Esc><Alt+F><Enter><Wait 100><Alt+T><Enter>");
  EXPECT_FALSE(contains(r.screen("opened"), "recuperar")) << r.screen("opened");
  EXPECT_TRUE(contains(r.screen("opened"), "p.Jur")) << r.screen("opened");
  EXPECT_EQ(sources_of(p, "11144477735"), std::vector<std::string>{"EMPRESA DA ANA"});
  EXPECT_EQ(sources_of(p, kBruno), std::vector<std::string>{"EMPRESA DO BRUNO"});

  // "Sim" waits: the other terminal lets the table go once asked, and the load goes on.
  auto held = std::make_unique<Holder>(p.cwd.string() + "/", 3);
  ASSERT_TRUE(held->ready());
  Program q = p;
  q.dump = scenario::fresh_dir("held-dump");
  auto let_go = std::async(std::launch::async, [&] {
    while (!std::filesystem::exists(q.dump / "asked.txt")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    held.reset();
  });
  auto w = run(q, "<Alt+I>" + kBruno + "<Enter><Wait 2500><Dump asked>S<Wait 1500><Dump waited><Esc><Alt+F><Enter><Wait 100><Alt+T><Enter>");
  let_go.wait();
  EXPECT_TRUE(contains(w.screen("waited"), "p.Jur")) << w.screen("waited");
  EXPECT_EQ(sources_of(p, kBruno), std::vector<std::string>{"EMPRESA DO BRUNO"});
}

TEST(OpenAndLeave, IgnoreGoesBackToTheMainMenuEvenWhenTheChooserStays) {
  Program p = scenario::with_client("ignore");
  run(p, "<Esc>");  // the terminal's settings are made on the first start
  set_config(p, "OPCFIM", vormel::core::Decimal(2));
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><Alt+F>I<Wait 100><Dump left><Alt+T><Enter>");
  EXPECT_FALSE(contains(r.screen("left"), "C P F")) << r.screen("left");
  FolderTables tables(p);
  vormel::storage::WorkArea* client = tables.client("11144477735");
  ASSERT_TRUE(client);
  EXPECT_EQ(client->text("NUSUAT"), "  ");
}

TEST(OpenAndLeave, TheOperatorIsSavedAndTheWindowNamesTheClient) {
  Program p = scenario::with_client("operator");
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><Dump open><Alt+F><Enter><Wait 100><Alt+T><Enter>");
  EXPECT_TRUE(contains(r.line("open", 26), "CPF:111.444.777-35 - ANA")) << r.line("open", 26);
  {
    FolderTables tables(p);
    vormel::storage::WorkArea* client = tables.client("11144477735");
    ASSERT_TRUE(client);
    EXPECT_EQ(vormel::core::trim(client->text("NOMEAG")), "USUARIO DO TERMINAL 07");
  }
  // "N": the declaration on the main window, without a title of its own.
  set_config(p, "OPCIRPF", std::string("N"));
  auto n = run(p, "<Alt+I>11144477735<Enter><Esc><Dump open><Alt+F><Enter><Wait 100><Alt+T><Enter>");
  EXPECT_FALSE(contains(n.line("open", 26), "CPF:111.444.777-35")) << n.line("open", 26);
  EXPECT_TRUE(contains(n.screen("open"), "p.Jur"));
}

}  // namespace
