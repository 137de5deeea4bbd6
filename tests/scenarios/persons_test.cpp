// Screen 4 on the real program: a dependant and an alimentanda typed, then payments of
// several codes for the holder and both of them; saved, left, opened again, and every row
// is back as typed. Deleting the dependant afterwards takes his payments with him and
// leaves the alimentanda's pension on her.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using scenario::with_client;
using vormel::core::Decimal;
using vormel::core::trim;

constexpr const char* kClient = "11144477735";

std::vector<std::vector<std::string>> rows_of(const Program& p, int table, const std::vector<std::string>& fields) {
  return scenario::client_rows(p, table, kClient, fields);
}

// The payments typed: education for the dependant over its limit, his medical bill with a
// part reimbursed, the holder's private pension, and the pension to the alimentanda (whose
// name and CPF the number brings in).
const std::string kTyped =
    "<Alt+I>11144477735<Enter><Esc><F4>"
    "JOAO DA SILVA<Enter>21<Enter><Enter>10052005<Enter>12345678909<Enter><Dump dependants><Tab>"
    "MARIA SOUZA<Enter>99<Enter><Enter>01011980<Enter>22233344405<Enter><Dump alimentandos><Tab>"
    "ESCOLA ABC<Enter>1<Enter><Enter><Enter><Enter>1<Enter>11222333000181<Enter>5000<Enter>"
    "<Down><Ctrl+Home>DR PAULO<Enter>10<Enter><Enter><Enter><Enter>1<Enter>39053344705<Enter>1000<Enter>300<Enter>"
    "<Down><Ctrl+Home>PREVIDENCIA XYZ<Enter>36<Enter><Enter>11222333000181<Enter>2400<Enter><Enter>"
    "<Down><Ctrl+Home>X<Enter>30<Enter><Enter><Enter><Enter>2<Enter><Enter><Enter>6000<Enter>"
    "<Dump payments><Esc><Alt+F><Enter><Wait 100>";

const std::vector<std::string> kPaymentFields = {"I6_1", "I6_3", "I6_6", "I6_2", "I6_4", "I6_5"};
const std::vector<std::vector<std::string>> kPayments = {
    {"ESCOLA ABC", "1", "1", "11.222.333/0001-81", "5000.00", "1438.50"},
    {"DR PAULO", "10", "1", "390.533.447-05", "1000.00", "300.00"},
    {"MARIA SOUZA", "30", "2", "222.333.444-05", "6000.00", "0.00"},
    {"PREVIDENCIA XYZ", "36", "0", "11.222.333/0001-81", "2400.00", "0.00"},
};

TEST(PersonsAndPayments, TypedSavedAndFoundAgainAsTyped) {
  Program p = with_client("persons");
  auto typed = run(p, kTyped);
  EXPECT_TRUE(contains(typed.screen("dependants"), "JOAO DA SILVA")) << typed.screen("dependants");
  EXPECT_TRUE(contains(typed.screen("dependants"), "123.456.789-09")) << typed.screen("dependants");
  EXPECT_TRUE(contains(typed.screen("alimentandos"), "MARIA SOUZA")) << typed.screen("alimentandos");
  // The refund of the doctor under the list.
  EXPECT_TRUE(contains(typed.line("payments", 24), "300,00")) << typed.screen("payments");

  EXPECT_EQ(rows_of(p, 3, {"NRODEPEN", "NOMEDEPEN", "CODIDEPEN", "DATADEPEN", "CPFDEPEN"}),
            (std::vector<std::vector<std::string>>{{"1", "JOAO DA SILVA", "21", "10/05/2005", "12345678909"},
                                                   {"2", "MARIA SOUZA", "99", "01/01/1980", "22233344405"}}));
  auto payments = rows_of(p, 6, kPaymentFields);
  std::sort(payments.begin(), payments.end(), [](const auto& a, const auto& b) { return std::stoi(a[1]) < std::stoi(b[1]); });
  EXPECT_EQ(payments, kPayments);
  // The deductions the payments give: education up to 3,561.50 for the dependant, the
  // doctor less what was reimbursed, the judicial pension.
  EXPECT_EQ(rows_of(p, 1, {"I13_13", "I13_14", "I13_15"}),
            (std::vector<std::vector<std::string>>{{"3561.50", "700.00", "6000.00"}}));

  // Opened again, every list shows its rows as they were typed.
  auto again = run(p, "<Alt+I>11144477735<Enter><Esc><F4><Dump dependants><Tab><Dump alimentandos><Tab>"
                      "<Dump payments><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(again.screen("dependants"), "JOAO DA SILVA")) << again.screen("dependants");
  EXPECT_TRUE(contains(again.screen("dependants"), "10/05/2005")) << again.screen("dependants");
  EXPECT_TRUE(contains(again.screen("alimentandos"), "222.333.444-05")) << again.screen("alimentandos");
  for (const char* text : {"ESCOLA ABC", "DR PAULO", "PREVIDENCIA XYZ", "MARIA SOUZA", "5.000,00", "1.438,50", "6.000,00"})
    EXPECT_TRUE(contains(again.screen("payments"), text)) << text << "\n" << again.screen("payments");
  auto saved_again = rows_of(p, 6, kPaymentFields);
  std::sort(saved_again.begin(), saved_again.end(),
            [](const auto& a, const auto& b) { return std::stoi(a[1]) < std::stoi(b[1]); });
  EXPECT_EQ(saved_again, kPayments);
}

TEST(PersonsAndPayments, ANumberTypedStraightIntoItsCellShowsWhatItHolds) {
  Program p = with_client("persons-number");
  // A dependant; then a payment whose code and person are typed straight into their cells
  // (the person's digit waits behind the list of persons).
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><F4>JOAO DA SILVA<Enter>21<Enter><Enter>10052005<Enter>"
                  "12345678909<Enter><Tab><Tab>ESCOLA ABC<Enter>1<Enter><Enter>1<Dump persons><Enter><Dump typing>"
                  "<Enter><Dump kept><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("persons"), "1 - JOAO DA SILVA")) << r.screen("persons");
  EXPECT_TRUE(contains(r.screen("typing"), "│ESCOLA ABC                │  1│  1│")) << r.screen("typing");
  EXPECT_TRUE(contains(r.screen("kept"), "│ESCOLA ABC                │  1│  1│")) << r.screen("kept");
  EXPECT_FALSE(contains(r.screen("kept"), "Não existe dependente")) << r.screen("kept");
  EXPECT_EQ(rows_of(p, 6, {"I6_1", "I6_3", "I6_6"}), (std::vector<std::vector<std::string>>{{"ESCOLA ABC", "1", "1"}}));
}

TEST(PersonsAndPayments, DeletingTheDependantTakesHisPaymentsAndKeepsThePensionOnTheAlimentanda) {
  Program p = with_client("persons-delete");
  run(p, kTyped);
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><F4><Del><Dump asked>S<Dump deleted><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("asked"), "Esse dependente tem")) << r.screen("asked");
  EXPECT_TRUE(contains(r.screen("asked"), "Pagamentos")) << r.screen("asked");
  EXPECT_EQ(rows_of(p, 3, {"NRODEPEN", "NOMEDEPEN"}), (std::vector<std::vector<std::string>>{{"1", "MARIA SOUZA"}}));
  auto payments = rows_of(p, 6, {"I6_1", "I6_3", "I6_6"});
  std::sort(payments.begin(), payments.end());
  EXPECT_EQ(payments, (std::vector<std::vector<std::string>>{{"MARIA SOUZA", "30", "1"}, {"PREVIDENCIA XYZ", "36", "0"}}));
}

TEST(PersonsAndPayments, TheDependantsOfAFinalEspolioBecomeItsHeirs) {
  Program p = with_client("heirs");
  {
    scenario::FolderTables t(p);
    // A final espólio with its partition in June.
    ASSERT_TRUE(t.db.ABERTURA(1));
    t.db.select(1);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", std::string(kClient)},
                                 {"DECFINAL", std::string("S")},
                                 {"DECJUDI", std::string("S")},
                                 {"DATAPARTI", *vormel::core::Date::from_ymd(2015, 6, 30)}}));
    t.db.area(1).unlock();
    ASSERT_TRUE(t.db.ABERTURA(3));
    t.db.select(3);
    ASSERT_TRUE(t.db.ADD_REC(1, {{"CPF", std::string(kClient)},
                                 {"NOMEDEPEN", std::string("LUIZ")},
                                 {"CODIDEPEN", Decimal(21)},
                                 {"CPFDEPEN", std::string("11122233396")}}));
    t.db.area(3).unlock();
  }
  auto r = run(p, "<Alt+I>11144477735<Enter><Esc><Alt+P>h<Dump asked>S<Dump heirs><Esc><Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("asked"), "Deseja transformar os dependentes em Herdeiros?")) << r.screen("asked");
  EXPECT_TRUE(contains(r.screen("heirs"), "RELAÇÃO DOS HERDEIROS")) << r.screen("heirs");
  EXPECT_TRUE(contains(r.screen("heirs"), "111.222.333-96")) << r.screen("heirs");
  EXPECT_EQ(rows_of(p, 3, {"NOMEDEPEN", "CODIDEPEN", "CPFHERDE"}),
            (std::vector<std::vector<std::string>>{{"LUIZ", "100", "111.222.333-96"}}));
}

}  // namespace
