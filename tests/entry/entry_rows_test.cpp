// The entry rows behind the grid of screen 2 (sections 17, 18 and 24): whose rows each
// list shows and what a new row receives, the checks of their columns, the date of 1900,
// and the months of a value behind Enter.
#include "entry/sections_grids.h"

#include "grid_fixture.h"

namespace {

using namespace grid_tests;

constexpr const char* kBia = "52998224725";
constexpr const char* kCaio = "39053344705";

struct EntryRows : Screen {
  storage::WorkArea* income = nullptr;
  void SetUp() override {
    Screen::SetUp();
    income = &copy(2);
    auto row = [&](const char* kind, const char* holder, const char* dependant, const char* name) {
      add(*income, {{"I1_1", Value(std::string(kind))},
                    {"I1_11", Value(std::string(holder))},
                    {"I1_8", Value(std::string(dependant))},
                    {"I1_2", Value(std::string(name))}});
    };
    row("F", "S", "", "JOAO");
    row("F", "N", kBia, "DA BIA");
    row("F", "N", kCaio, "DO CAIO");
    row("E", "S", "", "EXTERIOR");
    row("P", "S", "", "INSS");
    row("J", "S", "", "EMPRESA");
  }
  void person(const char* dependant) {
    vars.set_text("I1_11", *dependant ? "N" : "S");
    vars.set_text("CPFDEPEN", dependant);
  }
  Key run(int section, int column, const std::vector<Key>& k) {
    keys(k);
    return entry::EDITA(ui, db, section, ctx, column);
  }
  // The names of the rows of a kind for a person, in record order.
  std::vector<std::string> names(const char* kind, const char* holder, const char* dependant) {
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= income->record_count(); ++r) {
      income->go_to(r);
      if (income->deleted() || income->text("I1_1") != kind || income->text("I1_11") != holder ||
          core::trim(income->text("I1_8")) != dependant)
        continue;
      out.push_back(core::trim(income->text("I1_2")));
    }
    return out;
  }
};

TEST_F(EntryRows, EachListShowsThePersonsRowsOfItsKindAndNewRowsAreHis) {
  struct Case {
    const char* name;
    int section, column;
    const char* dependant;
    const char* kind;
    const char* shown;  // the first row's name, on the first line of the list
  };
  const std::vector<Case> cases = {
      {"the holder's individuals", 17, 2, "", "F", "JOAO"},
      {"a dependant's individuals", 17, 2, kCaio, "F", "DO CAIO"},
      {"the holder's income abroad", 17, 3, "", "E", "EXTERIOR"},
      {"the holder's livro-caixa (none yet)", 17, 4, "", "L", ""},
      {"dated individuals of a dependant", 18, 2, kBia, "F", "DA BIA"},
      {"the booklet's social security", 24, 5, "", "P", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    person(c.dependant);
    std::optional<entry::Section> s = entry::section_definition(c.section, ctx, c.column);
    ASSERT_TRUE(s);
    const std::string holder = *c.dependant ? "N" : "S";
    const size_t before = names(c.kind, holder.c_str(), c.dependant).size();
    // A new row typed on the blank line, in the list's first column (a name, a date, or a
    // value, which is typed in its months: January's, then the months close).
    const std::string& field = s->columns.front().field;
    const std::string first = field == "I1_2" ? "NOVO\n" : field == "DT_LC" ? "15072015\n" : "\n80\n\x1b";
    const bool text = field == "I1_2";
    backend.screens.clear();
    run(c.section, c.column,
        std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Down, Key(Key::Home | Key::Ctrl)} + typed(first) +
            std::vector<Key>{Key::Esc});
    if (*c.shown) {
      EXPECT_TRUE(showed(c.shown));
    }
    for (const char* other : {"JOAO", "DA BIA", "DO CAIO", "EXTERIOR", "EMPRESA"}) {
      if (std::string(other) != c.shown) {
        EXPECT_FALSE(showed(other)) << other;
      }
    }
    const std::vector<std::string> rows = names(c.kind, holder.c_str(), c.dependant);
    ASSERT_EQ(rows.size(), before + 1);
    if (text) {
      EXPECT_EQ(rows.back(), "NOVO");
    }
  }
  // A dated entry knows whether it is a receipt or an expense.
  person("");
  run(18, 4, std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Down} + typed("15072015\n") + std::vector<Key>{Key::Esc});
  income->go_to(income->record_count());
  EXPECT_EQ(income->text("I1_1"), "L");
  EXPECT_EQ(income->text("TIPOCR"), "D");
  EXPECT_FALSE(entry::section_definition(18, ctx, 3).has_value());  // abroad has no dated entries
}

TEST_F(EntryRows, TheKindIsCheckedAndThePayersNumberOnlyWarned) {
  person("");
  // JOAO's row: a payer's CPF with a wrong digit is kept after its notice; the kind "X"
  // is refused with its three lines, "T" taken.
  run(17, 2, std::vector<Key>{Key::Right} + typed("11144477736\n") + std::vector<Key>{Key::Enter, Key::Right} +
                 typed("X\n") + std::vector<Key>{Key::Enter, Key::Esc} + typed("T\n") + std::vector<Key>{Key::Esc});
  EXPECT_TRUE(showed("está incorreto"));
  EXPECT_TRUE(showed("Preencha com a letra T para Trabalho autonomo"));
  EXPECT_TRUE(showed("Preencha com a letra A se o rendimento for Aluguel"));
  EXPECT_TRUE(showed("Preencha com a letra O se Outros rendimentos"));
  income->go_to(1);
  EXPECT_EQ(core::trim(income->text("I1_3")), "11144477736");
  EXPECT_EQ(income->text("I1_41"), "T");
}

TEST_F(EntryRows, ADateOf1900IsOfferedIn2015) {
  person("");
  income->go_to(1);
  income->try_lock_record();
  income->set("DT_LC", Value(*core::Date::from_ymd(1900, 7, 15)));
  income->unlock();
  run(18, 2, typed("\n") + std::vector<Key>{Key::Enter, Key::Esc});
  income->go_to(1);
  EXPECT_EQ(std::get<core::Date>(income->get("DT_LC")), *core::Date::from_ymd(2015, 7, 15));
}

TEST_F(EntryRows, EnterOnTheValueOpensItsMonths) {
  // Section 17's individuals: Enter on the value (where the list starts) opens the
  // converter grid; March typed becomes the row's months and total.
  person("");
  run(17, 2, std::vector<Key>{Key::Enter, Key::Down, Key::Down} + typed("250\n") + std::vector<Key>{Key::Esc, Key::Esc});
  EXPECT_TRUE(showed("Valores Mensais - Alt B busca valor"));
  income->go_to(1);
  EXPECT_EQ(income->number("I1_403"), Decimal(250));
  EXPECT_EQ(income->number("I1_4"), Decimal(250));
  // Section 24: the same on its only column, and Alt+U does it too; its message line.
  run(24, 5, std::vector<Key>{Key::alt('U')} + typed("80\n") + std::vector<Key>{Key::Esc, Key::Esc});
  EXPECT_EQ(core::cp850::to_utf8(con.status_message()),
            "Digite só o valor do INSS. Os valores da pensão e dependentes vem da tela 4");
  income->go_to(5);
  EXPECT_EQ(income->number("I1_401"), Decimal(80));
  EXPECT_EQ(income->number("I1_4"), Decimal(80));
  // Income abroad the same: its total is its months' (the carnê-leão takes the months).
  run(17, 3, typed("\n90\n") + std::vector<Key>{Key::Esc, Key::Esc});
  income->go_to(4);
  EXPECT_EQ(income->number("I1_4"), Decimal(90));
  EXPECT_EQ(income->number("I1_401"), Decimal(90));
}

TEST_F(EntryRows, AValueKeptByMonthsIsNeverTypedByItself) {
  person("");
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string total, january;  // JOAO's row afterwards
  };
  const std::vector<Case> cases = {
      {"a digit typed: the notice, then the months (where it is typed again)",
       typed("5") + std::vector<Key>{Key::Enter} + typed("500\n") + std::vector<Key>{Key::Esc, Key::Esc}, "500.00",
       "500.00"},
      {"a paste: the notice, nothing changes", std::vector<Key>{Key::alt('C'), Key::Enter, Key::Esc}, "0.00", "0.00"},
      {"the calculator: the notice, nothing changes", std::vector<Key>{Key::alt('S'), Key::Enter, Key::Esc}, "0.00",
       "0.00"},
  };
  ui.calculator = [] { return std::optional<Decimal>(Decimal(1234)); };
  ctx.CLIPTEX = Value(Decimal(777));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.screens.clear();
    income->go_to(1);
    income->try_lock_record();
    income->set("I1_4", Value(Decimal(0)));
    income->set("I1_401", Value(Decimal(0)));
    income->unlock();
    run(17, 2, c.keys);
    EXPECT_TRUE(showed("Esse valor é a soma dos meses e não se digita aqui."));
    income->go_to(1);
    EXPECT_EQ(income->number("I1_4").to_string(), c.total);
    EXPECT_EQ(income->number("I1_401").to_string(), c.january);
  }
  // The blank line: Enter gives the months a row; left without a month it goes again.
  const size_t rows = names("F", "S", "").size();
  run(17, 2, std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Down, Key::Enter, Key::Esc, Key::Esc});
  EXPECT_TRUE(showed("Valores Mensais - Alt B busca valor"));
  EXPECT_EQ(names("F", "S", "").size(), rows);
}

}  // namespace
