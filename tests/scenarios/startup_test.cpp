// The start of the program: the terminal's records, the work-folder question, the
// update warning, the backup reminder, and the settings written back at the exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"
#include "storage/layout_text.h"

namespace {

using scenario::Program;
using scenario::run;
using vormel::core::Date;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

using scenario::contains;

// Each test gets a fresh folder. The terminal is passed as the program's argument, and hoje fixes
// the date and time the program works with, written as DD/MM/YYYY-HH:MM:SS.
Program in_folder(const std::string& name, const std::string& terminal = "07", const std::string& hoje = "15/04/2016-10:00:00") {
  Program p;
  p.binary = VORMEL_BIN;
  p.args = {terminal};
  p.cwd = scenario::fresh_dir(name);
  p.hoje = hoje;
  return p;
}

std::string folder_of(const Program& p) { return p.cwd.string() + "/"; }

// The terminal's CONFIG record as a test prepares or reads it.
struct ConfigRecord {
  // Opens the CONFIG table (area 42) of the program's folder and seeks the terminal exactly. found
  // stays false before any first start has made the record.
  explicit ConfigRecord(const Program& p, const std::string& terminal = "07")
      : db(reporter, {folder_of(p), folder_of(p), terminal}) {
    db.ABERTURA(42);
    found = db.area(42).seek(terminal, vormel::storage::Seek::Exact);
  }
  // Adds an empty record and sets only NRO_TERM. found becomes true without a new seek, and the
  // area stays on the new record for row().
  void create(const std::string& terminal = "07") {
    db.select(42);
    ASSERT_TRUE(db.ADD_REC(1));
    db.area(42).set("NRO_TERM", terminal);
    found = true;
  }
  QuietReporter reporter;
  Database db;
  bool found = false;
  // The area sits on whatever record the constructor's seek or create left it at.
  vormel::storage::WorkArea& row() { return db.area(42); }
};

TEST(StartUp, AFirstStartCreatesTheTerminalsRecords) {
  Program p = in_folder("first");
  auto r = run(p, "<Dump s>");
  EXPECT_TRUE(contains(r.screen("s"), "USUARIO DO TERMINAL 07")) << r.screen("s");
  ConfigRecord config(p);
  ASSERT_TRUE(config.found);
  auto& c = config.row();
  EXPECT_EQ(vormel::core::trim(c.text("ROTADOANO")), p.cwd.string());
  EXPECT_EQ(c.number("QUEIMP"), Decimal(1));
  EXPECT_EQ(c.number("LINETI"), Decimal(6));
  EXPECT_EQ(c.number("NRO_LIN"), Decimal(60));
  EXPECT_EQ(c.number("OPC_TRAN"), Decimal(7));
  EXPECT_EQ(c.number("SOESTE"), Decimal(9));
  EXPECT_EQ(c.text("MOSIMP"), "S");
  EXPECT_EQ(c.text("OPCIRPF"), "J");
  // The last backup date starts as the day given by hoje.
  EXPECT_EQ(c.get("ULTBACK"), vormel::core::Value(*Date::from_ymd(2016, 4, 15)));
  EXPECT_TRUE(vormel::core::trim(c.text("ROTARECEI")).ends_with("ProgramasRFB/IRPF2016/aplicacao/dados"));
  ASSERT_TRUE(config.db.ABERTURA(56));
  EXPECT_TRUE(config.db.area(56).seek(std::string("07")));
  // Table 56 gets a record for the terminal, with color 79.
  EXPECT_EQ(config.db.area(56).number("COR_ESCOL"), Decimal(79));
}

TEST(StartUp, AMissingWorkFolderIsAskedAbout) {
  // Each answer runs in its own folder, named after it.
  for (bool yes : {true, false}) {
    Program p = in_folder(yes ? "folder-yes" : "folder-no");
    {
      ConfigRecord config(p);
      config.create();
      // ROTADOANO names a missing subfolder while DIRTRAB names the real one. The question offers
      // DIRTRAB for "Sim".
      config.row().set("ROTADOANO", p.cwd.string() + "/gone");
      config.row().set("DIRTRAB", p.cwd.string());
    }
    // Enter takes the first answer, Sim. Right moves to Não before Enter.
    auto r = run(p, yes ? "<Dump ask><Enter><Dump after>" : "<Dump ask><Right><Enter>");
    EXPECT_TRUE(contains(r.screen("ask"), "A Pasta " + p.cwd.string() + "/gone não foi encontrada!")) << r.screen("ask");
    EXPECT_TRUE(contains(r.screen("ask"), "Sim - Assume: " + p.cwd.string()));
    EXPECT_TRUE(contains(r.screen("ask"), "Não - Sai do programa!"));
    ConfigRecord after(p);
    if (yes) {
      EXPECT_TRUE(contains(r.screen("after"), "Terminal 07")) << r.screen("after");
      EXPECT_EQ(vormel::core::trim(after.row().text("ROTADOANO")), p.cwd.string());
    } else {
      // Não ends the program with status 0 and leaves the missing folder in the settings.
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(vormel::core::trim(after.row().text("ROTADOANO")), p.cwd.string() + "/gone");
    }
  }
}

TEST(StartUp, TheBackupReminderFollowsItsDateRule) {
  struct Case {
    const char* last_backup;
    const char* hoje;
    bool reminds;
    const char* days;
  } cases[] = {{"14/04/2016", "15/04/2016", false, ""},
               {"13/04/2016", "15/04/2016", true, "  2 dias"},
               {"01/04/2016", "15/06/2016", false, ""},
               {"01/02/2016", "30/04/2016", true, " 89 dias"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hoje);
    Program p = in_folder("backup", "07", std::string(c.hoje) + "-10:00:00");
    {
      ConfigRecord config(p);
      config.create();
      config.row().set("ROTADOANO", p.cwd.string());
      config.row().set("DIRTRAB", p.cwd.string());
      config.row().set("ULTBACK", *vormel::core::CTOD(c.last_backup));
    }
    // The start screen is dumped before any key, so the reminder is looked for on the first
    // screen.
    auto r = run(p, "<Dump s><Right><Enter><Dump after>");
    EXPECT_EQ(contains(r.screen("s"), "sem fazer o backup compactado."), c.reminds) << r.screen("s");
    if (c.reminds) {
      EXPECT_TRUE(contains(r.screen("s"), std::string(" Atenção ") + c.days)) << r.screen("s");
    }
  }
}

TEST(StartUp, AnOutdatedTableIsWarnedAbout) {
  Program p = in_folder("outdated");
  // A two-field IMP0116.DBF in the folder before the first start is what the warning reacts to.
  vormel::storage::Table::create(folder_of(p) + "IMP0116.DBF", vormel::storage::parse_layout("CPF C11, I13_50 N12.2"));
  auto r = run(p, "<Dump s><Enter><Dump after>");
  EXPECT_TRUE(contains(r.screen("s"), "ATENÇÃ0!!! Antes de usar o programa em qualquer")) << r.screen("s");
  EXPECT_TRUE(contains(r.screen("s"), "Vá no item Declaração/Atualiza base de dados"));
  // The menu's update brings the folder up to date; the next start says nothing.
  run(p, "<Enter><Alt+D>z<Dump done>");
  auto again = run(p, "<Dump s>");
  EXPECT_FALSE(contains(again.screen("s"), "ATENÇÃ0")) << again.screen("s");
}

TEST(StartUp, LeavingWritesTheSettingsBack) {
  struct Case {
    const char* keys;
  } cases[] = {{"<Alt+O>aj<Right><Enter><Esc><Enter>"},          // Esc, then Yes
               {"<Alt+O>aj<Right><Enter><Alt+T><Enter>"},        // Alt+T, then Yes
               {"<Alt+O>aj<Right><Enter><Alt+F><Enter><Enter>"}};  // the Fim pad
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Program p = in_folder("exit");
    auto r = run(p, c.keys);
    EXPECT_EQ(r.status, 0) << r.final_screen();
    ConfigRecord config(p);
    EXPECT_EQ(config.row().text("OPCIRPF"), "N");  // "Tela inteira" was chosen
  }
}

TEST(StartUp, TheDaysAlarmComesWhenItsTimeHasCome) {
  // The clock starts two seconds before 10:01. Only the first note both has an alarm and is set
  // for that minute.
  Program p = in_folder("alarm", "07", "15/04/2016-10:00:58");
  {
    QuietReporter reporter;
    Database db(reporter, {folder_of(p), folder_of(p), "07"});
    ASSERT_TRUE(db.ABERTURA(72));
    auto add = [&](const char* time, const char* note, bool alarm) {
      db.select(72);
      ASSERT_TRUE(db.ADD_REC(1));
      db.area(72).set("NOMEAG", std::string("USUARIO DO TERMINAL 07"));
      db.area(72).set("HORAG", std::string(time));
      db.area(72).set("ANOTAG", std::string(note));
      db.area(72).set("DATAG", *Date::from_ymd(2016, 4, 15));
      db.area(72).set("AVISAG", alarm);
    };
    add("1001", "Ligar para o contador", true);
    add("1001", "Sem aviso", false);
    add("0930", "Passou", true);
  }
  // No key is pressed in that minute: the timer shows it.
  auto r = run(p, "<Wait 3500><Dump alarm><Enter><Wait 1500><Dump after>");
  EXPECT_TRUE(contains(r.screen("alarm"), "ATENÇÃO - 10:01 Ligar para o contador")) << r.screen("alarm");
  EXPECT_FALSE(contains(r.screen("after"), "ATENÇÃO")) << r.screen("after");  // once only
}

// The program run headless by a user whom permissions bind (see restricted_user), with
// DVORMEL naming the program folder. Empty when that cannot be done here.
std::optional<scenario::Run> run_restricted(const std::filesystem::path& program_folder, const std::string& keys) {
  namespace fs = std::filesystem;
  // Gives the command prefix that runs as another user, or nothing when no such user exists here.
  auto as_user = scenario::restricted_user();
  if (!as_user) return std::nullopt;
  scenario::Run r;
  const fs::path base = scenario::fresh_dir("restricted");
  r.dir = base / "dump";
  fs::create_directories(r.dir);
  // The other user must be able to write screen dumps into this folder.
  fs::permissions(r.dir, fs::perms::all);
  const fs::path keyfile = base / "keys.txt";
  std::ofstream(keyfile, std::ios::binary) << keys;
  // The keys file is readable by everyone, so the other user can read it.
  fs::permissions(keyfile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> argv = *as_user;
  // The command is the user prefix followed by the DVORMEL assignment, the program, terminal 07
  // and the headless options with a fixed date.
  for (const std::string& a : {"DVORMEL=" + program_folder.string(), std::string(VORMEL_BIN), std::string("07"),
                               std::string("--headless"), std::string("--keys"), keyfile.string(),
                               std::string("--dump"), r.dir.string(), std::string("--hoje"),
                               std::string("15/04/2016-10:00:00")})
    argv.push_back(a);
  r.status = scenario::run_command(argv);
  return r;
}

TEST(StartUp, AProgramFolderThatMayNotBeWrittenIsSaidAndNothingChanges) {
  namespace fs = std::filesystem;
  // A folder used before, its files and itself made read-only; and an empty one.
  Program used = in_folder("read-only-used");
  // The first run sets the folder up and must exit with status 3 before its permissions are taken
  // away.
  ASSERT_EQ(run(used, "<Dump s>").status, 3);
  const fs::path empty = scenario::fresh_dir("read-only-empty");
  for (const fs::path& folder : {used.cwd, empty}) {
    SCOPED_TRACE(folder.string());
    for (const auto& e : fs::directory_iterator(folder))
      fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder may be listed and entered but not written.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto before = scenario::snapshot(folder);
    auto r = run_restricted(folder, "<Dump refused><Enter>");
    // Write permission comes back before any skip or check, so a failing case does not leave the
    // folder locked.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    if (!r) GTEST_SKIP() << "no user without root's power over permissions to run the program as";
    EXPECT_EQ(r->status, 1) << r->final_screen();
    EXPECT_TRUE(contains(r->screen("refused"), "A pasta do programa " + folder.string())) << r->screen("refused");
    EXPECT_TRUE(contains(r->screen("refused"), "não permite gravação por este usuário.")) << r->screen("refused");
    // A snapshot equal to the one taken before shows that nothing in the folder was made or
    // changed.
    EXPECT_EQ(scenario::snapshot(folder), before);
  }
}

TEST(StartUp, ALockFileThatMayNotBeOpenedIsSaidAndNothingChanges) {
  namespace fs = std::filesystem;
  Program p = in_folder("lock-unreadable");
  ASSERT_EQ(run(p, "<Dump s>").status, 3);
  // Everything may be written by anyone, except the terminal's lock file.
  fs::permissions(p.cwd, fs::perms::all);
  for (const auto& e : fs::directory_iterator(p.cwd)) fs::permissions(e.path(), fs::perms::all);
  const fs::path lock = p.cwd / "DIRET07.LCK";
  ASSERT_TRUE(fs::exists(lock));
  // Only the terminal's lock file loses every permission.
  fs::permissions(lock, fs::perms::none);
  const auto before = scenario::snapshot(p.cwd);
  auto r = run_restricted(p.cwd, "<Dump refused><Enter>");
  // The lock file is readable again so the checks below can look at the folder.
  fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write);
  if (!r) GTEST_SKIP() << "no user without root's power over permissions to run the program as";
  EXPECT_EQ(r->status, 1) << r->final_screen();
  EXPECT_TRUE(contains(r->screen("refused"), "O arquivo " + lock.string())) << r->screen("refused");
  EXPECT_TRUE(contains(r->screen("refused"), "e não pode ser lido e gravado por este usuário.")) << r->screen("refused");
  EXPECT_FALSE(contains(r->screen("refused"), "Erro interno")) << r->screen("refused");
  EXPECT_FALSE(fs::exists(p.cwd / "error.log"));
  // The lock file is locked again, so the folder is in the state it had when before was taken, and
  // opened once more afterwards.
  fs::permissions(lock, fs::perms::none);
  EXPECT_EQ(scenario::snapshot(p.cwd), before);
  fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(StartUp, AProgramFolderGivenRelativeIsStoredAbsolute) {
  // DVORMEL named from where the program was started: what goes into the settings must
  // still name the folder from anywhere.
  Program p = in_folder("relative-dvormel");
  std::filesystem::create_directories(p.cwd / "programa");
  // A relative DVORMEL is resolved from cwd, so the program folder is cwd/programa.
  p.env["DVORMEL"] = "programa";
  ASSERT_EQ(run(p, "<Dump s>").status, 3);
  // A copy of p with cwd set to the program folder, so ConfigRecord opens the settings written
  // there.
  Program in_program = p;
  in_program.cwd = p.cwd / "programa";
  ConfigRecord config(in_program);
  ASSERT_TRUE(config.found);
  EXPECT_EQ(vormel::core::trim(config.row().text("ROTADOANO")), (p.cwd / "programa").string());
  EXPECT_EQ(vormel::core::trim(config.row().text("DIRTRAB")), (p.cwd / "programa").string());
}

TEST(Menu, EachPadRunsACommand) {
  Program p = in_folder("pads");
  auto r = run(p,
               "<Alt+S>1d<Alt+S>2<Down><Down><Down><Down><Down><Enter><Alt+S>m<Dump selection><Enter>"
               // Impressão: its hot letter is Alt+I's, which opens a declaration, so from
               // the last item of the pad before it.
               "<Alt+S><Up><Right>m<Dump printing><Enter>"
               "<Alt+E><Down><Down><Down><Down><Right><Down><Enter><Dump sending><Enter>"
               "<Alt+B>i<Dump archiver><Right><Enter>"
               "<Alt+B><Up><Enter><Dump processor><Enter>");
  EXPECT_TRUE(contains(r.screen("selection"), "1-Darfes")) << r.screen("selection");
  EXPECT_TRUE(contains(r.screen("selection"), "2-Darf pré-impresso")) << r.screen("selection");
  EXPECT_TRUE(contains(r.screen("printing"), "Selecao para impressao")) << r.screen("printing");
  EXPECT_TRUE(contains(r.screen("sending"), "A partir de agora nenhuma declaração será transferida")) << r.screen("sending");
  EXPECT_TRUE(contains(r.screen("archiver"), "Para compactar esta configurado para utilizar")) << r.screen("archiver");
  // With the older archiver chosen, the processor cannot be changed.
  EXPECT_TRUE(contains(r.screen("processor"), "O programa ICE não funciona em 64 bits. Troque para o 7Z"))
      << r.screen("processor");
  ConfigRecord config(p);
  // QUEIMP 5 and QUEMOD 3 are the values the keys above leave in the terminal's settings.
  EXPECT_EQ(config.row().number("QUEIMP"), Decimal(5));
  EXPECT_EQ(config.row().number("QUEMOD"), Decimal(3));
}

}  // namespace
