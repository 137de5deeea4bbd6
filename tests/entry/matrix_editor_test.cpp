// The matrix editor's keys over a plain grid of months: where the cursor goes, what an
// edit stores, which keys end the grid, and the keys that put a value into a cell.
#include "entry/matrix_editor.h"

#include "entry/sections_grids.h"
#include "grid_fixture.h"

namespace {

using namespace grid_tests;
using entry::Matrix;
using entry::MatrixColumn;
using entry::MatrixSection;

// Thirteen rows: the month, two amounts; row 13 their totals.
Matrix months() {
  Matrix grid = entry::blank_matrix(13, 3, 11);
  for (int m = 1; m <= 12; ++m) grid[size_t(m - 1)][0] = entry::month_label(m);
  grid[12][0] = "Totais";
  return grid;
}

MatrixSection plain() {
  MatrixSection s;
  s.number = 7;
  s.columns = {MatrixColumn::text("Mes", 0, "@s6"), MatrixColumn::amount("Um", 1, entry::kGridMoney),
               MatrixColumn::amount("Dois", 2, entry::kGridMoney)};
  s.window = {3, 10, 17, 40};  // the month at 10-15, the amounts at 17-27 and 29-39, rows from 5
  s.wrap = 3;
  s.frozen = 1;
  s.first_column = 1;
  s.keys = entry::keys_for(7);
  s.stored = [](entry::MatrixEdit& e) {
    Decimal sum(0);
    for (int r = 0; r < 12; ++r) sum += entry::cell_amount(e.grid, r, e.section.columns[size_t(e.column)].cell);
    entry::put_amount(e.grid, 12, e.section.columns[size_t(e.column)].cell, sum, entry::kGridMoney);
  };
  return s;
}

// The cells that hold something besides the months and totals: "row,cell=text".
std::vector<std::string> filled(const Matrix& grid) {
  std::vector<std::string> out;
  for (size_t r = 0; r < 12; ++r)
    for (size_t c = 1; c < grid[r].size(); ++c)
      if (!core::trim(grid[r][c]).empty()) out.push_back(std::to_string(r) + "," + std::to_string(c) + "=" + core::trim(grid[r][c]));
  return out;
}

struct Grid : Screen {
  Matrix grid = months();
  MatrixSection section = plain();
  Key run(const std::vector<Key>& k) {
    keys(k);
    return entry::MBROWSE(ui, grid, section, ctx);
  }
};

TEST_F(Grid, MovesTakeTheCursorToTheCellThatIsThenTyped) {
  struct Case {
    const char* name;
    std::vector<Key> moves;
    const char* cell;
  };
  const std::vector<Case> cases = {
      {"starts on the first amount of January", {}, "0,1"},
      {"down twice", {Key::Down, Key::Down}, "2,1"},
      {"right", {Key::Right}, "0,2"},
      {"never on the month", {Key::Left, Key::Left}, "0,1"},
      {"end and home", {Key::End, Key::Home}, "0,1"},
      {"ctrl+end", {Key(Key::End | Key::Ctrl)}, "0,2"},
      {"the last month above the totals", {Key::PgDn, Key::Up}, "11,1"},
      {"ctrl+pgdn and ctrl+pgup", {Key(Key::PgDn | Key::Ctrl), Key(Key::PgUp | Key::Ctrl)}, "0,1"},
      {"a click on April's second amount", {Key::mouse(5 + 3 + 1, 30)}, "3,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid = months();
    EXPECT_EQ(run(c.moves + typed("5\n") + std::vector<Key>{Key::Esc}), Key(Key::Esc));
    EXPECT_EQ(filled(grid), std::vector<std::string>{std::string(c.cell) + "=5,00"});
  }
}

TEST_F(Grid, AnEditStoresTheTextShownAndMovesOnOrStays) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<std::string> cells;
  };
  const std::vector<Case> cases = {
      {"Enter moves right and wraps after the last column", typed("1\n2\n3\n"), {"0,1=1,00", "0,2=2,00", "1,1=3,00"}},
      {"thousands and decimals", typed("1234,5\n"), {"0,1=1.234,50"}},
      {"Down leaves the edit a row lower", typed("5") + std::vector<Key>{Key::Down} + typed("6\n"), {"0,1=5,00", "1,1=6,00"}},
      {"Esc abandons the edit", typed("7") + std::vector<Key>{Key::Esc}, {}},
      {"the totals row is not typed", std::vector<Key>{Key(Key::PgDn | Key::Ctrl)} + typed("9\n"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid = months();
    run(c.keys + std::vector<Key>{Key::Esc});
    EXPECT_EQ(filled(grid), c.cells);
  }
  // Every edit recomputed the totals of its column.
  grid = months();
  run(typed("1\n") + std::vector<Key>{Key::Left, Key::Down} + typed("2\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(core::trim(grid[12][1]), "3,00");
}

TEST_F(Grid, TheSectionsCheckKeepsARefusedCellInEditAndNoKeyGoesAround) {
  section.check = [this](entry::MatrixEdit& e) {
    if (std::get<Decimal>(e.value) > Decimal(100)) {
      screen::AVISOSN(e.ui, "Grande demais", 0);
      return false;
    }
    return true;
  };
  ctx.CLIPTEX = Value(Decimal(500));
  ui.calculator = [] { return std::optional<Decimal>(Decimal(700)); };
  // Typed, pasted, from the calculator: each refused the same way.
  // (Enter closes each refusal's notice)
  run(typed("500\n") + std::vector<Key>{Key::Enter, Key::Esc, Key::alt('C'), Key::Enter, Key::alt('S'), Key::Enter,
                                        Key::Esc});
  EXPECT_TRUE(showed("Grande demais"));
  EXPECT_EQ(filled(grid), std::vector<std::string>{});
}

TEST_F(Grid, TheKeysThatEndTheGrid) {
  struct Case {
    Key key;
    bool rural;
    Key ended;
  };
  const std::vector<Case> cases = {
      {Key::Esc, false, Key::Esc},
      {Key::Tab, false, Key::Tab},
      {Key(Key::Tab | Key::Shift), false, Key(Key::Tab | Key::Shift)},
      {Key::F5, false, Key::F5},
      {Key::F11, false, Key::F11},
      {Key::F12, false, Key::Esc},  // without the rural annex F12 does nothing here
      {Key::F12, true, Key::F12},
      {Key(Key::F2 | Key::Alt), true, Key(Key::F2 | Key::Alt)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::key_name(c.key));
    ctx.rural = c.rural;
    EXPECT_EQ(run({c.key, Key::Esc}), c.ended);
  }
}

TEST_F(Grid, ACellBeingTypedGoesAlongWithTheKeysThatMoveAway) {
  // A save bound as the declaration binds it sees the month typed; a function key ends the
  // grid after keeping it; Esc abandons it.
  std::vector<std::string> seen;
  con.set_key(Key::alt('W'), [&] { seen = filled(grid); }, true);
  struct Case {
    const char* name;
    std::vector<Key> keys;
    Key ended;
    std::vector<std::string> after, seen;
  };
  const std::vector<Case> cases = {
      {"typed, then the save", typed("500") + std::vector<Key>{Key::alt('W'), Key::Esc, Key::Esc}, Key::Esc,
       {"0,1=500,00"}, {"0,1=500,00"}},
      {"typed, then a function key", typed("500") + std::vector<Key>{Key::F5}, Key::F5, {"0,1=500,00"}, {}},
      {"typed, then Esc", typed("500") + std::vector<Key>{Key::Esc, Key::Esc}, Key::Esc, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid = months();
    seen.clear();
    EXPECT_EQ(run(c.keys), c.ended);
    EXPECT_EQ(filled(grid), c.after);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST_F(Grid, ClipboardCalculatorAndConverterKeysPutValuesIntoTheCell) {
  grid[0][1] = core::TRANSFORM(Value(Decimal::from_units(1234, 2)), entry::kGridMoney);
  ui.calculator = [] { return std::optional<Decimal>(Decimal(1234)); };
  // Alt+M copies January, Alt+C pastes it into February; Alt+S gives March the
  // calculator's result; Alt+U opens the converter on April, whose reais come back into
  // the cell; Alt+C on the totals does nothing.
  run(std::vector<Key>{Key::alt('M'), Key::Down, Key::alt('C'), Key::Down, Key::alt('S'), Key::Down, Key::alt('U')} +
      typed("100\n") + std::vector<Key>{Key::Esc, Key(Key::PgDn | Key::Ctrl), Key::alt('C'), Key::Esc});
  EXPECT_EQ(filled(grid), (std::vector<std::string>{"0,1=12,34", "1,1=12,34", "2,1=1.234,00", "3,1=100,00"}));
  EXPECT_EQ(ctx.CLIPTEX, Value(Decimal::from_units(1234, 2)));
}

TEST_F(Grid, TheConverterOfAMonthUsesItsRate) {
  // April: 100 reais are 33,40 dollars (rate 2,9936, truncated).
  run(std::vector<Key>{Key::Down, Key::Down, Key::Down, Key::alt('U')} + typed("100\n") + std::vector<Key>{Key::Esc, Key::Esc});
  EXPECT_TRUE(showed("33,40"));
  EXPECT_EQ(filled(grid), std::vector<std::string>{"3,1=100,00"});
}

TEST_F(Grid, AltOShowsTheMonthsInTheColumnsOrderAndKeepsThemInPlace) {
  for (int r = 0; r < 3; ++r) grid[size_t(r)][1] = core::TRANSFORM(Value(Decimal(30 - 10 * r)), entry::kGridMoney);
  // After the order the cursor is on January still (now the third month shown); typing
  // goes into January's second amount.
  run(std::vector<Key>{Key::alt('O'), Key::Right} + typed("7\n") + std::vector<Key>{Key::Esc});
  // From row 5: the nine months without a value, then March, February, January.
  EXPECT_EQ(row_text(5 + 9).substr(10, 6), "03-Mar");
  EXPECT_EQ(row_text(5 + 11).substr(10, 6), "01-Jan");
  EXPECT_EQ(core::trim(grid[0][1]), "30,00");
  EXPECT_EQ(core::trim(grid[2][1]), "10,00");
  EXPECT_EQ(core::trim(grid[0][2]), "7,00");
  EXPECT_EQ(row_text(5 + 12).substr(10, 6), "Totais");
}

TEST_F(Grid, ItsAltKeysComeBeforeTheBarsAndTheHotKeysStillAct) {
  int pad = 0, saved = 0;
  con.set_key(Key::alt('O'), [&] { ++pad; });
  con.set_key(Key::alt('M'), [&] { ++pad; });
  con.set_key(Key::alt('W'), [&] { ++saved; });
  run({Key::alt('O'), Key::alt('M'), Key::alt('W'), Key::Esc});
  EXPECT_EQ(pad, 0);
  EXPECT_EQ(saved, 1);
}

}  // namespace
