// A grid held in memory (the monthly grids of a declaration: REC_MENSAL, CALC_MENS,
// REC_GANHO, REND_RURAL): rows of text cells, amounts kept as the text they are shown
// with ("1.234,56", blank for zero), read back by CAR_TO_VAL.
#pragma once
#include <string>
#include <vector>

#include "core/decimal.h"

namespace vormel::entry {

// Rows of text cells (CP850).
using Matrix = std::vector<std::vector<std::string>>;

// The amount a cell shows: "." thousands, "," decimals, blank is 0 (CAR_TO_VAL); a cell
// that is not there reads as 0.
core::Decimal cell_amount(const Matrix& grid, int row, int cell);
// An amount into a cell as the picture shows it (blank for zero with "Z").
void put_amount(Matrix& grid, int row, int cell, const core::Decimal& value, const std::string& picture);
// A grid of `rows` rows of `cells` cells, each `width` blanks.
Matrix blank_matrix(int rows, int cells, int width);

}  // namespace vormel::entry
