// The list editor's keys as tables: each family (moves, edits, the blank line, insert and
// delete, order, clipboard, Alt keys and the keys that end a list) over the asset list of
// four rows, what each key sequence leaves in the rows or in CLIPTEX.
#include "grid_fixture.h"

namespace {

using namespace grid_tests;

// Keys runs EDITA on section 5 over the asset copy that fresh() fills; tests whose keys change
// rows call fresh() again before each case, so one case's edits never reach the next.
struct Keys : Screen {
  // Set by fresh() and pointed at the newest copy each time, so a handler that reads it through
  // the fixture always sees the rows of the current case.
  storage::WorkArea* assets = nullptr;
  // Items 1..4 on lines 10..40, descriptions A..D, values 100.. and 1000.., codes 11..14.
  void SetUp() override {
    Screen::SetUp();
    fresh();
  }
  void fresh() {
    assets = &copy(4);
    for (int i = 1; i <= 4; ++i)
      add(*assets, {{"I7_0", Value(Decimal(10 * i))},
                    {"I7_1", Value(Decimal(i))},
                    {"I7_2", Value(std::string(1, char('A' + i - 1)))},
                    {"I7_3", Value(Decimal(100 * i))},
                    {"I7_4", Value(Decimal(1000 * i))},
                    {"I7_5", Value(Decimal(10 + i))},
                    {"I7_9", Value(Decimal(7 * i))}});
  }
  // The script must reach a key that ends the list, or EDITA has no key left to read; the returned
  // key is the one that ended it.
  Key run(const std::vector<Key>& k) {
    keys(k);
    return entry::EDITA(ui, db, 5, ctx);
  }
  // What the cell under the cursor holds after the keys: Alt+M copies it.
  Value cell_after(const std::vector<Key>& moves) {
    // "nada" is left in place when Alt+M copies nothing, as on the blank line, which tells "no
    // cell" apart from any value a row holds.
    ctx.CLIPTEX = Value(std::string("nada"));
    // The Esc after Alt+M ends the list so the copied value can be read back.
    run(moves + std::vector<Key>{Key::alt('M'), Key::Esc});
    return ctx.CLIPTEX;
  }
};

Value n(int64_t v) { return Value(Decimal(v)); }
Value t(const char* s) { return Value(std::string(s)); }

TEST_F(Keys, Moves) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    Value cell;
  };
  const std::vector<Case> cases = {
      {"starts on the first row's first column", {}, n(1)},
      {"down", {Key::Down, Key::Down}, n(3)},
      {"down past the last row: the blank line", {Key::Down, Key::Down, Key::Down, Key::Down}, t("nada")},
      {"up from the blank line: the last row", {Key::Down, Key::Down, Key::Down, Key::Down, Key::Up}, n(4)},
      {"up stops at the first row", {Key::Up, Key::Up}, n(1)},
      {"a page down stops at the last row", {Key::PgDn}, n(4)},
      {"then the blank line", {Key::PgDn, Key::PgDn}, t("nada")},
      {"page up", {Key::Down, Key::Down, Key::PgUp}, n(1)},
      {"ctrl+pgdn and ctrl+pgup", {Key(Key::PgDn | Key::Ctrl)}, n(4)},
      {"ctrl+pgup", {Key::Down, Key::Down, Key(Key::PgUp | Key::Ctrl)}, n(1)},
      {"right", {Key::Right}, t("A")},
      {"right twice", {Key::Right, Key::Right}, n(100)},
      {"left stops at the first column", {Key::Left, Key::Left}, n(1)},
      {"home", {Key::Right, Key::Right, Key::Home}, n(1)},
      {"ctrl+end: the last column", {Key(Key::End | Key::Ctrl)}, n(7)},
      {"ctrl+home: the first again", {Key(Key::End | Key::Ctrl), Key(Key::Home | Key::Ctrl)}, n(1)},
      {"a click on the third row's description", {Key::mouse(4 + 2 + 1, 10)}, t("C")},
  };
  // No fresh() here: these keys only move and copy, so the four rows stay as built.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With Ctrl+End the cursor reaches I7_9, which holds 7*1 = 7 on the first row; the click at
    // screen row 4+2+1, column 10 lands on the third row's description, "C".
    EXPECT_EQ(cell_after(c.keys), c.cell);
  }
}

TEST_F(Keys, EditsAndTheBlankLine) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* field;
    std::vector<std::string> after;  // the field of every row, in record order
  };
  const std::vector<Case> cases = {
      {"Enter edits and confirms", typed("\nX\n"), "I7_1", {"1", "2", "3", "4"}},
      {"a character starts the edit with itself", typed("9\n"), "I7_1", {"9", "2", "3", "4"}},
      {"Esc abandons the edit", typed("9") + std::vector<Key>{Key::Esc}, "I7_1", {"1", "2", "3", "4"}},
      {"Enter goes right and wraps after the fifth column",
       // (the code's notice closed with Enter)
       std::vector<Key>{Key::Right, Key::Right, Key::Right, Key::Right} + typed("11\n") + typed("\n") + typed("8\n"),
       "I7_1",
       {"1", "8", "3", "4"}},
      {"Down leaves the edit a row lower", typed("7") + std::vector<Key>{Key::Down} + typed("6\n"), "I7_1",
       {"7", "6", "3", "4"}},
      {"Up leaves it a row higher", std::vector<Key>{Key::Down} + typed("7") + std::vector<Key>{Key::Up} + typed("6\n"),
       "I7_1",
       {"6", "7", "3", "4"}},
      {"the blank line appends the row typed with its line number",
       std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Down} + typed("5\n"), "I7_0",
       {"10", "20", "30", "40", "50"}},
      {"the blank line's edit left with Esc appends nothing",
       std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Down} + typed("5") + std::vector<Key>{Key::Esc}, "I7_0",
       {"10", "20", "30", "40"}},
      {"a description typed on the blank line", std::vector<Key>{Key::PgDn, Key::PgDn, Key::Right} + typed("Casa\n"),
       "I7_2",
       {"A", "B", "C", "D", "Casa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // The trailing Esc ends the list once any open edit has been closed by the case's own keys.
    run(c.keys + std::vector<Key>{Key::Esc});
    EXPECT_EQ(column(*assets, c.field), c.after);
  }
  // The appended row is the declaration's.
  EXPECT_EQ(column(*assets, "CPF").back(), kCpf);
}

TEST_F(Keys, InsertDeleteAndOrder) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* field;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"Ins asks and inserts after the row", {Key::Ins, Key::ch('S')}, "I7_0", {"10", "21", "31", "41", "11"}},
      {"Ins answered no", {Key::Ins, Key::ch('N')}, "I7_0", {"10", "20", "30", "40"}},
      {"Ins on the blank line does nothing", {Key::PgDn, Key::PgDn, Key::Ins}, "I7_0", {"10", "20", "30", "40"}},
      {"Del asks and deletes", {Key::Down, Key::Del, Key::ch('S')}, "I7_2", {"A", "C", "D"}},
      {"Del answered no", {Key::Down, Key::Del, Key::ch('N')}, "I7_2", {"A", "B", "C", "D"}},
      {"after deleting the last row the cursor is on the one above",
       std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Del, Key::ch('S')} + typed("9\n"), "I7_1", {"1", "2", "9"}},
      {"Alt+O orders by the column and goes back to the first row",
       std::vector<Key>{Key::Down, Key::Down, Key::Down, Key::Right, Key::Right, Key::Right, Key::Right, Key::alt('O'),
                        Key(Key::Home | Key::Ctrl)} +
           typed("9\n"),
       "I7_1",
       {"9", "2", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    run(c.keys + std::vector<Key>{Key::Esc});
    EXPECT_EQ(column(*assets, c.field), c.after);
  }
  // showed looks at every screen since SetUp, so these checks pass if any case showed the prompt.
  EXPECT_TRUE(showed("Insere uma linha após esse Item?"));
  EXPECT_TRUE(showed("Confirma a Exclusão dessa linha?"));
}

TEST_F(Keys, Clipboard) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* field;
    std::vector<std::string> after;
  };
  // Set once for all cases. fresh() does not touch it, and only the Alt+Down case reads it; the
  // trailing newline adds no empty row.
  con.clipboard_set("Sitio\nLote 2\n");
  const std::vector<Case> cases = {
      {"Alt+M and Alt+C copy a cell to another row", {Key::Right, Key::alt('M'), Key::Down, Key::alt('C')}, "I7_2",
       {"A", "A", "C", "D"}},
      {"a number is not pasted into a text", {Key::Right, Key::Right, Key::alt('M'), Key::Left, Key::alt('C')}, "I7_2",
       {"A", "B", "C", "D"}},
      {"Alt+C on the blank line appends the row", {Key::Right, Key::alt('M'), Key::PgDn, Key::PgDn, Key::alt('C')},
       "I7_2",
       {"A", "B", "C", "D", "A"}},
      {"Alt+J appends CLIPTEX to the description after the question",
       {Key::Right, Key::Down, Key::alt('M'), Key::Up, Key::alt('J'), Key::ch('S')}, "I7_2",
       {"A B", "B", "C", "D"}},
      {"Alt+Down makes a row of each line of the system clipboard", {Key(Key::Down | Key::Alt)}, "I7_2",
       {"A", "B", "C", "D", "Sitio", "Lote 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    run(c.keys + std::vector<Key>{Key::Esc});
    EXPECT_EQ(column(*assets, c.field), c.after);
  }
  // Alt+Up gathers lines (a value column gives the value), Alt+End hands them over.
  fresh();
  // CLIPTEX is emptied so the gathered lines start from nothing; fresh() does not reset it.
  ctx.CLIPTEX = Value(std::string());
  run({Key::Right, Key(Key::Up | Key::Alt), Key::Right, Key(Key::Up | Key::Alt), Key(Key::End | Key::Alt), Key::Esc});
  // The description gives "A" and the value column gives 100 in its picture, "      100.00". The
  // lines are joined by a newline with none at the end.
  EXPECT_EQ(con.clipboard_get(), "A\n      100.00");
}

TEST_F(Keys, ACellBeingTypedGoesAlongWithTheKeysThatMoveAway) {
  // A save bound as the declaration binds it sees the item typed (on the blank line, its
  // row appended); a function key ends the list after keeping it; Esc abandons it.
  std::vector<std::string> seen;
  // The lambda captures by reference, so it calls column on whatever assets points to when Alt+W
  // fires, that is, the current case's rows.
  con.set_key(Key::alt('W'), [&] { seen = column(*assets, "I7_1"); }, true);
  struct Case {
    const char* name;
    std::vector<Key> keys;
    Key ended;
    std::vector<std::string> after, seen;
  };
  const std::vector<Case> cases = {
      {"typed, then the save", typed("9") + std::vector<Key>{Key::alt('W'), Key::Esc, Key::Esc}, Key::Esc,
       {"9", "2", "3", "4"}, {"9", "2", "3", "4"}},
      {"typed on the blank line, then the save",
       std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Down} + typed("5") +
           std::vector<Key>{Key::alt('W'), Key::Esc, Key::Esc},
       Key::Esc, {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
      {"typed, then a function key", typed("9") + std::vector<Key>{Key::F6}, Key::F6, {"9", "2", "3", "4"}, {}},
      {"typed, then Esc", typed("9") + std::vector<Key>{Key::Esc, Key::Esc}, Key::Esc, {"1", "2", "3", "4"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Only the save cases fire the handler, so without this a stale column from an earlier case
    // would fail the empty expectation.
    seen.clear();
    EXPECT_EQ(run(c.keys), c.ended);
    EXPECT_EQ(column(*assets, "I7_1"), c.after);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST_F(Keys, AltKeysComeBeforeTheBarAndTheEndingKeys) {
  std::vector<Key> fired;
  // Each handler captures its own k by value and pushes it into the shared fired.
  for (Key k : {Key::alt('O'), Key::alt('M'), Key::alt('C'), Key::alt('R'), Key::alt('L'), Key::alt('J'),
                Key::alt('W')})
    con.set_key(k, [&fired, k] { fired.push_back(k); });
  // Every list Alt key is answered inside the list (Enter, "0" Enter and 'N' close its questions),
  // so none reaches its bound handler; Alt+W is not one of the list's keys.
  run({Key::Down, Key::Down, Key::Down, Key::alt('O'), Key::alt('M'), Key::alt('C'), Key::alt('R'), Key::Enter,
       Key::alt('L'), Key::ch('0'), Key::Enter, Key::alt('J'), Key::ch('N'), Key::alt('W'), Key::Esc});
  // Only the declaration's save key went to its handler.
  EXPECT_EQ(fired, std::vector<Key>{Key::alt('W')});

  struct Ending {
    Key key;
    bool rural;
    Key ended;
  };
  const std::vector<Ending> endings = {
      {Key::Esc, false, Key::Esc},
      {Key::Tab, false, Key::Tab},
      {Key(Key::Tab | Key::Shift), false, Key(Key::Tab | Key::Shift)},
      {Key::F4, false, Key::F4},
      {Key::F11, false, Key::F11},
      {Key::F12, false, Key::Esc},  // no rural annex: nothing
      {Key::F12, true, Key::F12},
      {Key::alt('Z'), false, Key::alt('Z')},
      {Key::alt('X'), false, Key::alt('X')},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(core::key_name(e.key));
    // rural carries over between cases; it is set on each case so F12 is tested both without and
    // with the annex.
    ctx.rural = e.rural;
    // Esc follows each key so the list still ends when the key is ignored, as F12 is without the
    // rural annex; run then returns Esc.
    EXPECT_EQ(run({e.key, Key::Esc}), e.ended);
  }
}

}  // namespace
