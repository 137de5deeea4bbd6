// The notes' jump to a pending item, the cost parts of a capital gain, the office's
// selection lists, and every section of the catalogue against its table.
#include "entry/sections_assets.h"
#include "entry/sections_office.h"
#include "sections_fixture.h"

namespace sections_test {
namespace {

// Each case gives a screen, a note's error code and its text, and the menu item pending_item must
// return. On screen 1 both code and text matter: code 83 with "Outro texto" gives 11, while codes
// 44, 75 and 90 with the same text give 13, 12 and 11. The other screens are asked with an empty
// text.
TEST(PendingItems, TheMenuItemOfThePendingItemsScreen) {
  struct Case {
    int screen, code;
    const char* text;
    int item;
  };
  for (const Case& c : {Case{1, 26, "Falta o informe do Titular", 11}, Case{1, 81, "Acumulado sem meses", 12},
                        Case{1, 85, "Dependente sem CPF da fonte", 13}, Case{1, 83, "Outro texto", 11},
                        Case{1, 44, "Qualquer", 13}, Case{1, 75, "Qualquer", 12}, Case{1, 90, "Qualquer", 11},
                        Case{1, 10, "Qualquer", 11}, Case{4, 30, "", 41}, Case{5, 0, "", 51}, Case{10, 0, "", 72},
                        Case{11, 0, "", 62}, Case{12, 0, "", 101}, Case{17, 0, "", 106}}) {
    // The trace joins screen and text, so a failing case shows which one it was.
    SCOPED_TRACE(std::to_string(c.screen) + " " + c.text);
    EXPECT_EQ(entry::pending_item(c.screen, c.code, c.text), c.item);
  }
}

// Four notes are written for each case, and the cursor is moved down to the case's row before
// Ctrl+Enter. Rows 0 and 1 share code 26 and page 2 yet expect items 11 and 12, as in the table
// above. The note without a code or page is expected to end only with the later Esc, with no jump
// set.
TEST_F(Sections, CtrlEnterOnAPendingItemEndsTheNotesTowardsItsScreen) {
  struct Case {
    const char* name;
    int row;
    Key ended;
    int screen, item;
  };
  const Key ctrl_enter(Key::Enter | Key::Ctrl);
  const std::vector<Case> cases = {
      {"the holder's income", 0, ctrl_enter, 1, 11},
      {"accumulated income", 1, ctrl_enter, 1, 12},
      {"a note without a page stays", 2, Key(Key::Esc), 0, 0},
      {"the assets", 3, ctrl_enter, 5, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storage::WorkArea& notes = copy(11);
    add(notes, {{"OBSERV", std::string("Falta o informe do Titular")}, {"CODERR", Decimal(26)}, {"PAGINA", Decimal(2)}});
    add(notes, {{"OBSERV", std::string("Acumulado sem meses")}, {"CODERR", Decimal(26)}, {"PAGINA", Decimal(2)}});
    add(notes, {{"OBSERV", std::string("Ligar para o cliente")}});
    add(notes, {{"OBSERV", std::string("Bem sem codigo")}, {"CODERR", Decimal(50)}, {"PAGINA", Decimal(6)}});
    std::vector<Key> keys(size_t(c.row), Key(Key::Down));
    keys.push_back(ctrl_enter);
    keys.push_back(Key::Esc);
    // The jump is reset before each run, so a case that sets none is checked against zero and not
    // against the previous case's values.
    ctx.jump_screen = ctx.jump_item = 0;
    EXPECT_EQ(run(11, keys), c.ended);
    EXPECT_EQ(ctx.jump_screen, c.screen);
    EXPECT_EQ(ctx.jump_item, c.item);
  }
}

// Asset 1 gets a cost with a reduction of 0.05. Asset 2 gets a cost with operation 3, so the first
// browse, limited to asset 1, should not show its 999,00. The 0.05 is expected on screen as "
// 5.00", a percentage.
TEST_F(Sections, CostPartsOfAGainByTheKindOfOperation) {
  storage::WorkArea& costs = copy(8);
  add(costs, {{"BEM_NRO", Decimal(1)}, {"VALOR_CUST", Decimal(100)}, {"PER_RED1", *Decimal::parse("0.05")}});
  add(costs, {{"BEM_NRO", Decimal(2)}, {"VALOR_CUST", Decimal(999)}, {"TIPO_OPER", Decimal(3)}});
  // Real estate: six columns computed, the cursor on the date; the reduction shown as a
  // percentage; the other operation's row is not there.
  vars.set_number("BEM_NRO", Decimal(1));
  vars.set_number("TIPO_BEM", Decimal(1));
  const entry::Section property = *entry::section_definition(10, ctx);
  EXPECT_EQ(property.frozen, 6);
  // Down from the only shown row opens a new one, where a date and a cost of 50 are typed.
  run(property, std::vector<Key>{Key::Down} + typed("01012010\n50\n\x1b"));
  EXPECT_TRUE(showed("Após qualquer mudança - volte e recalcule todas linhas"));
  EXPECT_TRUE(showed(" 5.00"));
  EXPECT_FALSE(showed("999,00"));
  // column lists every record in record order, so the new row is the third record, and it takes
  // asset number 1 from BEM_NRO.
  EXPECT_EQ(column(costs, "BEM_NRO"), (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_EQ(column(costs, "VALOR_CUST"), (std::vector<std::string>{"100", "999", "50"}));
  EXPECT_EQ(column(costs, "DATA_CUST").back(), "01/01/2010");
  // Holdings: a cost typed on a sale is questioned.
  vars.set_number("BEM_NRO", Decimal(2));
  vars.set_number("TIPO_BEM", Decimal(3));
  // With asset 2 and kind 3, Ctrl+End reaches its operation-3 row, and typing 5 into the cost
  // brings up the warning.
  run(10, std::vector<Key>{Key(Key::End | Key::Ctrl)} + typed("5\n\n\x1b"));
  EXPECT_TRUE(showed("No movimento 3 = venda NÃO coloque valor no Custo"));
}

// Three contributors are added to area 9, all marked "S", with statuses 3, 2 and 1. Each new
// record is unlocked before the next one is added.
struct Selections : Sections {
  void SetUp() override {
    Sections::SetUp();
    ASSERT_TRUE(db.ABERTURA(9));
    ASSERT_TRUE(db.ABERTURA(66));
    db.select(9);
    for (auto [cpf, name, status] : {std::tuple{"11144777735", "CARLA", 3}, std::tuple{"52998224725", "ANA", 2},
                                     std::tuple{"39053344705", "BRUNO", 1}}) {
      ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string(cpf)}, {"NOMECONTR", std::string(name)},
                                 {"ESTATUS", Decimal(status)}, {"IMPRE", std::string("S")}}));
      db.area(9).unlock();
    }
  }
};

// Section 53 with "-" clears every mark to "N", and section 55 with Alt+'+' sets them all back to
// "S".
TEST_F(Selections, MarksClearedAndSetAndTheOrdersOfTheFunctionKeys) {
  run(53, {Key::ch('-'), Key::Esc});
  EXPECT_EQ(column(db.area(9), "IMPRE"), std::vector<std::string>(3, "N"));
  EXPECT_TRUE(showed("[F1 Ordem Nome][F2 Ordem CPF][F3 Ordem Status]"));
  EXPECT_TRUE(showed("Impressao de varios contribuintes"));
  run(55, {Key::alt('+'), Key::Esc});
  EXPECT_EQ(column(db.area(9), "IMPRE"), std::vector<std::string>(3, "S"));
  // F1 by name, F2 by CPF, F3 by status: the first row of the list each time.
  struct Case {
    Key key;
    const char* first;
  };
  // Record order puts CARLA first. By name ANA comes first. By CPF CARLA (111...) comes before
  // BRUNO (390...) and ANA (529...). By status BRUNO (1) comes first.
  for (const Case& c : {Case{Key::Esc, "CARLA"}, Case{Key::F1, "ANA"}, Case{Key::F2, "CARLA"}, Case{Key::F3, "BRUNO"}}) {
    backend.screens.clear();
    run(51, {c.key, Key::Esc});
    const std::string& shown = backend.screens.back();
    // None of the three names appears in the others, so the earliest match of the three marks the
    // first row shown. A name that is not found gives npos, which never wins the minimum.
    const size_t first = std::min({shown.find("ANA"), shown.find("BRUNO"), shown.find("CARLA")});
    EXPECT_EQ(shown.substr(first, std::string(c.first).size()), c.first) << shown;
  }
  // The status is shown by its name; the mark column is headed by what it is for.
  EXPECT_TRUE(showed("Elim."));
  run(52, {Key::ch('-'), Key::Esc, Key::Esc});  // no marks in the adjustment list: "-" is typed
  EXPECT_EQ(column(db.area(9), "IMPRE"), std::vector<std::string>(3, "S"));
}

// Two declarations are added to area 70. The footing's count is read from "Nro. de Declarações."
// up to the end of that screen line.
TEST_F(Selections, TheImportListCountsItsDeclarations) {
  ASSERT_TRUE(db.ABERTURA(70));
  db.select(70);
  for (const char* cpf : {"52998224725", "11144777735"}) {
    ASSERT_TRUE(db.ADD_REC(1, {{"CPF", std::string(cpf)}, {"ORIGEM", std::string("IRPF 2016")}}));
    db.area(70).unlock();
  }
  run(56, {Key::Esc});
  EXPECT_TRUE(showed("Nro. de Declarações."));
  EXPECT_TRUE(showed("Selecao para a importacao -  Alt + Marca todos / Alt - Desmarca"));
  const std::string& shown = backend.screens.back();
  const size_t at = shown.find("Nro. de Declarações.");
  ASSERT_NE(at, std::string::npos);
  const std::string footing = shown.substr(at, shown.find('\n', at) - at);
  EXPECT_NE(footing.find("   2"), std::string::npos) << footing;
}

// Every section of the catalogue: its columns are fields of the table it browses, its
// window is on the screen, its wrap column is one of its columns.
TEST_F(Sections, EveryCatalogueSectionFitsItsTableAndTheScreen) {
  // Sections 10, 11, 34, 35 and 38 are each checked under more than one variant, changing
  // TIPO_BEM, the mode or ctx.activity.
  struct Variant {
    int number, mode;
    const char* activity;
    int kind;  // TIPO_BEM
  };
  const std::vector<Variant> variants = {
      {5, 0, "S", 0},  {6, 0, "S", 0},  {8, 0, "S", 0},  {9, 0, "S", 0},  {10, 0, "S", 1}, {10, 0, "S", 2},
      {10, 0, "S", 3}, {11, 0, "S", 0}, {11, 1, "S", 0}, {13, 0, "S", 0}, {15, 0, "S", 0}, {22, 0, "S", 0},
      {23, 0, "S", 0}, {25, 0, "S", 0}, {26, 0, "S", 0}, {28, 0, "S", 0}, {29, 0, "S", 0}, {31, 0, "S", 0},
      {34, 0, "S", 0}, {34, 0, "N", 0}, {35, 0, "S", 0}, {35, 0, "N", 0}, {36, 0, "S", 0}, {38, 0, "S", 0},
      {38, 2, "S", 0}, {40, 0, "S", 0}, {45, 0, "S", 0}, {47, 0, "S", 0}, {51, 0, "S", 0}, {52, 0, "S", 0},
      {53, 0, "S", 0}, {54, 0, "S", 0}, {55, 0, "S", 0}, {56, 0, "S", 0}, {57, 0, "S", 0}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(std::to_string(v.number) + "/" + std::to_string(v.mode) + v.activity + std::to_string(v.kind));
    ctx.activity = v.activity;
    vars.set_number("TIPO_BEM", Decimal(v.kind));
    const std::optional<entry::Section> s = entry::section_definition(v.number, ctx, v.mode);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->number, v.number);
    // Areas 21 to 40 are browsed over working copies of tables 1 to 20, so area 22 needs copy(2).
    // Area 50 is opened by SAI_ABRE only when it is not in use yet. Any other table is opened with
    // ABERTURA when it is not open.
    const int table = s->area >= 21 && s->area <= 40 ? s->area - 20 : s->area;
    if (s->area >= 21 && s->area <= 40) copy(table);  // a working copy of the declaration
    else if (table == 50) db.area(50).used() || db.SAI_ABRE(50);  // the terminal's folder list
    else if (!db.area(table).used()) db.ABERTURA(table);
    ASSERT_TRUE(db.area(s->area).used());
    const storage::Table& t = db.area(s->area).table();
    ASSERT_FALSE(s->columns.empty());
    for (const entry::Column& c : s->columns) EXPECT_TRUE(t.field(c.field)) << c.field;
    const screen::Rect& w = s->window;
    // The window must stay inside rows 1–24 and columns 1–79 and have at least three rows; for
    // example, top 3 needs bottom 5 or more.
    EXPECT_TRUE(w.top >= 1 && w.left >= 1 && w.bottom <= 24 && w.right <= 79 && w.top + 2 <= w.bottom)
        << w.top << "," << w.left << "," << w.bottom << "," << w.right;
    // With 6 columns, wrap may be up to 6 while frozen may be at most 5.
    EXPECT_LE(s->wrap, int(s->columns.size()));
    EXPECT_LT(s->frozen, int(s->columns.size()));
  }
}

}  // namespace
}  // namespace sections_test
