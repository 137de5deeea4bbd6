// Commands of the main menu on the real program: a command runs to its end before the
// main screen's hot keys act again, its dialogs show every value from the start, and a
// status code it does not know opens the list of statuses.
#include <gtest/gtest.h>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;

const std::string kSelic = "<Alt+O><Down><Down><Down><Down><Down><Down><Down><Enter>";
const std::string kFeeRates = "<Alt+O><Down><Down><Down><Down><Enter>";
const std::string kSendWithStatus = "<Alt+E><Down><Down><Down><Right><Enter>";  // 64,1
const std::string kStatusAfterSending = "<Alt+E><Down><Down><Down><Down><Down><Enter>";  // 66

// A number of the terminal's CONFIG record, as the program left it.
Decimal stored(const Program& p, const char* field) {
  vormel::storage::QuietReporter reporter;
  const std::string folder = p.cwd.string() + "/";
  vormel::storage::Database db(reporter, {folder, folder, "07"});
  if (!db.ABERTURA(42) || !db.area(42).seek(std::string("07"), vormel::storage::Seek::Exact)) return Decimal(-1);
  return db.area(42).number(field);
}

TEST(Commands, HotKeysOfTheMainScreenWaitForTheCommandInHand) {
  Program p = scenario::vormel_in("hot-keys");
  // Alt+I and Alt+T typed in the SELIC register and in the "Pastas" dialog do nothing
  // there; back on the main screen Alt+I opens the chooser as always.
  auto r = run(p, kSelic + "<Alt+I><Dump selic><Alt+T><Dump selic-t><Esc><Dump main>"
                           "<Alt+D>p<Alt+I><Dump folders><Esc><Dump main2><Alt+I><Dump chooser><Esc><Dump end>");
  EXPECT_EQ(r.status, 3);
  for (const char* dump : {"selic", "selic-t"}) {
    SCOPED_TRACE(dump);
    EXPECT_TRUE(contains(r.screen(dump), "Cadastro da Selic Mensal")) << r.screen(dump);
    EXPECT_FALSE(contains(r.screen(dump), "C P F")) << r.screen(dump);
    EXPECT_FALSE(contains(r.screen(dump), "Confirma saída")) << r.screen(dump);
  }
  EXPECT_TRUE(contains(r.screen("folders"), "Drive e Pasta")) << r.screen("folders");
  EXPECT_FALSE(contains(r.screen("folders"), "C P F")) << r.screen("folders");
  for (const char* dump : {"main", "main2", "end"}) {
    SCOPED_TRACE(dump);
    EXPECT_TRUE(contains(r.screen(dump), "Terminal 07")) << r.screen(dump);
    EXPECT_FALSE(contains(r.screen(dump), "C P F")) << r.screen(dump);
  }
  EXPECT_TRUE(contains(r.screen("chooser"), "C P F")) << r.screen("chooser");
}

TEST(Commands, DialogsShowEveryValueWhenTheyOpen) {
  Program p = scenario::vormel_in("dialog-values");
  auto r = run(p, kFeeRates + "<Dump fees><Esc>" + kSelic + "<Dump selic><Esc>");
  // The suggested-fee rates as created: 4,00 a minute, 3,00 a KByte, 120,00 at least, 4 minutes.
  EXPECT_TRUE(contains(r.line("fees", 2), "Por Minuto       4,00")) << r.screen("fees");
  EXPECT_TRUE(contains(r.line("fees", 3), "Por KByte        3,00")) << r.screen("fees");
  EXPECT_TRUE(contains(r.line("fees", 4), "Mínimo         120,00")) << r.screen("fees");
  EXPECT_TRUE(contains(r.line("fees", 6), "Desligar após  4   min.")) << r.screen("fees");
  // The SELIC register proposes the month after the last rate, with its year and rate.
  EXPECT_TRUE(contains(r.line("selic", 2), "Mês")) << r.screen("selic");
  EXPECT_TRUE(contains(r.line("selic", 3), "Ano  20")) << r.screen("selic");
  EXPECT_TRUE(contains(r.line("selic", 4), "Taxa   ")) << r.screen("selic");
}

TEST(Commands, AnUnknownStatusCodeOpensTheListOfStatuses) {
  Program p = scenario::vormel_in("status-codes");
  // 64,1: code 55 is not a status; the list opens and the second one is taken.
  // 66: Yes, then 77: the list again, the seventh taken. Leaving stores them.
  auto r = run(p, kSendWithStatus + "55<Enter><Dump list><Down><Enter><Dump told><Enter>" + kStatusAfterSending +
                      "<Enter>77<Enter><Dump list2><Down><Down><Down><Down><Down><Down><Enter><Dump after>" + "<Esc><Enter>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.screen("list"), "Estatus")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "Em andamento")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("told"), "somente as declarações com o Status 02")) << r.screen("told");
  EXPECT_TRUE(contains(r.screen("list2"), "Transmitida")) << r.screen("list2");
  EXPECT_EQ(stored(p, "SOESTE"), Decimal(2));
  EXPECT_EQ(stored(p, "OPTTRAN"), Decimal(2));
  EXPECT_EQ(stored(p, "ENV_STAT"), Decimal(1));
  EXPECT_EQ(stored(p, "OPC_TRAN"), Decimal(7));
}

TEST(Commands, AnUnknownBankCodeShowsTheNoticeBeforeTheList) {
  Program p = scenario::with_client("bank-code");
  // From the identification's first field to the bank: a code the table does not have.
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><F6><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
                  "<Dump bank>999<Enter><Dump notice><Enter><Dump list><Esc><Dump back>");
  EXPECT_TRUE(contains(r.screen("notice"), "A maioria dos bancos estão autorizados")) << r.screen("notice");
  EXPECT_FALSE(contains(r.screen("notice"), "Nome do Banco")) << r.screen("notice");
  EXPECT_TRUE(contains(r.screen("list"), "Nome do Banco")) << r.screen("list");
  EXPECT_FALSE(contains(r.screen("list"), "A maioria dos bancos")) << r.screen("list");
  EXPECT_FALSE(contains(r.screen("back"), "A maioria dos bancos")) << r.screen("back");
}

}  // namespace
