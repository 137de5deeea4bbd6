// What the value screens (exempt and exclusive income, variable income, the rural result
// and the herd) know without a screen: which lines are typed, the names and places of
// their fields, and the answers their checks give.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "entry/validation.h"

namespace vormel::declaration {

// --- screen 3 ---
constexpr int kExemptLines = 24;     // I3_01 .. I3_24, item 31
constexpr int kExclusiveLines = 10;  // I4_01 .. I4_10, item 32
// The exempt lines typed on the screen; the others come from the income rows or from
// the capital gains, the variable income and the rural activity.
constexpr std::array<int, 5> kTypedExemptLines{2, 4, 21, 22, 23};
std::string exempt_line(int n);     // "I3_07"
std::string exclusive_line(int n);  // "I4_07"

// --- screen 14 ---
// OPT_20 / OPT_20E, the option for 20% of the gross receipts: "S" is taken with the
// warning of what it costs, "N" is taken, anything else is refused.
entry::Verdict twenty_percent_option(std::string_view answer);

// --- screen 15 ---
// The herd's quantities: a species per row (suffixes B, S, C, A, V1 on the rows 5 to 13
// of the frame) and a movement per column (1 initial stock, 2 purchases, 3 births,
// 4 consumption and losses, 5 sales, at the columns 31 to 63).
struct HerdField {
  std::string var;  // "I7_3S"
  int row = 0, col = 0;
};
constexpr std::array<const char*, 5> kHerdSpecies{"B", "S", "C", "A", "V1"};
constexpr int kHerdMovements = 5;
HerdField herd_field(int species, int movement);  // both 1-based

// --- screen 9 ---
// The sheet of variable income asked for: "1" common operations, "2" day trade, "3" the
// investment funds; anything above "3" (or not a sheet) is the common one.
std::string variable_income_sheet(std::string_view day_trade);
// The lines of a sheet: 28 for the common operations and day trade, 6 for the funds,
// with their texts as the sheet shows them (CP850).
const std::vector<std::string>& sheet_lines(std::string_view sheet);
// Whether a cell of a sheet is typed (line and month 1-based); a cell that is not gives
// the notice that says so.
entry::Verdict sheet_cell_typed(std::string_view sheet, int line, int month);
// Where a stored line of a sheet goes when it is loaded (older layouts of the funds put
// their carried losses on the lines 7 to 20 and the tax paid above 20); 0 when it is not
// loaded into that sheet.
int sheet_line_loaded(std::string_view sheet, int stored_line);

}  // namespace vormel::declaration
