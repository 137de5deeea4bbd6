// Screen 10 on the real program: the balance of a declaration whose rows are in the
// folder, its cash alert, a detail list and its footing, the upkeep list filled from the
// assets, and a declaration saved with stale figures that opens with current ones.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../support/raw_dbf.h"
#include "core/cp850.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;
using vormel::core::Decimal;
using vormel::core::trim;

constexpr const char* kClient = "11144477735";
// Opens the client and goes to the balance through the bar (Cálculo > Balanco).
const std::string kToBalance = "<Alt+I>11144477735<Enter><Esc><Alt+C>b";
const std::string kSaveAndLeave = "<Esc><Alt+F><Enter><Wait 100>";

void add_rows(const Program& p, int table, const std::vector<vormel::storage::WorkArea::FieldValues>& rows) {
  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(table));
  t.db.select(table);
  for (const auto& values : rows) {
    ASSERT_TRUE(t.db.ADD_REC(1, values));
    t.db.area(table).unlock();
  }
}

// The client's salary of 10,000.00: the receipts of the balance.
void salary(const Program& p, const char* cpf = kClient) {
  add_rows(p, 2, {{{"CPF", std::string(cpf)}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")},
                   {"I1_4", Decimal(10000)}}});
}

// Lines of a dump are counted from the menu bar (grid row + 1); so are its colours.
// The colour of a cell of a dump (grid row, column), as its two hex digits.
std::string colour(const scenario::Run& r, const std::string& name, int row, int col) {
  std::ifstream in(r.dir / (name + ".attr.txt"));
  std::string line;
  for (int i = 0; i <= row + 1 && std::getline(in, line);) ++i;  // frame row 0 is the menu bar
  return line.size() >= size_t(2 * col + 2) ? line.substr(size_t(2 * col), 2) : "";
}

TEST(Balance, TheCashAlertBelowTheChosenPercentageAndOnADeficit) {
  Program p = scenario::with_client("balance-alert");
  salary(p);
  // From the first field: other receipts, taxes of earlier years, upkeep, losses, then
  // the personal expenses and the alert percentage.
  auto r = run(p, kToBalance + "<Dump start><Enter><Enter><Enter><Enter>9500<Enter>10<Enter><Dump alert>"
                               "<Up>4<Enter><Dump normal><Up><Up>10000<Enter><Dump deficit>" + kSaveAndLeave);
  // Receipts 10,000.00, nothing spent: a balance of all of it.
  EXPECT_TRUE(contains(r.line("start", 17), "10.000,00")) << r.screen("start");
  EXPECT_TRUE(contains(r.line("start", 16), "   Saldo de 100,00%")) << r.screen("start");
  // Spent 9,500.00: 500.00 left, 5% of the receipts, below the alert of 10%.
  EXPECT_TRUE(contains(r.line("alert", 16), "   Saldo de   5,00%")) << r.screen("alert");
  EXPECT_TRUE(contains(r.line("alert", 16), "500,00")) << r.screen("alert");
  EXPECT_TRUE(contains(r.line("alert", 18), "41,66")) << r.screen("alert");  // the monthly balance
  const std::string normal = colour(r, "alert", 16, 70);  // the total of the receipts
  ASSERT_FALSE(normal.empty());
  EXPECT_NE(colour(r, "alert", 15, 55), normal);  // the index
  EXPECT_NE(colour(r, "alert", 15, 75), normal);  // the balance
  EXPECT_EQ(colour(r, "alert", 15, 55), colour(r, "alert", 15, 75));
  const std::string alert = colour(r, "alert", 15, 75);
  // The alert at 4%: 5% is above it.
  EXPECT_EQ(colour(r, "normal", 15, 55), normal);
  EXPECT_EQ(colour(r, "normal", 15, 75), normal);
  // Spent 10,000.00: nothing left is a deficit, always in the alert colour.
  EXPECT_TRUE(contains(r.line("deficit", 16), "Déficit de    0,00%")) << r.screen("deficit");
  EXPECT_EQ(colour(r, "deficit", 15, 55), alert);
  EXPECT_EQ(colour(r, "deficit", 15, 75), alert);

  scenario::FolderTables t(p);
  auto* row = t.client(kClient);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->number("SALDO"), Decimal(0));
  EXPECT_EQ(row->number("INDGAS"), Decimal(0));
  ASSERT_TRUE(t.db.ABERTURA(1));
  ASSERT_TRUE(t.db.area(1).seek(std::string(kClient)));
  EXPECT_EQ(t.db.area(1).number("INDALERTA"), Decimal(4));
  EXPECT_EQ(t.db.area(1).number("OUTRDES"), Decimal(10000));
}

TEST(Balance, TheExpensesListWithItsSharesAndItsTotalToTheCent) {
  Program p = scenario::with_client("balance-list");
  salary(p);
  std::vector<vormel::storage::WorkArea::FieldValues> payments;
  for (auto [code, amount] : std::vector<std::pair<int, const char*>>{{10, "1234.56"}, {55, "300.10"}, {70, "1000"}, {72, "50"}})
    payments.push_back({{"CPF", std::string(kClient)}, {"I6_1", std::string("X")}, {"I6_3", Decimal(code)},
                        {"I6_4", *Decimal::parse(amount)}});
  add_rows(p, 6, payments);
  auto r = run(p, kToBalance + "<Dump balance><Alt+F9><Dump list><Esc><Alt+F4><Dump nothing><Enter>" + kSaveAndLeave);
  EXPECT_TRUE(contains(r.line("balance", 5), "2.484,66")) << r.screen("balance");
  EXPECT_TRUE(contains(r.screen("list"), "Despesas médicas e/ou hospitalares")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("list"), "Total das despesas declaradas")) << r.screen("list");
  EXPECT_TRUE(contains(r.screen("nothing"), "Nada declarado")) << r.screen("nothing");

  // The list as the terminal's scratch table holds it: every row with its shares of the
  // expenses (2,484.66) and of the receipts (10,000.00), the total last.
  scenario::FolderTables t(p, "07");
  ASSERT_TRUE(t.db.ABERTURA(68));
  std::vector<std::vector<std::string>> rows;
  for (auto& a = t.db.area(68); !a.eof(); a.skip())
    rows.push_back({trim(vormel::core::cp850::to_utf8(a.text("DESCRICAO"))), a.number("VALORDOC").to_string(),
                    a.number("PERCDESP").to_string(), a.number("PERCRECE").to_string()});
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                      {"Despesas médicas e/ou hospitalares", "1234.56", "49.69", "12.35"},
                      {"Advogados, Engenheiros etc", "300.10", "12.08", "3.00"},
                      {"Aluguéis e Arrendamentos rurais", "1000.00", "40.25", "10.00"},
                      {"Pagamentos de corretagem ja computado", "-50.00", "-2.01", "-0.50"},
                      {"Total das despesas declaradas", "2484.66", "100.00", "24.85"}}));
}

// Assets up by 7,000.00 and a debt paid from 10,000.00 down to 2,000.00 (8,000.00 paid in
// the year): the net worth grew by 15,000.00, and that is both the balance's "Aumento
// Patrimonial" and the total of its list (Alt+F7).
TEST(Balance, ThePatrimonialVariationListTotalsTheBalancesIncrease) {
  Program p = scenario::with_client("balance-variation");
  salary(p);
  add_rows(p, 4, {{{"CPF", std::string(kClient)}, {"I7_0", Decimal(10)}, {"I7_3", Decimal(20000)}, {"I7_4", Decimal(27000)}}});
  add_rows(p, 5, {{{"CPF", std::string(kClient)}, {"I8_0", Decimal(10)}, {"I8_3", Decimal(10000)}, {"I8_4", Decimal(2000)},
                   {"I8_7", Decimal(8000)}}});
  auto r = run(p, kToBalance + "<Dump balance><Alt+F7><Dump list><Esc>" + kSaveAndLeave);
  EXPECT_TRUE(contains(r.line("balance", 13), "Aumento Patrimonial  (7)")) << r.screen("balance");
  EXPECT_TRUE(contains(r.line("balance", 13), "15.000,00")) << r.screen("balance");
  scenario::FolderTables t(p, "07");
  ASSERT_TRUE(t.db.ABERTURA(68));
  std::vector<std::vector<std::string>> rows;
  for (auto& a = t.db.area(68); !a.eof(); a.skip())
    rows.push_back({trim(vormel::core::cp850::to_utf8(a.text("DESCRICAO"))), a.number("VALORDOC").to_string()});
  ASSERT_FALSE(rows.empty()) << r.screen("list");
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"Variação Patrimonial total", "15000.00"})) << r.screen("list");
}

TEST(Balance, TheUpkeepListIsFilledFromTheAssets) {
  Program p = scenario::with_client("balance-upkeep");
  salary(p);
  auto asset = [](int number, int code, const char* text, int end) -> vormel::storage::WorkArea::FieldValues {
    return {{"CPF", std::string(kClient)}, {"I7_0", Decimal(number)}, {"I7_1", Decimal(number)}, {"I7_5", Decimal(code)},
            {"I7_2", std::string(text)},   {"I7_4", Decimal(end)}};
  };
  // An apartment and a house keep their upkeep; money in the bank has none.
  add_rows(p, 4, {asset(10, 11, "APARTAMENTO NA RUA A", 240000), asset(20, 61, "DEPOSITO NO BANCO X", 50000),
                  asset(30, 12, "CASA NA RUA B", 60000)});
  auto r = run(p, kToBalance + "<Enter><Enter><Ctrl+Enter><Dump upkeep><Esc><Dump after>" + kSaveAndLeave);
  EXPECT_TRUE(contains(r.screen("upkeep"), "APARTAMENTO NA RUA A")) << r.screen("upkeep");
  EXPECT_TRUE(contains(r.screen("upkeep"), "2.000,00")) << r.screen("upkeep");
  EXPECT_FALSE(contains(r.screen("upkeep"), "DEPOSITO")) << r.screen("upkeep");
  // A tenth of the values a year: 2,500.00 a month, 30,000.00 a year.
  EXPECT_TRUE(contains(r.line("after", 7), "30.000,00")) << r.screen("after");

  scenario::FolderTables t(p);
  ASSERT_TRUE(t.db.ABERTURA(10));
  std::vector<std::string> kept;
  for (auto& a = t.db.area(10); !a.eof(); a.skip())
    if (a.text("CPF") == kClient)
      kept.push_back(trim(a.text("DESCRITEM")) + "|" + trim(vormel::core::cp850::to_utf8(a.text("DESCDESP"))) + "|" +
                     a.number("VALODESP").to_string());
  EXPECT_EQ(kept, (std::vector<std::string>{"APARTAMENTO NA RUA A|Manutenção de imóvel|2000.00",
                                            "CASA NA RUA B|Manutenção de imóvel|500.00"}));
  ASSERT_TRUE(t.db.ABERTURA(1));
  ASSERT_TRUE(t.db.area(1).seek(std::string(kClient)));
  EXPECT_EQ(t.db.area(1).number("DESPNAO"), Decimal(30000));
}

TEST(Balance, AReopenedDeclarationShowsItsCurrentFiguresAndKeepsEveryOtherRow) {
  Program p = scenario::with_client("balance-reopen");
  salary(p);
  add_rows(p, 9, {{{"CPF", std::string("22222222222")}, {"NOMECONTR", std::string("BRUNO")}, {"SALDO", Decimal(77)}}});
  salary(p, "22222222222");
  // Figures stored by an older computation; the assets grew by 4,000.00 in the year.
  add_rows(p, 1, {{{"CPF", std::string(kClient)}, {"I13_08", Decimal(1)}, {"I13_40", Decimal(2)}}});
  add_rows(p, 4, {{{"CPF", std::string(kClient)}, {"I7_0", Decimal(10)}, {"I7_3", Decimal(1000)}, {"I7_4", Decimal(5000)}},
                  {{"CPF", std::string("22222222222")}, {"I7_0", Decimal(10)}, {"I7_4", Decimal(900)}}});
  add_rows(p, 5, {{{"CPF", std::string(kClient)}, {"I8_0", Decimal(10)}, {"I8_3", Decimal(300)}, {"I8_4", Decimal(100)},
                   {"I8_7", Decimal(200)}}});
  const std::string folder = p.cwd.string() + "/";
  auto raw = [&](int n) {
    return vormel::testing::read_raw_dbf(folder + "IMP" + vormel::core::pad_left(std::to_string(n), 2, '0') + "16.DBF");
  };
  std::map<int, vormel::testing::RawTable> before;
  for (int n : {1, 2, 4, 5, 9}) before[n] = raw(n);

  auto r = run(p, kToBalance + "<Dump balance>" + kSaveAndLeave);
  EXPECT_TRUE(contains(r.line("balance", 3), "10.000,00")) << r.screen("balance");
  // The year's increase: (assets at the end 5,000 + debts at the start 300) − (assets at
  // the start 1,000 + debts at the end 100) = 4,200.00.
  EXPECT_TRUE(contains(r.line("balance", 13), "4.200,00")) << r.screen("balance");
  EXPECT_TRUE(contains(r.line("balance", 16), "   Saldo de  58,00%")) << r.screen("balance");

  scenario::FolderTables t(p);
  auto* client = t.client(kClient);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->number("SALDO"), Decimal(5800));
  EXPECT_EQ(client->number("INDGAS"), Decimal(58));
  ASSERT_TRUE(t.db.ABERTURA(1));
  ASSERT_TRUE(t.db.area(1).seek(std::string(kClient)));
  EXPECT_EQ(t.db.area(1).number("I13_08"), Decimal(10000));
  EXPECT_EQ(t.db.area(1).number("I13_39"), Decimal(1000));
  EXPECT_EQ(t.db.area(1).number("I13_40"), Decimal(5000));
  EXPECT_EQ(t.db.area(1).number("I13_41"), Decimal(300));
  EXPECT_EQ(t.db.area(1).number("I13_51"), Decimal(200));
  t.db.close_all();

  // Every row of the other client, and the client's own rows of income, assets and
  // debts, byte for byte.
  for (int n : {1, 2, 4, 5, 9}) {
    const auto after = raw(n);
    ASSERT_EQ(after.records.size(), before[n].records.size()) << "table " << n;
    for (size_t i = 0; i < after.records.size(); ++i) {
      const bool own = after.field(i, "CPF") == kClient;
      if (own && (n == 1 || n == 9)) continue;  // the figures are the client's summary
      EXPECT_EQ(after.records[i], before[n].records[i]) << "table " << n << " row " << i;
    }
  }
}

}  // namespace
