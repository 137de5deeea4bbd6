// A field being typed and the keys that act away from it (a save, leaving, the bar): the
// field is checked as Enter checks it and kept before they act, or it stays with its
// message and they do nothing. And the bar's own keys with a pad open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/menu.h"
#include "screen/ui.h"
#include "../support/scripted_backend.h"

namespace {

using namespace vormel;
using core::Decimal;
using core::Key;
using core::Value;
using test_support::ScriptedBackend;

struct Field : ::testing::Test {
  ScriptedBackend backend;
  core::Clock clock;
  screen::Console con{backend, clock};
  screen::Ui ui{con};

  // What happened, in order: "check 45", "kept 45", "save sees 45", ...
  std::vector<std::string> events;
  Value stored = Value(Decimal(7));  // what the owner of the field keeps
  Value var = Value(Decimal(7));     // the field's variable

  static std::string text(const Value& v) { return std::to_string(std::get<Decimal>(v).to_int()); }

  // A money field at (5, 10) whose check refuses 13, and whose owner keeps what is kept.
  screen::FieldSpec field() {
    screen::FieldSpec f = screen::FieldSpec::at(5, 10, &var, "@E 999,999.99", 0, 2);
    f.valid = [this](const Value& v) {
      events.push_back("check " + text(v));
      return std::get<Decimal>(v) != Decimal(13);
    };
    f.kept = [this](Value& v) {
      events.push_back("kept " + text(v));
      stored = v;
    };
    return f;
  }
  Key edit(const std::vector<Key>& keys) {
    backend.keys.assign(keys.begin(), keys.end());
    return screen::edit_field(ui, field());
  }
  std::vector<Key> typed(const std::string& s) {
    std::vector<Key> out;
    for (char c : s) out.push_back(Key::ch(static_cast<unsigned char>(c)));
    return out;
  }
};

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Field, AKeyThatSavesOrLeavesTakesTheValueBeingTypedAlong) {
  struct Case {
    const char* name;
    bool keeps_field;           // the hot key is bound as one that saves or leaves
    std::vector<Key> keys;      // Alt+W is the hot key; the edit ends with Esc or Enter
    std::vector<std::string> events;
    Key ended;
    std::string var;            // the field's variable afterwards
  };
  const std::vector<Case> cases = {
      {"typed, then the save: checked and kept before it acts", true, typed("45") + std::vector<Key>{Key::alt('W'), Key::Esc},
       {"check 45", "kept 45", "save sees 45"}, Key::Esc, "45"},
      {"refused: the save does not happen and the field stays", true,
       typed("13") + std::vector<Key>{Key::alt('W'), Key::Esc}, {"check 13"}, Key::Esc, "7"},
      {"nothing typed: the save acts at once, nothing to check", true, std::vector<Key>{Key::alt('W'), Key::Esc},
       {"save sees 7"}, Key::Esc, "7"},
      {"Enter after the save, nothing typed since: no second check", true,
       typed("45") + std::vector<Key>{Key::alt('W'), Key::Enter}, {"check 45", "kept 45", "save sees 45"}, Key::Enter,
       "45"},
      {"typed on after the save: checked again on Enter", true,
       typed("45") + std::vector<Key>{Key::alt('W')} + typed("6") + std::vector<Key>{Key::Enter},
       {"check 45", "kept 45", "save sees 45", "check 456"}, Key::Enter, "456"},
      {"a key that keeps nothing (the calculator's kind) acts inside the edit", false,
       typed("45") + std::vector<Key>{Key::alt('W'), Key::Enter}, {"save sees 7", "check 45"}, Key::Enter, "45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    stored = var = Value(Decimal(7));
    con.set_key(Key::alt('W'), [this] { events.push_back("save sees " + text(stored)); }, c.keeps_field);
    EXPECT_EQ(edit(c.keys), c.ended);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(text(var), c.var);
  }
}

TEST_F(Field, ARefusedValueKeepsItsMessageAndTheFieldShowsWhatIsKept) {
  // A date typed as no day is (31/02/2015) is refused with its word when the save comes.
  Value date = Value(core::Date());
  bool saved = false;
  con.set_key(Key::alt('W'), [&] { saved = true; }, true);
  backend.keys.assign({Key::ch('3'), Key::ch('1'), Key::ch('0'), Key::ch('2'), Key::ch('2'), Key::ch('0'),
                       Key::ch('1'), Key::ch('5'), Key::alt('W'), Key::Esc});
  EXPECT_EQ(screen::edit_field(ui, screen::FieldSpec::at(3, 3, &date, "@D", 0)), Key(Key::Esc));
  EXPECT_FALSE(saved);
  EXPECT_TRUE(backend.showed("Data inválida"));
  EXPECT_EQ(backend.bells, 1);

  // Leaving after a save shows the value kept, not the one before: what is shown is stored.
  con.set_key(Key::alt('T'), [this] { con.push_key(Key(Key::Esc)); }, true);
  EXPECT_EQ(edit(typed("45") + std::vector<Key>{Key::alt('T')}), Key(Key::Esc));
  EXPECT_EQ(text(stored), "45");
  EXPECT_NE(backend.screens.back().find("45,00"), std::string::npos);
}

struct Bar : Field {
  std::vector<std::string> picked;
  void SetUp() override {
    screen::Menu& m = con.menu();
    m.sub_menu("p.&Jur");
    m.item("&Titular", [this] { picked.push_back("titular"); });
    m.end_menu();
    m.sub_menu("s&Ai");
    m.item("Sai", [this] { picked.push_back("sai"); });
    m.end_menu();
  }
};

TEST_F(Bar, ABarWhosePicksMoveAwayTakesTheFieldAlongBeforeItOpens) {
  con.menu().keeps_field = true;
  // Alt+J with 45 typed: kept, then the pad opens and its item is picked.
  EXPECT_EQ(edit(typed("45") + std::vector<Key>{Key::alt('J'), Key::Enter, Key::Esc}), Key(Key::Esc));
  EXPECT_EQ(events, (std::vector<std::string>{"check 45", "kept 45"}));
  EXPECT_EQ(picked, std::vector<std::string>{"titular"});
  // A refused value: the bar does not open (the Enter is the field's, refused again).
  events.clear();
  picked.clear();
  EXPECT_EQ(edit(typed("13") + std::vector<Key>{Key::alt('J'), Key::Enter, Key::Esc}), Key(Key::Esc));
  EXPECT_EQ(events, (std::vector<std::string>{"check 13", "check 13"}));
  EXPECT_TRUE(picked.empty());
  // A bar of the program's own commands opens over the field as it always did.
  events.clear();
  con.menu().keeps_field = false;
  EXPECT_EQ(edit(typed("45") + std::vector<Key>{Key::alt('J'), Key::Enter, Key::Esc}), Key(Key::Esc));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(picked, std::vector<std::string>{"titular"});
}

TEST_F(Bar, WithAPadOpenTheFunctionKeysAndHotKeysShutItAndAct) {
  // Inside a declaration Alt+F10 opens the bar; F10 is a screen's.
  con.bar_key = Key(Key::F10 | Key::Alt);
  int saves = 0;
  con.set_key(Key::alt('W'), [&] { ++saves; }, true);
  struct Case {
    Key key;
    Key read;  // what the wait after the bar gets
  };
  for (const Case& c : {Case{Key::F1, Key::F1}, Case{Key::F5, Key::F5}, Case{Key::F10, Key::F10},
                        Case{Key(Key::F1 | Key::Alt), Key(Key::F1 | Key::Alt)}, Case{Key::F12, Key::F12}}) {
    SCOPED_TRACE(core::key_name(c.key));
    backend.keys.assign({c.key, Key::ch('x')});
    con.run_menu(0);
    EXPECT_EQ(con.read_key(), c.read);
  }
  EXPECT_TRUE(picked.empty());
  // A hot key shuts the bar and acts; the bar's own key shuts it and is gone.
  backend.keys.assign({Key::alt('W'), Key::ch('x')});
  con.run_menu(0);
  EXPECT_EQ(con.read_key(), Key::ch('x'));
  EXPECT_EQ(saves, 1);
  backend.keys.assign({Key(Key::F10 | Key::Alt), Key::ch('x')});
  con.run_menu(0);
  EXPECT_EQ(con.read_key(), Key::ch('x'));
  // A pad's own letter still moves to that pad (s&Ai) and picks there.
  backend.keys.assign({Key::alt('A'), Key::Enter});
  con.run_menu(0);
  EXPECT_EQ(picked, std::vector<std::string>{"sai"});
}

}  // namespace
