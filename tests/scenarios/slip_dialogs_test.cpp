// Command 33, options 1 to 4, on the real program: the issuer saved, one slip after another
// with every check, slips for the marked clients, and the list of slips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;
using vormel::storage::WorkArea;

// Command 33 sits under Alt+O b. Its first item edits the issuer; the second opens a list whose
// first, second and third entries are one slip, several slips and the list of slips.
const std::string kIssuer = "<Alt+O>b<Enter>";
const std::string kOneSlip = "<Alt+O>b<Down><Enter><Enter>";
const std::string kSeveral = "<Alt+O>b<Down><Enter><Down><Enter>";
const std::string kList = "<Alt+O>b<Down><Enter><Down><Down><Enter>";

// The fields are built in the order they are declared: path, then reporter, then db. This order
// puts both before db's constructor, which uses them, so reordering the fields would hand db
// unbuilt members.
struct Folder {
  // Terminal "99" opens the folder's tables without using the terminal "07" that the tests run the
  // program as.
  explicit Folder(const Program& p) : path(p.cwd.string() + "/"), db(reporter, {path, path, "99"}) {}
  std::string path;
  QuietReporter reporter;
  Database db;
};

// ANA (with_client) charged 150,00, ZELIA nothing, CAIO 80,00; the counter at 41.
Program office(const std::string& name) {
  Program p = scenario::with_client(name);
  run(p, "");  // the first start creates DEFINE
  Folder f(p);
  Database& db = f.db;
  EXPECT_TRUE(db.ABERTURA(9));
  db.select(9);
  EXPECT_TRUE(db.area(9).seek(std::string("11144477735")));
  // An existing client row is changed as seek, lock, set, unlock.
  EXPECT_TRUE(db.REC_LOCK(1));
  db.area(9).set("VALOREC", Decimal(150));
  db.area(9).unlock();
  EXPECT_TRUE(db.ADD_REC(1, {{"CPF", std::string("52998224725")}, {"NOMECONTR", std::string("ZELIA")}}));
  db.area(9).unlock();
  EXPECT_TRUE(db.ADD_REC(1, {{"CPF", std::string("39053344705")}, {"NOMECONTR", std::string("CAIO")}, {"VALOREC", Decimal(80)}}));
  db.area(9).unlock();
  EXPECT_TRUE(db.ABERTURA(67));  // BOLETO made here: its creation notice is not the test's
  // Table 43 holds a single counter row at the top, and its BOL_NOSNRO is set to 41. The first
  // slip saved therefore gets nosso número 41 and the next 42.
  EXPECT_TRUE(db.ABERTURA(43));
  db.select(43);
  db.area(43).go_top();
  EXPECT_TRUE(db.REC_LOCK(1));
  db.area(43).set("BOL_NOSNRO", Decimal(41));
  db.area(43).unlock();
  return p;
}

// The slips registered, in nosso número order: "document|nosso|due|amount|name|cpf".
std::vector<std::string> slips(const Program& p) {
  Folder f(p);
  std::vector<std::string> rows;
  // Gives an empty list when table 67 cannot be opened, so the expected rows show up in the
  // failure message.
  if (!f.db.ABERTURA(67)) return rows;
  WorkArea& a = f.db.area(67);
  // Amounts use two decimals with a point and names are trimmed of padding, giving rows like
  // "7|41|15/04/2016|150.00|ANA|11144477735".
  for (a.go_top(); !a.eof(); a.skip())
    rows.push_back(std::to_string(a.number("NRODOCUM").to_int()) + "|" + std::to_string(a.number("NOSSONRO").to_int()) +
                   "|" + vormel::core::DTOC(std::get<vormel::core::Date>(a.get("DATADOC"))) + "|" +
                   a.number("VALORDOC").to_string(2) + "|" + vormel::core::trim(a.text("NOMESAC")) + "|" + a.text("CPFSAC"));
  return rows;
}

// "?" stands for a table that cannot be opened. Numbers become integer text (43 gives "43") and
// text is trimmed; any other kind of value makes std::get throw.
std::string define_text(const Program& p, const char* field) {
  Folder f(p);
  if (!f.db.ABERTURA(43)) return "?";
  f.db.area(43).go_top();
  const vormel::core::Value v = f.db.area(43).get(field);
  if (const auto* n = std::get_if<Decimal>(&v)) return std::to_string(n->to_int());
  return vormel::core::trim(std::get<std::string>(v));
}

TEST(SlipDialogs, OneSlipAfterAnotherWithEveryCheck) {
  Program p = office("slips-one");
  const std::string keys =
      kOneSlip + "<PgDn>S<Dump no-cpf><Enter>" +                              // nothing typed
      "<F1><Enter><Dump payer>01012016<Enter><PgDn>S<Dump past><Enter>" +  // ANA from the list; a past due date
      "<Enter>15042016<Enter><PgDn>S<Dump no-document><Enter>" +               // no document number
      "<Enter><Enter><Enter>7<Enter><Enter>S<Dump another>S" +                 // "Outro boleto ? " Yes
      "52998224725<Enter><Enter><Enter><Enter><Enter>S<Dump no-amount><Enter>" +  // ZELIA is charged nothing
      "<Enter><Enter>25,00<PgDn>S<Dump second>N<Esc>";
  // ZELIA is charged nothing, so her amount is typed as 25,00; the due date is typed once, for
  // ANA, and comes back for ZELIA.
  auto r = run(p, keys);
  EXPECT_TRUE(contains(r.screen("no-cpf"), "Preencha o CPF do Sacado")) << r.screen("no-cpf");
  EXPECT_TRUE(contains(r.screen("payer"), "ANA")) << r.screen("payer");
  EXPECT_TRUE(contains(r.screen("payer"), "150,00")) << r.screen("payer");  // the amount to charge
  EXPECT_TRUE(contains(r.screen("past"), "Data em branco ou inválida")) << r.screen("past");
  EXPECT_TRUE(contains(r.screen("no-document"), "Preencha o nro interno do documento")) << r.screen("no-document");
  EXPECT_TRUE(contains(r.screen("another"), "Outro boleto ?")) << r.screen("another");
  EXPECT_TRUE(contains(r.screen("no-amount"), "Preencha o Valor do boleto")) << r.screen("no-amount");
  EXPECT_TRUE(contains(r.screen("second"), "Outro boleto ?")) << r.screen("second");
  // Documents 7 and 8 follow the number typed for ANA, and nosso números 41 and 42 follow the
  // counter.
  EXPECT_EQ(slips(p), (std::vector<std::string>{"7|41|15/04/2016|150.00|ANA|11144477735",
                                                "8|42|15/04/2016|25.00|ZELIA|52998224725"}));
  EXPECT_EQ(define_text(p, "BOL_NOSNRO"), "43");  // the next one free, never one used
}

TEST(SlipDialogs, TheMarkedClientsWithAnAmountGetConsecutiveNumbers) {
  Program p = office("slips-several");
  {
    Folder f(p);
    ASSERT_TRUE(f.db.ABERTURA(9));
    f.db.select(9);
    WorkArea& clients = f.db.area(9);
    // All three clients are marked. ZELIA has no amount, so only ANA and CAIO get slips.
    for (clients.go_top(); !clients.eof(); clients.skip()) {
      ASSERT_TRUE(f.db.REC_LOCK(1));
      clients.set("IMPRE", std::string("S"));
      clients.unlock();
    }
  }
  // A nosso número of 0 brings the message, and 41 is typed afterwards. Document numbers start at
  // 10.
  auto r = run(p, kSeveral + "<Enter>10<Enter>0<Enter><Dump no-nosso><Enter><Enter><Enter>41<Enter>" +
                      "<Dump list><Esc><Dump told><Enter>");
  EXPECT_TRUE(contains(r.screen("no-nosso"), "Preencha o nro de referência do Banco")) << r.screen("no-nosso");
  EXPECT_TRUE(contains(r.screen("list"), "Selecao para Impressao de boletos")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("told"), "  2boletos gerados")) << r.screen("told");
  // Consecutive nosso números 41 and 42 and documents 10 and 11 for the two clients with amounts,
  // in that order.
  EXPECT_EQ(slips(p), (std::vector<std::string>{"10|41|15/04/2016|150.00|ANA|11144477735",
                                                "11|42|15/04/2016|80.00|CAIO|39053344705"}));
  EXPECT_EQ(define_text(p, "BOL_NOSNRO"), "43");
}

TEST(SlipDialogs, TheListOfSlipsShowsThemInsAddsMoreAndItSaysWhenThereAreNone) {
  Program p = office("slips-list");
  // Before any slip exists, the list only says it has none.
  auto empty = run(p, kList + "<Dump told><Enter>");
  EXPECT_TRUE(contains(empty.screen("told"), "Sem boletos para editar. Use essa opcão apenas para alterar valor"))
      << empty.screen("told");
  {
    Folder f(p);  // CAIO marked, for the slips Ins prepares
    ASSERT_TRUE(f.db.ABERTURA(9));
    f.db.select(9);
    ASSERT_TRUE(f.db.area(9).seek(std::string("39053344705")));
    ASSERT_TRUE(f.db.REC_LOCK(1));
    f.db.area(9).set("IMPRE", std::string("S"));
    f.db.area(9).unlock();
  }
  // ANA's slip is saved first (S, then N to "Outro boleto ?"). In the list, typing 9 on the nosso
  // número is refused with the counter message, and Ins prepares a slip for the marked CAIO from
  // document 8.
  auto r = run(p, kOneSlip + "11144477735<Enter><Enter><Enter>7<Enter><Enter>SN" + kList + "<Dump list>9<Dump locked><Enter>" +
                      "<Ins><Dump ins><Enter>8<Enter><Enter><Esc><Dump told><Enter><Dump after><Esc>");
  EXPECT_TRUE(contains(r.screen("locked"), "O nosso número vem do contador")) << r.screen("locked");
  EXPECT_TRUE(contains(r.screen("ins"), "Prepara Boleto")) << r.screen("ins");
  EXPECT_TRUE(contains(r.screen("told"), "  1boletos gerados")) << r.screen("told");
  EXPECT_TRUE(contains(r.screen("after"), "CAIO")) << r.screen("after");
  // CAIO's slip takes nosso número 42, the counter's next value after ANA's 41.
  EXPECT_EQ(slips(p), (std::vector<std::string>{"7|41|15/04/2016|150.00|ANA|11144477735",
                                                "8|42|15/04/2016|80.00|CAIO|39053344705"}));
  EXPECT_TRUE(contains(r.screen("list"), "Nome do Sacado")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "ANA")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "150,00")) << r.screen("list");
}

TEST(SlipDialogs, TheIssuerIsSavedOnlyOnSim) {
  Program p = office("slips-issuer");
  const std::string typed = "1234<Enter>123456<Enter>ESCRITORIO ALFA<Enter><Enter>11144477735<Enter>109<Enter>";
  // "I" dismisses the question without saving, so the issuer fields stay as they were.
  run(p, kIssuer + typed + "I");  // Ignore
  EXPECT_EQ(define_text(p, "BOL_AGENCI"), "");
  // The same fields typed again and answered "S" are all saved in table 43.
  run(p, kIssuer + typed + "S");
  EXPECT_EQ(define_text(p, "BOL_AGENCI"), "1234");
  EXPECT_EQ(define_text(p, "BOL_CONTA"), "123456");
  EXPECT_EQ(define_text(p, "BOL_NOME"), "ESCRITORIO ALFA");
  EXPECT_EQ(define_text(p, "BOL_CPF"), "11144477735");
  EXPECT_EQ(define_text(p, "BOL_CARTEI"), "109");
}

}  // namespace
