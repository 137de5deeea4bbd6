// What is typed and shown is what is stored: a value being typed in a form field or in a
// list cell goes along with every key that saves, leaves or moves to another screen, or
// stays with its message when its check refuses it; and the declaration's keys work with
// a pad of its bar open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::trim;

constexpr const char* kOpen = "<Alt+I>11144477735<Enter><Esc>";

struct Case {
  const char* name;
  const char* keys;  // after the value is typed; the declaration is left (or saved) by them
  bool kept;
};

// Alt+W saves and the run ends there, with the declaration still open; the other keys are
// followed by leaving with Alt+T where they do not leave themselves.
const std::vector<Case> kCases = {
    {"Alt+F, Sim", "<Alt+F><Enter>", true},
    {"Alt+T", "<Alt+T>", true},
    {"Alt+W", "<Alt+W>", true},
    {"a function key", "<F7><Alt+T>", true},
    {"PgDn", "<PgDn><Alt+T>", true},
    {"an item of the bar", "<Alt+J><Enter><Alt+T>", true},
    {"Esc abandons what is typed", "<Esc><Alt+T>", false},
};

TEST(TypedValues, AFormFieldGoesAlongWithEveryKeyThatSavesLeavesOrMovesAway) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Program p = scenario::with_client("typed-form");
    // The name of the identification typed over, and not confirmed with Enter.
    run(p, std::string(kOpen) + "<F6><Enter><Home>BEATRIZ" + c.keys + "<Wait 100>");
    scenario::FolderTables t(p);
    vormel::storage::WorkArea* row = t.client("11144477735");
    ASSERT_TRUE(row);
    EXPECT_EQ(trim(row->text("NOMECONTR")), c.kept ? "BEATRIZ" : "ANA");
  }
}

TEST(TypedValues, AListCellGoesAlongWithEveryKeyThatSavesLeavesOrMovesAway) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Program p = scenario::with_client("typed-cell");
    // An asset described, then its value at the end of 2015 typed and not confirmed.
    run(p, std::string(kOpen) + "<F5><Right>CASA<Enter><Right>4500,00" + c.keys + "<Wait 100>");
    EXPECT_EQ(scenario::client_rows(p, 4, "11144477735", {"I7_2", "I7_4"}),
              (std::vector<std::vector<std::string>>{{"CASA", c.kept ? "4500.00" : "0.00"}}));
  }
}

TEST(TypedValues, ANewClientsNameTypedBeforeAltFIsSaved) {
  Program p = scenario::vormel_in("typed-new-client");
  run(p, "<Alt+I>11144477735<Enter><Enter><Enter><Enter>BEATRIZ<Alt+F><Enter><Wait 100>");
  scenario::FolderTables t(p);
  vormel::storage::WorkArea* row = t.client("11144477735");
  ASSERT_TRUE(row);
  EXPECT_EQ(trim(row->text("NOMECONTR")), "BEATRIZ");
}

TEST(TypedValues, ARefusedValueKeepsItsMessageAndNothingIsSavedOrLeft) {
  Program p = scenario::with_client("typed-refused");
  // The spouse's CPF with a wrong digit: Alt+W and Alt+F show the CPF's message, neither
  // saves nor asks; the right CPF typed over it then leaves with Alt+T.
  auto r = run(p, std::string(kOpen) + "<F6><Enter><Enter><Enter><Enter>52998224726<Alt+W><Dump saving><Enter>"
                                       "<Alt+F><Dump leaving><Enter><Dump after>");
  EXPECT_TRUE(contains(r.screen("saving"), "ATENÇÃO! CPF 529.982.247-26 está incorreto.")) << r.screen("saving");
  EXPECT_TRUE(contains(r.screen("leaving"), "está incorreto.")) << r.screen("leaving");
  EXPECT_FALSE(contains(r.screen("leaving"), "Termina a Declaração?")) << r.screen("leaving");
  EXPECT_TRUE(contains(r.screen("after"), "Tem Atividade Rural")) << r.screen("after");  // still the identification
  {
    scenario::FolderTables t(p);
    vormel::storage::WorkArea* row = t.client("11144477735");
    ASSERT_TRUE(row);
    EXPECT_EQ(trim(row->text("CPFCONJU")), "");
    EXPECT_EQ(row->text("NUSUAT"), "07");  // never saved: only marked in use when opened
  }
  run(p, "<Alt+I>11144477735<Enter><Enter><Esc><F6><Enter><Enter><Enter><Enter>52998224725<Alt+T><Wait 100>");
  scenario::FolderTables t(p);
  vormel::storage::WorkArea* row = t.client("11144477735");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text("CPFCONJU"), "52998224725");
}

TEST(TypedValues, TheFunctionKeysGoToTheirScreensWithAPadOfTheBarOpen) {
  Program p = scenario::with_client("keys-on-the-bar");
  // The bar opens with a pad dropped when the declaration is opened, and with Alt + letter.
  auto r = run(p, "<Alt+I>11144477735<Enter><F1><Dump f1><Esc><Alt+B><F5><Dump f5><Esc><Alt+C><F10><Dump f10>"
                  "<Esc><Alt+J><Alt+T><Wait 100><Dump left>");
  EXPECT_TRUE(contains(r.screen("f1"), "RENDIMENTOS TRIBUTÁVEIS E ISENTOS RECEBIDOS DE PESSOAS JURÍDICAS")) << r.screen("f1");
  EXPECT_TRUE(contains(r.screen("f5"), "DECLARAÇÃO DE BENS")) << r.screen("f5");
  EXPECT_TRUE(contains(r.screen("f10"), "R E C E I T A S")) << r.screen("f10");
  EXPECT_TRUE(contains(r.line("left", 0), "Declaração  Opções  Selecão")) << r.screen("left");  // Alt+T left
}

}  // namespace
