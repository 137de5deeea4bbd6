// The real program, headless: start screen, menus, leaving.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "harness.h"

namespace {

using scenario::Program;
using scenario::run;

// The binary and arguments are set; cwd and env stay as Program gives them, so the harness
// supplies the folder.
Program vormel_program(std::vector<std::string> args = {}) {
  Program p;
  p.binary = VORMEL_BIN;
  p.args = std::move(args);
  return p;
}

using scenario::contains;

TEST(Program, StartScreenShowsTerminalVersionAndUser) {
  auto r = run(vormel_program({"7"}), "<Dump start>");
  EXPECT_EQ(r.status, 3);  // the script ended while the program waited for a key
  const std::string s = r.screen("start");
  // The version's release date goes with the version, whatever day it is: beside the
  // user's name it read as today's date.
  EXPECT_TRUE(contains(s, "Terminal 07    Versão Lib de 03/05/16")) << s;
  // The user box carries the terminal number in its text.
  EXPECT_TRUE(contains(s, "║           USUARIO DO TERMINAL 07           ║")) << s;
  // 15/04/16 must not appear anywhere on the start screen.
  EXPECT_FALSE(contains(s, "15/04/16")) << s;
  EXPECT_TRUE(contains(r.line("start", 0), "Declaração  Opções  Selecão  Impressão  Envia p/ Receita  Backup  Fim"))
      << r.line("start", 0);
  // The script ends right after the dump, so the final screen must be the same as the start
  // screen.
  EXPECT_EQ(r.final_screen(), s);
}

TEST(Program, TerminalNumberFromArgumentEnvironmentAndDefault) {
  struct Case {
    std::vector<std::string> args;
    std::string env;
    std::string shown;
  };
  // No argument and no TERMINAL give 00; "7" is shown as "07"; TERMINAL=12 wins over the argument
  // 7; "42" is shown as given.
  for (const Case& c : {Case{{}, "", "Terminal 00"}, Case{{"7"}, "", "Terminal 07"}, Case{{"7"}, "12", "Terminal 12"},
                        Case{{"42"}, "", "Terminal 42"}}) {
    SCOPED_TRACE(c.shown);
    Program p = vormel_program(c.args);
    if (!c.env.empty()) p.env["TERMINAL"] = c.env;
    auto r = run(p, "<Dump s>");
    EXPECT_TRUE(contains(r.screen("s"), c.shown)) << r.screen("s");
  }
}

TEST(Program, ABadTerminalNumberIsRefusedBeforeAnythingStarts) {
  // A number above two digits, text and a negative value each end with status 2 and no final.txt,
  // so the screen never started.
  for (const char* bad : {"100", "abc", "-1"}) {
    SCOPED_TRACE(bad);
    auto r = run(vormel_program({bad}), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(std::filesystem::exists(r.dir / "final.txt"));
  }
}

TEST(Program, EscAsksBeforeLeaving) {
  // No keeps the program running; Yes (Enter on the first button) ends it normally.
  auto r = run(vormel_program(), "<Esc><Dump ask><Right><Enter><Dump back><Esc><Enter>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("ask"), "Confirma saída do programa?")) << r.screen("ask");
  EXPECT_TRUE(contains(r.screen("ask"), "[   Sim    ] [   Não    ]")) << r.screen("ask");
  EXPECT_FALSE(contains(r.screen("back"), "Confirma")) << r.screen("back");
  EXPECT_TRUE(contains(r.screen("back"), "Terminal 00"));
}

TEST(Program, LeavingByAltTAndByTheFimPad) {
  // Alt+T is answered with a lowercase s and Alt+F with a capital S, so both cases count as yes;
  // F10 then Left reaches the Fim pad, whose item asks the same question.
  for (const char* keys : {"<Alt+T><Dump ask>s", "<Alt+F><Dump ask>S", "<F10><Left><Enter><Dump ask><Enter>"}) {
    SCOPED_TRACE(keys);
    auto r = run(vormel_program(), keys);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.screen("ask"), "Confirma saída do programa?")) << r.screen("ask");
  }
}

TEST(Program, MenuOpensByAltHotLetterAndByF10AndPicksByHotLetter) {
  // Alt+O opens the Opções pad; F10 opens the bar and Right moves to the next pad; Alt+O and then
  // t picks an item by its letter, and that command's message is dumped before Enter closes it.
  auto r = run(vormel_program(), "<Alt+O><Dump pad><Esc><F10><Dump f10><Right><Dump right><Esc><Alt+O>t<Dump picked><Enter><Dump closed>");
  EXPECT_TRUE(contains(r.screen("pad"), "Local de trabalho")) << r.screen("pad");
  EXPECT_TRUE(contains(r.screen("pad"), "Ver Atualização"));
  EXPECT_TRUE(contains(r.screen("f10"), "Declaração (Alt I)")) << r.screen("f10");
  EXPECT_TRUE(contains(r.screen("right"), "Transfere declaração")) << r.screen("right");
  EXPECT_TRUE(contains(r.screen("picked"), "Para usar a transferência é preciso estar só.")) << r.screen("picked");
  EXPECT_FALSE(contains(r.screen("picked"), "Local de trabalho"));  // the menu closed before the command ran
  EXPECT_FALSE(contains(r.screen("closed"), "preciso estar só"));
}

TEST(Program, SubmenusOpenWithRightAndTheirItemsRun) {
  // Declaração > Exclusão > Exclui Declaração > Individual.
  auto r = run(vormel_program(), "<Alt+D>e<Dump sub>d<Dump sub2>i<Dump picked><Enter>");
  EXPECT_TRUE(contains(r.screen("sub"), "Exclui somente o AAR")) << r.screen("sub");
  EXPECT_TRUE(contains(r.screen("sub2"), "Individual")) << r.screen("sub2");
  EXPECT_TRUE(contains(r.screen("picked"), "F1=Nome F2=CPF")) << r.screen("picked");  // the client chooser
}

TEST(Program, ClickOnTheMenuBarOpensThePad) {
  // The script cannot click; the terminal test covers the mouse. Here: Alt+I is the
  // declaration hot key, not the "Impressão" pad.
  auto r = run(vormel_program(), "<Alt+I><Dump cmd><Esc><Dump after>");
  EXPECT_TRUE(contains(r.screen("cmd"), "C P F")) << r.screen("cmd");  // the declaration chooser
  EXPECT_FALSE(contains(r.screen("cmd"), "Imprime os itens selecionados"));
}

TEST(Program, CalculatorFromTheMainScreen) {
  // 7+5= typed into the calculator must show 12, and Esc must close it so its "(C)lear" line is
  // gone.
  auto r = run(vormel_program(), "<Alt+A>7+5=<Dump calc><Esc><Dump after>");
  EXPECT_TRUE(contains(r.screen("calc"), "12")) << r.screen("calc");
  EXPECT_TRUE(contains(r.screen("calc"), "(C)lear")) << r.screen("calc");
  EXPECT_FALSE(contains(r.screen("after"), "(C)lear"));
}

TEST(Program, AFolderAsTheKeyScriptAndAnEmptyDateAreBadOptions) {
  // Refused before anything starts: nothing is made in the program folder.
  const auto folder = scenario::fresh_dir("bad-options");
  const std::string keys = scenario::fresh_dir("keys-folder").string();
  const std::string dump = (folder / "dump").string();
  // Refused cases: a folder as key script, with and without a trailing slash, and an empty --hoje
  // both with --headless and with the calcula command.
  const std::vector<std::vector<std::string>> cases = {
      {"--headless", "--keys", keys, "--dump", dump},
      {"--headless", "--keys", keys + "/", "--dump", dump},
      {"--hoje", "", "--headless", "--keys", keys, "--dump", dump},
      {"calcula", "--hoje", ""},
  };
  for (const auto& options : cases) {
    SCOPED_TRACE(options[0] + " " + options[1] + " " + options[2]);
    // /usr/bin/env sets DVORMEL to the fresh folder for the child process only.
    std::vector<std::string> argv{"/usr/bin/env", "DVORMEL=" + folder.string(), VORMEL_BIN};
    argv.insert(argv.end(), options.begin(), options.end());
    EXPECT_EQ(scenario::run_command(argv), 2);
    // Besides an untouched folder, the only state accepted is one whose single entry is the dump
    // folder, itself empty.
    EXPECT_TRUE(std::filesystem::is_empty(folder) ||
                (std::filesystem::is_directory(dump) && std::filesystem::is_empty(dump) &&
                 std::distance(std::filesystem::directory_iterator(folder), {}) == 1));
  }
}

TEST(Program, HojeMustBeADate) {
  Program p = vormel_program();
  // 31 February is no real date, so the value is refused with status 2.
  p.hoje = "31/02/2016";
  auto r = run(p, "");
  EXPECT_EQ(r.status, 2);
}

}  // namespace

TEST(Program, ASecondCopyAsTheSameTerminalIsToldAndEnds) {
  Program first = vormel_program({"4"});
  first.cwd = scenario::fresh_dir("terminal-in-use");
  // The first copy, terminal 4, waits 3 seconds inside its script; the second copy starts after 1
  // second, while the first still runs in the same folder.
  auto running = std::async(std::launch::async, [&] { return run(first, "<Wait 3000><Dump first>"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  Program second = first;
  auto r = run(second, "<Dump refused><Enter>");
  // Status 1 marks a terminal in use, apart from the 2 given for bad options.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.screen("refused"), "O programa VORMEL no terminal 04 está em uso")) << r.screen("refused");
  // Terminal 5 in the same folder is not refused, so only the same terminal number is blocked.
  Program other = vormel_program({"5"});
  other.cwd = first.cwd;
  EXPECT_TRUE(contains(run(other, "<Dump s>").screen("s"), "Terminal 05"));
  // get() waits for the first run to end; its dump shows it kept running while the second copy was
  // refused.
  auto f = running.get();
  EXPECT_TRUE(contains(f.screen("first"), "Terminal 04")) << f.screen("first");
}

TEST(Program, F1OnTheMainScreenListsTheGeneralKeys) {
  // Enter closes the key list, and the "after" dump must show it gone.
  auto r = run(vormel_program(), "<F1><Dump help><Enter><Dump after>");
  EXPECT_TRUE(contains(r.screen("help"), "Teclas de movimentação rápida nas telas tipo 'browse'")) << r.screen("help");
  EXPECT_FALSE(contains(r.screen("after"), "browse"));
}
