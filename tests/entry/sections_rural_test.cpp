// The rural annex's lists over real tables: the properties with their menus and checks
// and the results of a property abroad, the rural assets' status and its question about
// the cash book, the rural debts' totals, and the cash-book entries' subtotal and orders.
#include "entry/sections_rural.h"

#include "core/picture.h"
#include "sections_fixture.h"

namespace sections_test {
namespace {

struct RuralLists : Sections {
  storage::WorkArea& rows(int table, const std::vector<Fields>& fields) {
    storage::WorkArea& a = copy(table);
    for (const Fields& f : fields) add(a, f);
    return a;
  }
};

Decimal money(const char* text) { return *Decimal::parse(text); }

TEST(RuralResults, APropertyAbroad) {
  struct Case {
    const char* receipts;
    const char* expenses;
    const char* rate;
    const char* result;
    const char* option_us;
    const char* option_rs;
  };
  // The office's dollar rate 3.9048.
  for (const Case& c : {Case{"1000", "400", "2", "300.00", "100.00", "390.48"},
                        Case{"1000", "400", "0", "0", "0", "0"},  // no rate: no results, no failure
                        Case{"100", "400", "3", "-100.00", "6.67", "26.05"}}) {
    SCOPED_TRACE(c.rate);
    const entry::AbroadResults r =
        entry::abroad_results(money(c.receipts), money(c.expenses), money(c.rate), money("3.9048"));
    EXPECT_EQ(r.RESUS, money(c.result));
    EXPECT_EQ(r.OPC20US, money(c.option_us));
    EXPECT_EQ(r.OPC20RS, money(c.option_rs));
  }
}

TEST_F(RuralLists, PropertiesTheirMenusAndChecks) {
  storage::WorkArea& a = rows(16, {});
  // "Cod" outside 10-17 and 19: the menu, key 5; "% Part" over 100 refused, then 50;
  // "Cond" outside 1-6: the menu, key 3.
  run(34, typed("5\n5") + typed("101\n\n\x1b") + typed("50\n9\n3\x1b"));
  EXPECT_TRUE(showed("DIGITE UM DOS NUMEROS ACIMA"));
  EXPECT_TRUE(showed("5 - Captura e venda in natura do pescado"));
  EXPECT_TRUE(showed("Confira a participação digitada. Não pode ser mais que 100%!"));
  EXPECT_TRUE(showed("DIGITE UM DOS NROS."));
  EXPECT_EQ(column(a, "I2R_07"), std::vector<std::string>{"15"});
  EXPECT_EQ(column(a, "I2R_04"), std::vector<std::string>{"50"});
  EXPECT_EQ(column(a, "I2R_05"), std::vector<std::string>{"3"});
  EXPECT_EQ(column(a, "ATV_BRASIL"), std::vector<std::string>{"S"});
  EXPECT_EQ(column(a, "CPF"), std::vector<std::string>{kCpf});
}

TEST_F(RuralLists, APropertyAbroadIsComputedAsItsValuesAreTyped) {
  ctx.activity = "N";
  vars.set_number("NVALDOLAR", money("3.9048"));
  storage::WorkArea& a = rows(16, {{{"ATV_BRASIL", std::string("N")}, {"I2R_07", Decimal(10)}, {"I2R_04", Decimal(100)},
                                    {"I2R_05", Decimal(1)}}});
  std::vector<Key> keys(7, Key(Key::Right));  // to the receipts
  keys = keys + typed("1000\n400\n2\n\n\n\x1b");  // Enter on the result: computed, not typed
  run(34, keys);
  EXPECT_EQ(column(a, "RESUS"), std::vector<std::string>{"300"});
  EXPECT_EQ(column(a, "OPC20US"), std::vector<std::string>{"100"});
  EXPECT_EQ(column(a, "OPC20RS"), std::vector<std::string>{"390.48"});
  EXPECT_TRUE(showed("Os valores aqui são calculados. Não pode editar."));
  // The totals under the list.
  EXPECT_EQ(core::trim(con.grid().row_text(19).substr(23, 14)), "300,00");
  EXPECT_EQ(core::trim(con.grid().row_text(19).substr(63, 14)), "100,00");
  EXPECT_EQ(core::trim(con.grid().row_text(20).substr(63, 14)), "390,48");
}

TEST_F(RuralLists, AssetStatusAndTheCashBookQuestion) {
  struct Case {
    const char* name;
    bool totals_only;
    std::vector<Key> keys;  // after the row typed up to the status
    const char* status;
    const char* shown;
    const char* not_shown;
  };
  const std::vector<Case> cases = {
      {"5 becomes 0 after the codes", false, typed("5\n\n\x1b"), "0", " Informe os Códigos  ", "livro caixa"},
      {"1 in the cash-book mode asks, and opens the receipts", false, typed("1\nS\x1b\x1b"), "1",
       "Lança essa Alienação a vista no livro caixa?", ""},
      {"4 opens the expenses", false, typed("4\nS\x1b\x1b"), "4", "Descrição da Despesa ou Custeio", ""},
      {"no opens nothing", false, typed("2\nN\x1b"), "2", "Lança essa Aquisição a vista no livro caixa?",
       "Descrição do Rendimento"},
      {"totals only: no question", true, typed("3\n\x1b"), "3", "Trator", "livro caixa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.screens.clear();
    vars.set("SO_TOTAL", c.totals_only);
    storage::WorkArea& a = rows(17, {});
    rows(19, {});
    run(35, typed("1\nTrator\n\n\n5000\n") + c.keys);
    EXPECT_EQ(column(a, "I8R_4"), std::vector<std::string>{c.status});
    EXPECT_EQ(column(a, "I8R_0"), std::vector<std::string>{"10"});
    EXPECT_TRUE(showed(c.shown));
    if (*c.not_shown) {
      EXPECT_FALSE(showed(c.not_shown));
    }
  }
}

TEST_F(RuralLists, RuralDebtsTotalsAndInsertAfterALine) {
  storage::WorkArea& a = rows(18, {{{"I9R_0", Decimal(10)}, {"I9R_2", Decimal(100)}, {"I9R_3", Decimal(40)}},
                                   {{"I9R_0", Decimal(20)}, {"I9R_2", Decimal(50)}},
                                   {{"I9R_0", Decimal(30)}}});
  run(36, {Key::Down, Key::Ins, Key::ch('S'), Key::Esc});
  EXPECT_EQ(column(a, "I9R_0"), (std::vector<std::string>{"10", "20", "31", "21"}));
  EXPECT_EQ(column(a, "ATV_BRASIL"), (std::vector<std::string>{"", "", "", "S"}));
  EXPECT_EQ(core::trim(con.grid().row_text(21).substr(48, 14)), "150,00");
  EXPECT_EQ(core::trim(con.grid().row_text(21).substr(63, 14)), "40,00");
}

TEST_F(RuralLists, CashBookSubtotalOrdersAndTheBaseYear) {
  auto date = [](int d, int m) { return Value(*core::Date::from_ymd(2015, m, d)); };
  storage::WorkArea& a =
      rows(19, {{{"TIPOCR", std::string("C")}, {"DT_LC", date(5, 3)}, {"DESCR", std::string("Milho")}, {"VALOR", Decimal(300)}},
                {{"TIPOCR", std::string("D")}, {"DT_LC", date(1, 1)}, {"DESCR", std::string("Adubo")}, {"VALOR", Decimal(99)}},
                {{"TIPOCR", std::string("C")}, {"DT_LC", date(5, 3)}, {"DESCR", std::string("Feijao")}, {"VALOR", Decimal(200)}},
                {{"TIPOCR", std::string("C")}, {"DT_LC", date(2, 2)}, {"DESCR", std::string("Soja")}, {"VALOR", Decimal(100)}}});
  // Ordered by date, then Alt++ on the description adds it to the order: Soja, Feijao,
  // Milho. The subtotal of the first two, then of the three from the first.
  run(38, {Key::alt('O'), Key::Right, Key(Key::alt('+')), Key::alt('2'), Key::Down, Key::alt('3'), Key::Enter,
           Key::Down, Key::alt('3'), Key::Enter, Key::Esc});
  const std::string& ordered = backend.screens.back();
  const size_t soja = ordered.find("02/02│Soja"), feijao = ordered.find("05/03│Feijao"),
               milho = ordered.find("05/03│Milho");
  EXPECT_TRUE(soja < feijao && feijao < milho && milho != std::string::npos) << ordered;
  EXPECT_TRUE(showed("SUBTOTAL=        300,00"));
  EXPECT_TRUE(showed("SUBTOTAL=        600,00"));
  EXPECT_FALSE(showed("Adubo"));  // the expenses are another list
  EXPECT_TRUE(showed("Descrição do Rendimento"));
  // A new entry dated in 1900 (a two-digit year 00) is of 2015; it is a receipt.
  run(38, std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Down} + typed("070400\nLeite\n10\n\x1b"));
  EXPECT_EQ(column(a, "DT_LC").back(), "07/04/2015");
  EXPECT_EQ(column(a, "TIPOCR").back(), "C");
}

}  // namespace
}  // namespace sections_test
