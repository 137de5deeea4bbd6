// The value screens' rules that need no screen: the typed lines of screen 3, the option
// for 20% of the rural receipts, the places of the herd's quantities and the cells of the
// variable-income sheets that are typed.
#include "declaration/value_screens.h"

#include <gtest/gtest.h>

#include "core/cp850.h"

namespace {

using namespace vormel::declaration;
using vormel::core::cp850::from_utf8;

// Each line name is the screen's prefix followed by the line number padded to two digits, so 2
// gives "I3_02" and 24 gives "I3_24"; the exclusive lines use "I4_" in the same way.
TEST(ValueScreens, ExemptAndExclusiveLineNames) {
  EXPECT_EQ(exempt_line(2), "I3_02");
  EXPECT_EQ(exempt_line(24), "I3_24");
  EXPECT_EQ(exclusive_line(10), "I4_10");
}

// Only the uppercase letters are accepted, so lowercase "s", an empty answer and a blank are each
// refused with the same single-line notice. "S" is accepted but still carries a two-line warning,
// while "N" is accepted silently.
TEST(ValueScreens, TheTwentyPercentOptionTakesSWithItsWarningAndNAndRefusesTheRest) {
  auto yes = twenty_percent_option("S");
  EXPECT_TRUE(yes.ok);
  EXPECT_EQ(yes.notice, (std::vector<std::string>{from_utf8("A opção pelo limite dos 20% da receita bruta implica"),
                                                  from_utf8("a perda do direito a compensação total do prejuízo!")}));
  auto no = twenty_percent_option("N");
  EXPECT_TRUE(no.ok);
  EXPECT_TRUE(no.notice.empty());
  for (const char* other : {"", " ", "X", "s"}) {
    auto refused = twenty_percent_option(other);
    EXPECT_FALSE(refused.ok) << other;
    ASSERT_EQ(refused.notice.size(), 1u) << other;
    EXPECT_EQ(refused.notice[0], from_utf8("Informe com 'S'(Sim) ou 'N'(Não) se optará pelos 20% da receita bruta."));
  }
}

// The species picks the row and the variable's suffix, and the movement picks the column and the
// digit. Row is 3 + 2·species (1→5, 5→13) and column is 23 + 8·movement (1→31, 3→47, 5→63);
// species 5 takes the two-character suffix "V1".
TEST(ValueScreens, HerdQuantitiesGoBySpeciesRowAndMovementColumn) {
  struct Case {
    int species, movement;
    const char* var;
    int row, col;
  } cases[] = {{1, 1, "I7_1B", 5, 31}, {1, 5, "I7_5B", 5, 63}, {2, 3, "I7_3S", 7, 47},
               {3, 2, "I7_2C", 9, 39}, {4, 4, "I7_4A", 11, 55}, {5, 1, "I7_1V1", 13, 31}};
  for (const Case& c : cases) {
    const HerdField f = herd_field(c.species, c.movement);
    EXPECT_EQ(f.var, c.var);
    EXPECT_EQ(f.row, c.row) << c.var;
    EXPECT_EQ(f.col, c.col) << c.var;
  }
}

TEST(ValueScreens, AnUnknownSheetIsTheCommonOperations) {
  for (auto [asked, sheet] : std::vector<std::pair<const char*, const char*>>{
           {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "1"}, {"9", "1"}, {"", "1"}, {" ", "1"}})
    EXPECT_EQ(variable_income_sheet(asked), sheet) << "'" << asked << "'";
  EXPECT_EQ(sheet_lines("1").size(), 28u);
  EXPECT_EQ(sheet_lines("3").size(), 6u);
  EXPECT_EQ(sheet_lines("2")[13], "14.RESUL.LIQUIDO DO MES");
}

TEST(ValueScreens, TheTypedCellsOfEachSheet) {
  const std::string refused = from_utf8("Não é permitido inserir valor nesse campo.");
  const std::string common_only = from_utf8("Lance o valor do imposto pago na operação comum");
  struct Case {
    const char* sheet;
    int line, month;
    bool typed;
    const std::string* notice;
  } cases[] = {
      {"1", 1, 1, true, nullptr},   {"1", 13, 12, true, nullptr}, {"1", 14, 1, false, &refused},
      {"1", 15, 1, true, nullptr},  {"1", 15, 2, false, &refused}, {"1", 21, 3, false, &refused},
      {"1", 24, 5, true, nullptr},  {"1", 28, 5, true, nullptr},   {"1", 27, 5, false, &refused},
      {"2", 21, 3, true, nullptr},  {"2", 22, 1, true, nullptr},   {"2", 22, 2, false, &refused},
      {"2", 24, 1, false, &common_only}, {"2", 28, 6, false, &common_only},
      {"3", 1, 7, true, nullptr},   {"3", 2, 1, true, nullptr},    {"3", 2, 2, false, &refused},
      {"3", 6, 12, true, nullptr},  {"3", 5, 1, false, &refused},
  };
  for (const Case& c : cases) {
    auto v = sheet_cell_typed(c.sheet, c.line, c.month);
    EXPECT_EQ(v.ok, c.typed) << c.sheet << " " << c.line << "/" << c.month;
    // A null notice pointer means the cell must come back with no notice at all, whether it was
    // typed or not.
    if (c.notice) EXPECT_EQ(v.notice, std::vector<std::string>{*c.notice}) << c.sheet << " " << c.line;
    else EXPECT_TRUE(v.notice.empty());
  }
}

TEST(ValueScreens, StoredLinesLoadIntoTheirSheet) {
  struct Case {
    const char* sheet;
    int stored, loaded;
  } cases[] = {{"1", 1, 1},  {"1", 19, 0}, {"1", 24, 24}, {"1", 28, 28}, {"1", 29, 0}, {"2", 19, 19},
               {"2", 24, 0}, {"2", 28, 0}, {"3", 1, 1},   {"3", 6, 6},   {"3", 7, 2},  {"3", 20, 2},
               {"3", 21, 6}, {"3", 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(sheet_line_loaded(c.sheet, c.stored), c.loaded) << c.sheet << " " << c.stored;
}

}  // namespace
