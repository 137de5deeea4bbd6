// The parts of a declaration that can be copied into another client's (command 31): which
// tables each takes and which of their rows.
#pragma once
#include <string>
#include <vector>

#include "storage/work_area.h"

namespace vormel::upkeep {

constexpr int kWholeDeclaration = 1, kEstateShares = 8, kFirstRuralPart = 9, kLastPart = 12;

struct PartTable {
  int table = 0;
  // The part needs rows of this table in the origin; this is said when it has none.
  std::string needed;  // CP850; "" when the table may be empty
};

// The tables of a part, in the order they are copied; empty for an unknown part.
std::vector<PartTable> tables_of_part(int part);

// Whether the row (the area on it) belongs to the part: its kind, its operation kind, or
// `activity` (the origin's current rural activity) for the rural parts.
bool row_in_part(int part, int table, storage::WorkArea& row, const std::string& activity);

// Rows the copy replaces even when the destination keeps its rows of the part: those of
// the tables that hold one row per declaration (or per rural activity), and the months of
// the variable income (a second row of one month would be counted twice).
bool replaced_when_kept(int table, storage::WorkArea& row);

// A capital-gain operation's rows (IMP07) and its details (IMP08) carry its number in
// BEM_NRO: a copy added beside the destination's operations takes numbers after theirs.
bool capital_gain_row(int table, storage::WorkArea& row);

// Parts that take the rural annex: the destination says it has one afterwards.
bool rural_part(int part);

}  // namespace vormel::upkeep
