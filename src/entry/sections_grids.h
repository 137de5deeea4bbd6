// The declaration's monthly grids as matrix sections, and the entry rows behind the grid
// of screen 2:
//   7   the converter grid (CALC_MENS): a value month by month in reais and dollars;
//   12  the monthly receipts of a capital-gain operation (REC_GANHO);
//   16  the income from individuals of one person (REC_MENSAL), screen 2;
//   37  the rural receipts and expenses by month (REND_RURAL), screen 13;
//   17, 18, 24  the rows of the IMP02 copy that fill the columns of grid 16.
// Each grid is made from the row or variables it shows and goes back into them with the
// pair of functions given with it.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/record.h"
#include "entry/item_editor.h"
#include "entry/matrix_editor.h"

namespace vormel::entry {

// "01-Jan", or with the whole name "01-Janeiro" (CP850).
std::string month_label(int month, bool whole_name = false);
constexpr const char* kGridMoney = "@Ez 9999,999.99";

// --- section 7: the converter grid ---
// CALC_MENS: the month labels (row 13 "Totais"), reais and dollars (or the GPS paid for a
// domestic employee and the employer's part) blank.
Matrix CALC_MENS();
struct ConverterGrid {
  bool domestic_employee = false;  // a code-50 payment: "   GPS  " and " Patronal"
  int last_month = 12;             // MESLIM: the months after it are not typed
  core::Decimal start;             // the value of the field the converter was opened on (Alt+B)
  int first_month = 1;             // where the cursor starts
};
// The other column of a month (1 to 12; 0 every month) computed from the one typed in
// (cell 1 reais, cell 2 dollars; a domestic employee's GPS gives the employer's part),
// truncated to cents, and row 13 the two totals. Only the month typed is converted: the
// others keep the pair they have, so that no month typed in one currency drifts by a
// cent through the other.
void convert_months(Matrix& grid, int from_cell, bool domestic_employee, int month = 0);
MatrixSection converter_grid_section(const ConverterGrid& grid);

// --- section 12: the monthly receipts of a capital-gain operation ---
// REC_GANHO from the operation's row of the IMP07 copy (REC_MESmm, VAL_TRImm, DIA_RECmm,
// IMP_DEVmm, IMP_PAGmm, IMP_LEImm), and back into it (a record of those fields).
Matrix REC_GANHO(const core::Record& gain);
void put_REC_GANHO(const Matrix& grid, core::Record& gain);
// The day of a payment in a month of 2015: 1 to the month's last day (blank is no day).
bool receipt_day_fits(int month, int day);
// The row of a month from what was received: taxable part and tax due; row 13 the sums.
void recompute_receipts(Matrix& grid, int row, const core::Record& gain);
MatrixSection capital_gain_receipts_section(const core::Record& gain);

// --- section 16: the income from individuals of one person (screen 2) ---
// REC_MENSAL from the person's IMP12 row (I2_1mm .. I2_7mm, mm 01 to 13), and back.
Matrix REC_MENSAL(const core::Record& monthly);
void put_REC_MENSAL(const Matrix& grid, core::Record& monthly);
// The titles and notices of the filling modes and of the carnê-leão counted.
std::string filling_mode_title(int mode);     // "1)INDIVIDUAL  " ...
std::string individual_grid_message(const core::Record& vars);  // MRODAPE(12)
// Section 16 for the holder or a dependant. `vars` are the declaration's (CAL_AUTO and
// SO_REC change with Alt+A and Alt+N); `entries(grid_column)` opens the entry rows of a
// column (2 to 6) in the modes 1 and 3; `calls` are the carnê-leão computations.
MatrixSection individual_income_section(core::Record& vars, bool dependant, const CarneLeaoCalls& calls,
                                        std::function<void(int grid_column)> entries);

// --- sections 17, 18, 24: the entry rows behind grid 16 ---
// The rows of the IMP02 copy of one kind for the person on screen 2 (the variables I1_11
// and, for a dependant, CPFDEPEN say who): section 17 (mode 1) and 18 (mode 3) for grid
// columns 2 (individuals), 3 (abroad, 17 only) and 4 (livro-caixa), section 24 for
// columns 5 (social security paid through the booklet) and 6 (carnê-leão paid).
// nullopt for a combination that has no rows (section 18 on column 3).
std::optional<Section> entry_rows_section(int number, int grid_column, const EditContext& context);
// The carnê-leão totals under the grid (row 21 of screen 2's frame): CARNEDEPEN for a
// dependant, else CARNEINSS, PENSAOM and NTOTDEP.
void draw_carne_leao_totals(screen::Ui& ui, const core::Record& vars, bool dependant);

// --- section 37: the rural receipts and expenses by month (screen 13) ---
// REND_RURAL from the variables I3_mmOR and I3_mmOD (the IMP15 row), row 13 the totals,
// and back into them.
Matrix REND_RURAL(const core::Record& vars);
void put_REND_RURAL(const Matrix& grid, core::Record& vars);
// The months (1 to 12) whose expenses exceed the receipts.
std::vector<int> negative_months(const Matrix& grid);
// What the rural grid calls: the cash-book entries of receipts ('C') or expenses ('D')
// (section 38), their sums into the grid (SOMA_RUR), and the computation of screen 13
// (CALCRUR). Those not given do nothing.
struct RuralCalls {
  std::function<void(char kind)> cash_book;
  std::function<void(Matrix& grid)> SOMA_RUR;
  std::function<void(Matrix& grid)> CALCRUR;
};
MatrixSection rural_receipts_section(core::Record& vars, RuralCalls calls);

}  // namespace vormel::entry
