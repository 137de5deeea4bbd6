// The asset and debt lists over real tables: the code checks and their lists, the debt
// totals with the alert rule, renumbering and inserting, the auxiliary descriptions, the
// losses and PREJVEN1, the upkeep expenses guessed from the assets, and the partition of
// an estate's assets with the heirs' shares.
#include "entry/sections_assets.h"

#include "screen/colour.h"
#include "sections_fixture.h"

namespace sections_test {
namespace {

struct AssetsAndDebts : Sections {
  storage::WorkArea& assets(const std::vector<Fields>& rows) {
    storage::WorkArea& a = copy(4);
    for (const Fields& f : rows) add(a, f);
    return a;
  }
  storage::WorkArea& debts(const std::vector<Fields>& rows) {
    storage::WorkArea& a = copy(5);
    for (const Fields& f : rows) add(a, f);
    return a;
  }
};

const std::vector<Key> kRight4 = {Key::Right, Key::Right, Key::Right, Key::Right};

TEST_F(AssetsAndDebts, CodesAreShownWhenFoundAndOpenTheirListWhenNot) {
  struct Case {
    const char* name;
    int section;
    std::vector<Key> keys;
    const char* field;
    const char* stored;
    const char* shown;
  };
  const std::vector<Key> asset_row = typed("1\nCasa\n100\n200\n");
  // The debt code is right of the wrap column: reached with the arrows.
  const std::vector<Key> debt_row = typed("1\nBanco\n100\n50\n\n\n") + std::vector<Key>{Key::Up} + kRight4 +
                                    std::vector<Key>{Key::Right};
  const std::vector<Case> cases = {
      {"asset found", 5, asset_row + typed("11\n\n\x1b"), "I7_5", "11", "Apartamento"},
      {"asset not found: the list, left without a choice", 5, asset_row + typed("88\n\x1b\x1b"), "I7_5", "0",
       "Bens e Direitos"},
      {"debt found", 6, debt_row + typed("12\n\n\x1b"), "I8_5", "12", "Sociedade de crédito, financiamento"},
      {"debt not found: the list", 6, debt_row + typed("88\n\x1b\x1b"), "I8_5", "0", "Dividas e Onus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.screens.clear();
    storage::WorkArea& a = c.section == 5 ? assets({}) : debts({});
    run(c.section, c.keys);
    EXPECT_EQ(column(a, c.field), std::vector<std::string>{c.stored});
    EXPECT_TRUE(showed(c.shown)) << backend.screens.back();
  }
}

// Alt+U on a value column: the converter grid, empty, on the last month; its positive
// total replaces the value. On the description nothing opens.
TEST_F(AssetsAndDebts, AltUOnAValueOpensTheConverterAndTakesItsTotal) {
  storage::WorkArea& a = assets({{{"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}, {"I7_2", std::string("Casa")},
                                  {"I7_3", Decimal(100)}, {"I7_4", Decimal(200)}}});
  const std::vector<std::string> start = column(a, "I7_3");
  run(5, std::vector<Key>{Key::Right, Key::Right, Key::Right, Key::alt('U')} + typed("300\n\x1b\x1b"));
  EXPECT_TRUE(showed("Valores Mensais - Alt B busca valor"));
  EXPECT_EQ(column(a, "I7_4"), std::vector<std::string>{"300"});
  EXPECT_EQ(column(a, "I7_3"), start);
  // Left without a value typed: the value stays.
  run(5, std::vector<Key>{Key::Right, Key::Right, Key::alt('U'), Key::Esc, Key::Esc});
  EXPECT_EQ(column(a, "I7_3"), start);
}

TEST_F(AssetsAndDebts, DebtTotalsOnTheFrameRowsWithTheAlertRule) {
  debts({{{"I8_0", Decimal(10)}, {"I8_3", Decimal(1000)}, {"I8_4", Decimal(800)}, {"I8_6", Decimal(1000)},
          {"I8_7", Decimal(300)}},
         {{"I8_0", Decimal(20)}, {"I8_3", Decimal(500)}, {"I8_6", Decimal(400)}, {"I8_7", Decimal(100)}}});
  run(6, {Key::Esc});
  EXPECT_EQ(vars.number("I13_41"), Decimal(1500));
  EXPECT_EQ(vars.number("I13_42"), Decimal(800));
  EXPECT_EQ(vars.number("NTOTDANT1"), Decimal(1400));
  EXPECT_EQ(vars.number("I13_51"), Decimal(400));
  EXPECT_EQ(vars.number("AMORT"), Decimal(700));
  const std::string c_d = con.grid().row_text(21), e_f = con.grid().row_text(22);
  EXPECT_EQ(c_d.substr(20, 14), "      1.400,00");
  EXPECT_EQ(c_d.substr(48, 14), "      1.500,00");
  EXPECT_EQ(c_d.substr(65, 14), "        800,00");
  EXPECT_EQ(core::trim(e_f.substr(20, 14)), "-300,00");  // paid less the amortisation
  EXPECT_EQ(e_f.substr(48, 14), "        700,00");
  EXPECT_EQ(e_f.substr(65, 14), "        400,00");
  // The previous year's total differs from this year's start: the alert colour.
  EXPECT_EQ(con.grid().get(21, 30).attr, screen::attr_of(ui.colours.CORATEN));
}

TEST_F(AssetsAndDebts, DebtsRenumberAndInsertLikeTheAssets) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> rows;  // line, item
    std::vector<Key> keys;
    const char* field;
    std::vector<std::string> after;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Alt+R on item 0 is refused", {{10, 0}, {20, 3}}, {Key::alt('R'), Key::Enter, Key::Esc}, "I8_1", {"0", "3"},
       "Só é possível reorganizar a partir de um item diferente de Zero"},
      {"Alt+R elsewhere", {{10, 1}}, {Key::Right, Key::alt('R'), Key::Enter, Key::Esc}, "I8_1", {"1"},
       "Posicione o cursor sobre a coluna Item ou Linha"},
      {"Ins after 30", {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}}, {Key::Down, Key::Down, Key::Ins, Key::ch('S'), Key::Esc},
       "I8_0", {"10", "20", "30", "41", "51", "31"}, "Insere uma linha após esse Item?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.screens.clear();
    std::vector<Fields> rows;
    for (auto [line, item] : c.rows) rows.push_back({{"I8_0", Decimal(line)}, {"I8_1", Decimal(item)}});
    storage::WorkArea& a = debts(rows);
    run(6, c.keys);
    EXPECT_EQ(column(a, c.field), c.after);
    EXPECT_TRUE(showed(c.message));
  }
}

TEST_F(AssetsAndDebts, DescriptionsAreKeptOnceAndComeBackAsARowAfterTheCurrentOne) {
  storage::WorkArea& a = assets({{{"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}, {"I7_2", std::string("Casa na praia")},
                                  {"I7_5", Decimal(12)}},
                                 {{"I7_0", Decimal(11)}, {"I7_1", Decimal(2)}}});
  const Key ctrl_enter(Key::Enter | Key::Ctrl), alt_f5(Key::F5 | Key::Alt);
  // Ctrl+Enter twice keeps one entry; Alt+F5 on the first row, Ctrl+Enter on the entry.
  run(5, {ctrl_enter, ctrl_enter, alt_f5, ctrl_enter, Key::Esc});
  ASSERT_TRUE(db.ABERTURA(52));
  EXPECT_EQ(column(db.area(52), "DESCRICAO"), std::vector<std::string>{"Casa na praia"});
  EXPECT_EQ(column(db.area(52), "CODIGO"), std::vector<std::string>{"12"});
  EXPECT_TRUE(showed("Anote dados repetitivos - Crtl Enter - Transfere os dados"));
  // The new row is line 11, after line 10; the row that had 11 moved on by ten.
  EXPECT_EQ(column(a, "I7_0"), (std::vector<std::string>{"10", "21", "11"}));
  EXPECT_EQ(column(a, "I7_2"), (std::vector<std::string>{"Casa na praia", "", "Casa na praia"}));
  EXPECT_EQ(column(a, "I7_5"), (std::vector<std::string>{"12", "0", "12"}));
  EXPECT_EQ(column(a, "CPF"), std::vector<std::string>(3, kCpf));

  // A debt's description goes into the same list; from the blank line the entry comes
  // back at the end.
  storage::WorkArea& d = debts({{{"I8_0", Decimal(10)}, {"I8_2", std::string("Financiamento")}, {"I8_5", Decimal(13)}}});
  run(6, {ctrl_enter, Key::Down, alt_f5, Key::Down, ctrl_enter, Key::Esc});
  EXPECT_EQ(column(db.area(52), "DESCRICAO"), (std::vector<std::string>{"Casa na praia", "Financiamento"}));
  EXPECT_EQ(column(d, "I8_0"), (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(column(d, "I8_2"), (std::vector<std::string>{"Financiamento", "Financiamento"}));
}

TEST_F(AssetsAndDebts, LossesKeepPrejven1AndAskWhenTheyAreGone) {
  struct Case {
    const char* name;
    std::vector<Decimal> losses;
    Decimal typed_on_balance;
    std::vector<Key> in_list;  // keys inside the list, before the Esc that leaves it
    const char* answer;        // to the question, "" when none is asked
    Decimal after;
  };
  const std::vector<Case> cases = {
      {"the losses' sum", {Decimal(100), Decimal(50)}, Decimal(0), {}, "", Decimal(150)},
      {"a value typed on the balance stays while the list is only looked at", {}, Decimal(500), {}, "N", Decimal(500)},
      {"or is cleared", {}, Decimal(500), {}, "S", Decimal(0)},
      {"losses set to 0", {Decimal(100)}, Decimal(0), {Key::Right, Key::ch('0'), Key::Enter}, "S", Decimal(0)},
      {"losses deleted, the value kept", {Decimal(100)}, Decimal(0), {Key::Del, Key::ch('S')}, "N", Decimal(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.screens.clear();
    assets({});
    storage::WorkArea& l = copy(14);
    for (const Decimal& v : c.losses) add(l, {{"DESCRICAO", std::string("Venda")}, {"PREJUIZO", v}});
    vars.set_number("PREJVEN1", c.typed_on_balance);
    std::vector<Key> keys = {Key(Key::F6 | Key::Alt)};
    keys = keys + c.in_list + std::vector<Key>{Key::Esc};
    if (*c.answer) keys.push_back(Key::ch(static_cast<unsigned char>(c.answer[0])));
    keys.push_back(Key::Esc);
    run(5, keys);
    EXPECT_EQ(vars.number("PREJVEN1"), c.after);
    EXPECT_EQ(showed("Já  existe valor lançado no Prejuizo! Zera o valor?"), *c.answer != 0);
    EXPECT_TRUE(showed("Origem do Prejuizo"));
    EXPECT_TRUE(showed("Total....."));
  }
}

TEST_F(AssetsAndDebts, UpkeepIsGuessedFromTheAssetItemsOnlyWhenThereIsNone) {
  assets({{{"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}, {"I7_2", std::string("Apartamento no centro da cidade de Sao Paulo")},
           {"I7_5", Decimal(11)}, {"I7_4", Decimal(120000)}},
          // An item over two rows: the code on the first, the value on the second.
          {{"I7_0", Decimal(20)}, {"I7_1", Decimal(2)}, {"I7_2", std::string("Carro")}, {"I7_5", Decimal(21)}},
          {{"I7_0", Decimal(30)}, {"I7_1", Decimal(0)}, {"I7_4", Decimal(60000)}},
          // No kind of expense for shares; no value for the land.
          {{"I7_0", Decimal(40)}, {"I7_1", Decimal(3)}, {"I7_2", std::string("Acoes")}, {"I7_5", Decimal(31)},
           {"I7_4", Decimal(10000)}},
          {{"I7_0", Decimal(50)}, {"I7_1", Decimal(4)}, {"I7_2", std::string("Terreno")}, {"I7_5", Decimal(13)}}});
  storage::WorkArea& u = copy(10);
  backend.keys = {Key::Esc};
  entry::upkeep_list(ui, db, ctx);
  EXPECT_EQ(column(u, "DESCRITEM"), (std::vector<std::string>{"Apartamento no centro da", "Carro"}));
  EXPECT_EQ(column(u, "DESCDESP"), (std::vector<std::string>{core::cp850::from_utf8("Manutenção de imóvel"),
                                                             core::cp850::from_utf8("Manutenção de veículo")}));
  EXPECT_EQ(column(u, "VALODESP"), (std::vector<std::string>{"1000", "500"}));
  EXPECT_EQ(column(u, "CODDESP"), (std::vector<std::string>{"11", "21"}));
  EXPECT_EQ(vars.number("DESPNAO"), Decimal(18000));
  EXPECT_TRUE(showed("Anote o valor MENSAL das despesas"));
  // Rows there already are the operator's: nothing is guessed again.
  backend.keys = {Key::Esc};
  entry::upkeep_list(ui, db, ctx);
  EXPECT_EQ(column(u, "DESCRITEM").size(), 2u);
}

TEST_F(AssetsAndDebts, PartitionNumbersAndTheHeirsQuestionWithoutHeirs) {
  vars.set_text("DECFINAL", "S");
  storage::WorkArea& a = assets({{{"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}},
                                 {{"I7_0", Decimal(20)}, {"I7_1", Decimal(2)}},
                                 {{"I7_0", Decimal(30)}, {"I7_1", Decimal(3)}, {"I7_6", Decimal(5)}}});
  copy(3);  // no heirs
  copy(20);
  // The code of the first asset: the partition form (real estate), the share question
  // answered "S", then Esc; the code's notice.
  run(5, kRight4 + typed("12\nS\n\n\x1b\n\x1b"));
  EXPECT_TRUE(showed("Dados obrigatórios sobre o imóvel"));
  EXPECT_TRUE(showed("Cadastre antes os nomes e CPF/CNPJ dos herdeiros"));
  EXPECT_EQ(column(a, "I7_6"), (std::vector<std::string>{"6", "7", "5"}));
  EXPECT_EQ(column(a, "I7_5"), (std::vector<std::string>{"12", "0", "0"}));
  // Another answer than S or N is refused with the reminder.
  backend.screens.clear();
  run(5, kRight4 + typed("21\nX\n\n\x1b\n\x1b"));
  EXPECT_TRUE(showed("para digitar o percentual de cada herdeiro"));
  EXPECT_FALSE(showed("Dados obrigatórios sobre o imóvel"));  // not real estate: layout 2
}

TEST_F(AssetsAndDebts, HeirsSharesHaveARowPerHeirEvenForHeirsAddedLater) {
  vars.set_text("DECFINAL", "S");
  storage::WorkArea& a = assets({{{"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}, {"I7_2", std::string("Casa")},
                                  {"I7_4", Decimal(1000)}, {"I7_5", Decimal(12)}}});
  storage::WorkArea& persons = copy(3);
  auto heir = [&](const char* name, const char* document) {
    add(persons, {{"NOMEDEPEN", std::string(name)}, {"CODIDEPEN", Decimal(100)}, {"CPFHERDE", std::string(document)}});
  };
  heir("JOAO", "111.444.777-35");
  heir("MARIA", "529.982.247-25");
  storage::WorkArea& shares = copy(20);
  // The shares typed in their list (the cursor on the percentage), then Esc out of the
  // form and Enter on the code's notice.
  run(5, kRight4 + typed("12\nS\n60\n") + std::vector<Key>{Key::Down} + typed("40\n\x1b\x1b\n\x1b"));
  EXPECT_TRUE(showed("Nome Completo"));
  EXPECT_EQ(column(shares, "NOMEDEPEN"), (std::vector<std::string>{"JOAO", "MARIA"}));
  EXPECT_EQ(column(shares, "PERCENT"), (std::vector<std::string>{"60", "40"}));
  EXPECT_EQ(column(shares, "REFEREN"), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(column(shares, "VALORBEM"), (std::vector<std::string>{"1000", "1000"}));
  EXPECT_EQ(column(shares, "DESCRBEM"), (std::vector<std::string>{"Casa", "Casa"}));
  EXPECT_EQ(column(shares, "CODIGBEM"), (std::vector<std::string>{"12", "12"}));
  EXPECT_EQ(column(shares, "CPF"), std::vector<std::string>(2, kCpf));
  // An heir added later gets his row; the asset's new value reaches every share.
  heir("PEDRO", "");
  a.go_to(1);
  a.try_lock_record();
  a.set("I7_4", Value(Decimal(1200)));
  a.unlock();
  run(5, kRight4 + typed("12\nS\n\x1b\x1b\n\x1b"));
  EXPECT_EQ(column(shares, "NOMEDEPEN"), (std::vector<std::string>{"JOAO", "MARIA", "PEDRO"}));
  EXPECT_EQ(column(shares, "PERCENT"), (std::vector<std::string>{"60", "40", "0"}));
  EXPECT_EQ(column(shares, "VALORBEM"), (std::vector<std::string>{"1200", "1200", "1200"}));
}

TEST_F(AssetsAndDebts, TheZoomLayoutsAndTheirTotalsRows) {
  assets({{{"I7_0", Decimal(10)}, {"I7_1", Decimal(1)}, {"I7_2", std::string("Casa")}, {"I7_3", Decimal(100)},
           {"I7_4", Decimal(300)}, {"I7_9", Decimal(100)}}});
  debts({{{"I8_0", Decimal(10)}, {"I8_2", std::string("Banco")}, {"I8_3", Decimal(40)}, {"I8_7", Decimal(10)}}});
  struct Case {
    int section;
    int row;                // where the list's first row is drawn
    const char* first_row;  // its first columns
    int totals_row;         // -1: no totals drawn
    const char* total;      // at column 65 of that row
  };
  for (const Case& c : {Case{8, 4, "Casa", -1, ""}, Case{9, 4, "Banco", -1, ""}, Case{22, 4, "   1│Casa", 21, "300,00"},
                        Case{23, 4, "    │Banco", 22, "10,00"}}) {
    SCOPED_TRACE(c.section);
    con.grid().fill(screen::Rect{0, 0, 24, 79}, ' ', 7);
    run(c.section, {Key::Esc});
    const std::string first = core::cp850::from_utf8(c.first_row);
    EXPECT_EQ(con.grid().row_text(c.row).substr(1, first.size()), first);
    if (c.totals_row >= 0) EXPECT_EQ(core::trim(con.grid().row_text(c.totals_row).substr(65, 14)), c.total);
    else EXPECT_EQ(con.grid().row_text(21).find("300,00"), std::string::npos);  // no totals on screen 22
  }
}

}  // namespace
}  // namespace sections_test
