// The grids of the declaration: the converter grid (section 7) and the monthly detail of
// a row's value, the monthly receipts of a capital gain (12), the income from
// individuals of screen 2 (16) and the rural receipts and expenses (37).
#include "entry/sections_grids.h"

#include "entry/monthly_detail.h"
#include "grid_fixture.h"

namespace {

using namespace grid_tests;
using entry::Matrix;

// Grid cells hold padded, formatted text, so trimming lets the checks compare bare strings such as
// "375,61". In the grids these tests read, rows 0 to 11 are the months and row 12 is the totals
// row.
std::string cell(const Matrix& grid, int row, int c) { return core::trim(grid[size_t(row)][size_t(c)]); }

// Builds an amount from whole units at two decimal places, so cents(3333) is 33,33 and
// cents(120050) is 1.200,50.
Decimal cents(int64_t units) { return Decimal::from_units(units, 2); }

// --- section 7 ---

TEST(ConverterGrid, EachMonthConvertedByItsRateTruncatedAndTotalled) {
  // Each case types one amount into one month, in the column named by from, and expects the
  // converted text in the other column. The tests show conversion truncates. 1000 / 2,6623 =
  // 375,6150… gives 375,61, and 33,33 × 3,9048 = 130,1469… gives 130,14, where rounding would give
  // 375,62 and 130,15.
  struct Case {
    const char* name;
    int month;
    int from;  // 1 reais, 2 dollars
    // With employee set, the other column holds the employer's part of a GPS. That part is 60% of
    // the amount, truncated: 333,33 × 0,6 = 199,998 gives 199,99.
    bool employee;
    Decimal typed;
    // The text the other column must show, in the grid's comma-decimal format.
    const char* other;
  };
  const std::vector<Case> cases = {
      {"1000 reais in January (2,6623)", 1, 1, false, Decimal(1000), "375,61"},
      {"100 reais in March (3,2080)", 3, 1, false, Decimal(100), "31,17"},
      {"100 dollars in February (2,8782)", 2, 2, false, Decimal(100), "287,82"},
      {"33,33 dollars in December (3,9048)", 12, 2, false, cents(3333), "130,14"},
      {"a GPS of 1000 has an employer's part of 600", 5, 1, true, Decimal(1000), "600,00"},
      {"a GPS of 333,33: 199,99", 5, 1, true, cents(33333), "199,99"},
  };
  // A fresh grid for each case keeps the totals row holding that case's single month and nothing
  // from earlier cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix grid = entry::CALC_MENS();
    // Months are stored from row 0, so month 1 goes to row 0 and month 12 to row 11.
    entry::put_amount(grid, c.month - 1, c.from, c.typed, entry::kGridMoney);
    entry::convert_months(grid, c.from, c.employee);
    // The column opposite the typed one: typing in column 1 is checked in column 2, and typing in
    // column 2 is checked in column 1.
    EXPECT_EQ(cell(grid, c.month - 1, c.from == 1 ? 2 : 1), c.other);
    EXPECT_EQ(cell(grid, 12, c.from == 1 ? 2 : 1), c.other);  // the only month: the total
    // The typed column's total must equal the typed amount itself, formatted with the same picture
    // the amount was stored with.
    EXPECT_EQ(cell(grid, 12, c.from), core::trim(core::TRANSFORM(Value(c.typed), entry::kGridMoney)));
  }
  // Column 0 holds the month labels in the grid's CP850 text, so the UTF-8 literal is converted
  // before comparing.
  EXPECT_EQ(entry::CALC_MENS()[2][0], core::cp850::from_utf8("03-Mar"));
  EXPECT_EQ(entry::CALC_MENS()[12][0], "Totais");
}

// The grid is a member, so it outlives each run and the test can inspect what the browse left in
// it.
struct ConverterKeys : Screen {
  Matrix grid = entry::CALC_MENS();
  // Queues the keys first, because the browse reads its whole input from that queue until a key
  // ends it.
  Key run(entry::ConverterGrid g, const std::vector<Key>& k) {
    keys(k);
    // The section's behaviour (which columns take typing, the month limit, the Alt+B value) comes
    // from the ConverterGrid settings.
    entry::MatrixSection s = entry::converter_grid_section(g);
    return entry::MBROWSE(ui, grid, s, ctx);
  }
};

TEST_F(ConverterKeys, TypedInEitherColumnTheOtherFollowsAndAltBTakesTheValue) {
  entry::ConverterGrid g;
  // This is the value Alt+B places in the current cell: March receives 500,00.
  g.start = cents(50000);
  // January's reais, February's dollars, March from Alt+B.
  // (after February's dollars the cursor wraps to March's reais)
  run(g, typed("1000\n") + std::vector<Key>{Key::Down} + typed("100\n") + std::vector<Key>{Key::alt('B'), Key::Esc});
  EXPECT_TRUE(showed("Valores Mensais - Alt B busca valor"));
  EXPECT_TRUE(showed("  REAL  "));
  EXPECT_EQ(cell(grid, 0, 1), "1.000,00");  // typing another month never moves this one
  EXPECT_EQ(cell(grid, 0, 2), "375,61");
  // February's 100 dollars were typed in column 2; the reais column follows at 100 × 2,8782 =
  // 287,82.
  EXPECT_EQ(cell(grid, 1, 1), "287,82");
  EXPECT_EQ(cell(grid, 2, 1), "500,00");
  EXPECT_EQ(cell(grid, 2, 2), "155,86");  // 500 / 3,2080
  // The reais total is 1.000,00 + 287,82 + 500,00 = 1.787,82.
  EXPECT_EQ(cell(grid, 12, 1), "1.787,82");
  // The dollars total is 375,61 + 100,00 + 155,86 = 631,47.
  EXPECT_EQ(cell(grid, 12, 2), "631,47");
}

// In the domestic-employee layout, column 2 is derived from column 1 and refuses typing with a
// notice. The month limit also stops any entry after it.
TEST_F(ConverterKeys, ADomesticEmployeesPartIsNotTypedAndMonthsAfterTheLimitAreNot) {
  entry::ConverterGrid g;
  g.domestic_employee = true;
  // A limit of 2 means only January and February accept amounts.
  g.last_month = 2;
  // Key trace: Right tries column 2 and the notice appears. Enter closes it and Esc leaves the
  // field. Left returns to column 1, where 1000 goes into January. Left, Down and Down reach
  // March, where typing 9 must leave nothing behind.
  run(g, std::vector<Key>{Key::Right} + typed("100\n") + std::vector<Key>{Key::Enter, Key::Esc, Key::Left} + typed("1000\n") +
             std::vector<Key>{Key::Left, Key::Down, Key::Down} + typed("9\n") + std::vector<Key>{Key::Esc});
  EXPECT_TRUE(showed("Digite o valor na outra coluna GPS"));
  EXPECT_TRUE(showed(" Patronal"));
  EXPECT_EQ(cell(grid, 0, 1), "1.000,00");
  EXPECT_EQ(cell(grid, 0, 2), "600,00");
  EXPECT_EQ(cell(grid, 2, 1), "");  // March is past the limit
}

// The limit is 12 unless the estate is final. A final judicial one ends in its partition's month;
// a final non-judicial one ends in its deed's month, even when a partition date is set. A final
// one with no date, or with a date outside 2015, keeps 12.
TEST(MonthLimit, AFinalEspolioEndsInTheMonthOfItsPartitionOrDeed) {
  struct Case {
    const char* final_estate;
    const char* judicial;
    const char* partition;
    const char* deed;
    int last;
  };
  for (const Case& c : {Case{"N", "S", "15/06/2015", "", 12}, Case{"S", "S", "15/06/2015", "", 6},
                        Case{"S", "N", "15/06/2015", "10/03/2015", 3}, Case{"S", "S", "", "", 12},
                        Case{"S", "S", "20/01/2016", "", 12}}) {
    core::Record v;
    v.set_text("DECFINAL", c.final_estate);
    v.set_text("DECJUDI", c.judicial);
    // Dates are stored only when the case gives them, so the no-date cases test a record without
    // those fields at all.
    if (*c.partition) v.set("DATAPARTI", *core::CTOD(c.partition));
    if (*c.deed) v.set("DATALAVRA", *core::CTOD(c.deed));
    EXPECT_EQ(entry::MESLIM(v), c.last) << c.final_estate << c.judicial << c.partition << c.deed;
  }
}

// --- the monthly detail of a row ---

struct Detail : Screen {
  std::string mm(int m) { return core::pad_left(std::to_string(m), 2, '0'); }
};

TEST_F(Detail, AnIncomeRowsMonthsAndTotalAreWrittenOnlyWhenChanged) {
  // The row carries both the total I1_4 and January's I1_401, both 900, so the untouched run can
  // show the total is not recomputed or rewritten.
  storage::WorkArea& income = copy(2);
  add(income, {{"I1_1", Value(std::string("J"))}, {"I1_4", Value(Decimal(900))}, {"I1_401", Value(Decimal(900))}});
  // Untouched: the row stays as it was, its total too.
  keys({Key::Esc});
  // Pressing Esc alone changes nothing: changed stays false and ended reports the key that closed
  // the detail.
  entry::MonthlyDetail d = entry::monthly_detail(ui, db, 22, entry::MonthlyFields::income("I1_4"), ctx);
  EXPECT_FALSE(d.changed);
  EXPECT_EQ(d.ended, Key(Key::Esc));
  EXPECT_EQ(column(income, "I1_4"), std::vector<std::string>{"900.00"});
  // February and March typed: the three months and their sum.
  income.go_to(1);
  // Key trace: Down to February, type 100,5 (comma decimal), Left back to the amount column, Down
  // to March, type 200, then Tab closes. The new total is 900 + 100,50 + 200 = 1.200,50.
  keys(std::vector<Key>{Key::Down} + typed("100,5\n") + std::vector<Key>{Key::Left, Key::Down} + typed("200\n") +
       std::vector<Key>{Key::Tab});
  d = entry::monthly_detail(ui, db, 22, entry::MonthlyFields::income("I1_4"), ctx);
  EXPECT_TRUE(d.changed);
  EXPECT_EQ(d.ended, Key(Key::Tab));
  EXPECT_EQ(column(income, "I1_401"), std::vector<std::string>{"900.00"});
  EXPECT_EQ(column(income, "I1_402"), std::vector<std::string>{"100.50"});
  EXPECT_EQ(column(income, "I1_403"), std::vector<std::string>{"200.00"});
  EXPECT_EQ(column(income, "I1_4"), std::vector<std::string>{"1200.50"});
  // The returned total matches the stored one: 120050 cents is 1.200,50.
  EXPECT_EQ(d.total, cents(120050));
  // Every month cleared: the total goes with them, to nothing.
  keys(typed("0\n") + std::vector<Key>{Key::Left, Key::Down} + typed("0\n") +
       std::vector<Key>{Key::Left, Key::Down} + typed("0\n") + std::vector<Key>{Key::Esc});
  d = entry::monthly_detail(ui, db, 22, entry::MonthlyFields::income("I1_4"), ctx);
  EXPECT_TRUE(d.changed);
  EXPECT_EQ(column(income, "I1_4"), std::vector<std::string>{"0.00"});
}

TEST_F(Detail, AFinalEspolioStopsAtThePartitionsMonth) {
  // A final judicial estate with a June partition sets a limit of month 6, which the detail
  // announces before taking any keys.
  vars.set_text("DECFINAL", "S");
  vars.set_text("DECJUDI", "S");
  vars.set("DATAPARTI", *core::CTOD("15/06/2015"));
  storage::WorkArea& income = copy(2);
  // August holds a stored 70 with a total of 70. That amount lies past the limit and must be
  // dropped.
  add(income, {{"I1_1", Value(std::string("F"))}, {"I1_408", Value(Decimal(70))}, {"I1_4", Value(Decimal(70))}});
  // June typed; July refuses to be typed; August's stored value goes with the limit.
  // (Enter closes the notice of the limit)
  keys(std::vector<Key>{Key::Enter} + std::vector<Key>(5, Key(Key::Down)) + typed("10\n") +
       std::vector<Key>{Key::Left, Key::Down} + typed("20\n") + std::vector<Key>{Key::Esc});
  entry::monthly_detail(ui, db, 22, entry::MonthlyFields::income("I1_4"), ctx);
  EXPECT_TRUE(showed("Em declaração Final o limite de recebimento"));
  EXPECT_TRUE(showed("ou pagamentos é o mês 6"));
  EXPECT_EQ(column(income, "I1_406"), std::vector<std::string>{"10.00"});
  EXPECT_EQ(column(income, "I1_407"), std::vector<std::string>{"0.00"});
  EXPECT_EQ(column(income, "I1_408"), std::vector<std::string>{"0.00"});
  EXPECT_EQ(column(income, "I1_4"), std::vector<std::string>{"10.00"});
}

TEST_F(Detail, PaymentsTakeTheirMonthsTotalAndDeductiblePart) {
  struct Case {
    int code;
    const char* typed;    // January
    const char* months;   // I6_401
    const char* total;    // I6_4
    const char* part;     // I6_5
  };
  // Code 50: the GPS paid is kept by month, the total is the employer's part, deductible
  // up to 1.182,20. Education (code 1): the part over 3.561,50 is not deductible.
  for (const Case& c : {Case{50, "3000", "3000.00", "1800.00", "617.80"}, Case{1, "4000", "4000.00", "4000.00", "438.50"},
                        Case{10, "250", "250.00", "250.00", "0.00"}}) {
    SCOPED_TRACE(c.code);
    storage::WorkArea& payments = copy(6);
    add(payments, {{"I6_3", Value(Decimal(c.code))}});
    // The flag is set before each case and must be cleared by editing the detail.
    vars.set("JA_CALC", true);
    keys(typed(std::string(c.typed) + "\n") + std::vector<Key>{Key::Esc});
    entry::monthly_detail(ui, db, 26, entry::MonthlyFields::payment_row(), ctx);
    EXPECT_EQ(column(payments, "I6_401"), std::vector<std::string>{c.months});
    EXPECT_EQ(column(payments, "I6_4"), std::vector<std::string>{c.total});
    EXPECT_EQ(column(payments, "I6_5"), std::vector<std::string>{c.part});
    EXPECT_FALSE(vars.logical("JA_CALC"));
  }
  EXPECT_TRUE(showed("   GPS  "));
}

TEST_F(Detail, TheEmptyGridGivesItsPositiveTotal) {
  // Alt+B fills January with the starting 40 and 10 is typed in February, so the returned total is
  // 50. A second run closed with Esc alone returns no value.
  keys(std::vector<Key>{Key::alt('B'), Key::Down} + typed("10\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(entry::monthly_converter(ui, ctx, Decimal(40), 11), std::optional<Decimal>(Decimal(50)));
  keys({Key::Esc});
  EXPECT_EQ(entry::monthly_converter(ui, ctx, Decimal(40), 1), std::nullopt);
}

// --- section 12 ---

TEST(CapitalGainReceipts, TheDayMustBeOneOfItsMonthIn2015) {
  struct Case {
    int month, day;
    bool fits;
  };
  // 2015 is not a leap year, so 29 February is refused. Day 0 is accepted and stands for no day;
  // 31 is refused in 30-day months, and 32 is refused everywhere.
  for (const Case& c : {Case{2, 28, true}, Case{2, 29, false}, Case{2, 30, false}, Case{4, 30, true},
                        Case{4, 31, false}, Case{8, 31, true}, Case{1, 31, true}, Case{11, 31, false},
                        Case{6, 0, true}, Case{6, 32, false}})
    EXPECT_EQ(entry::receipt_day_fits(c.month, c.day), c.fits) << c.month << "/" << c.day;
}

TEST(CapitalGainReceipts, ARowIsRecomputedFromWhatWasReceived) {
  struct Case {
    const char* name;
    int kind, participation;
    const char* small;
    Decimal percent;
    const char* taxable;
    const char* tax;
  };
  // Column 0 is taxable and column 1 is tax. A property is taxed at 15%. Fund shares with
  // participation 3 are taxed at 20%. 33,333333% of 1000 is 333,33, and 333,33 × 15% = 49,9995
  // becomes 49,99. A small-value operation leaves both cells empty.
  const std::vector<Case> cases = {
      {"a property, all taxable", 1, 0, "N", Decimal(100), "1.000,00", "150,00"},
      {"33,333333% of 1000", 1, 0, "N", Decimal::from_units(33333333, 6), "333,33", "49,99"},
      {"real-estate fund shares: 20%", 3, 3, "N", Decimal(100), "1.000,00", "200,00"},
      {"small value: nothing", 1, 0, "S", Decimal(100), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Record gain;
    gain.set_number("TIPO_BEM", c.kind);
    gain.set_number("TIPOPART", c.participation);
    gain.set_text("PEQ_VALOR", c.small);
    gain.set_number("PER_TRI", c.percent);
    // Only March has receipts, so row 2 and the totals row 12 carry the same figures.
    gain.set_number("REC_MES03", Decimal(1000));
    Matrix grid = entry::REC_GANHO(gain);
    entry::recompute_receipts(grid, 2, gain);
    EXPECT_EQ(cell(grid, 2, 0), c.taxable);
    EXPECT_EQ(cell(grid, 2, 1), c.tax);
    EXPECT_EQ(cell(grid, 12, 0), c.taxable);
    // The received column's total stays 1.000,00 in every case, including small value, so
    // recomputing touches only the derived columns.
    EXPECT_EQ(cell(grid, 12, 4), "1.000,00");
  }
}

// Kind 3 with participation 1 is taxed at 15%, unlike participation 3 in the previous test:
// 2.000,00 gives 300,00.
TEST_F(Screen, CapitalGainReceiptsRefuseAWrongDayAndKeepTheRest) {
  core::Record gain;
  gain.set_number("TIPO_BEM", 3);
  gain.set_number("TIPOPART", 1);
  gain.set_number("PER_TRI", Decimal(100));
  Matrix grid = entry::REC_GANHO(gain);
  entry::MatrixSection s = entry::capital_gain_receipts_section(gain);
  // February: day 30 refused (Esc leaves it), 28 taken; the receipt recomputes the row;
  // the tax of Lei 11.033 left as it is, the tax paid typed.
  keys(std::vector<Key>{Key::Down} + typed("30\n") + std::vector<Key>{Key::Enter, Key::Esc} + typed("28\n2000\n\n\n45\n") +
       std::vector<Key>{Key::Esc});
  entry::MBROWSE(ui, grid, s, ctx);
  EXPECT_TRUE(showed("Atenção. Dia errado para pagamento"));
  EXPECT_TRUE(showed("I.Lei 11.033"));
  EXPECT_EQ(cell(grid, 1, 3), "28");
  EXPECT_EQ(cell(grid, 1, 4), "2.000,00");
  EXPECT_EQ(cell(grid, 1, 0), "2.000,00");
  EXPECT_EQ(cell(grid, 1, 1), "300,00");
  EXPECT_EQ(cell(grid, 1, 6), "45,00");
  EXPECT_EQ(cell(grid, 12, 6), "45,00");
  EXPECT_EQ(grid[1][2], core::cp850::from_utf8("02-Fevereiro"));
  // Into the operation's row and back.
  core::Record row;
  // The grid writes into the record's fields by month suffix (02 for February). Rebuilding from
  // that record must give back an identical grid.
  entry::put_REC_GANHO(grid, row);
  EXPECT_EQ(row.number("DIA_REC02"), Decimal(28));
  EXPECT_EQ(row.number("REC_MES02"), Decimal(2000));
  EXPECT_EQ(row.number("IMP_DEV02"), Decimal(300));
  EXPECT_EQ(entry::REC_GANHO(row), grid);
}

// --- section 16 ---

std::string individual_message(const std::string& word) {
  // Builds the expected status line in CP850. The word names the carnê-leão column that Alt+N
  // would switch to.
  return core::cp850::from_utf8(
      "Alt A=Muda o modo de preenchimento  Enter=Preenche mensal Alt N=Muda o pagamento para " + word);
}

struct Individuals : Screen {
  Matrix grid;
  std::vector<int> opened;
  std::vector<int> due_months;
  entry::CarneLeaoCalls calls;
  // Starts in mode 2 with the paid column counted. December's I2_112 of 5 is in the grid before
  // any typing, so totals include it.
  void SetUp() override {
    Screen::SetUp();
    vars.set_number("CAL_AUTO", 2);
    vars.set("SO_REC", true);
    core::Record row;
    row.set_number("I2_112", Decimal(5));
    grid = entry::REC_MENSAL(row);
    // Records only the month each recomputation is asked for, so a test can check which months
    // were recomputed.
    calls.VE_LEAO = [this](Matrix&, int month, int, core::Record&) { due_months.push_back(month); };
  }
  Key run(bool dependant, const std::vector<Key>& k) {
    keys(k);
    // The last argument records each column whose entries are opened, in place of opening them.
    entry::MatrixSection s = entry::individual_income_section(vars, dependant, calls, [this](int c) { opened.push_back(c); });
    return entry::MBROWSE(ui, grid, s, ctx);
  }
};

TEST_F(Individuals, TypedModesTakeTheFirstFiveAmountsAndRecomputeTheMonth) {
  // Mode 2: January's income, March's paid carnê-leão; the due column is not typed.
  run(false, typed("1000\n") + std::vector<Key>{Key::Down, Key::Down, Key::End, Key::Left} + typed("50\n") +
                 std::vector<Key>{Key::Up, Key::End} + typed("9\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(cell(grid, 0, 1), "1.000,00");
  EXPECT_EQ(cell(grid, 2, 5), "50,00");
  EXPECT_EQ(cell(grid, 2, 6), "");
  EXPECT_EQ(cell(grid, 12, 1), "1.005,00");  // with December's 5
  EXPECT_EQ(cell(grid, 12, 5), "50,00");
  // Only the two months typed into were recomputed: January and March.
  EXPECT_EQ(due_months, (std::vector<int>{1, 3}));
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(showed("LEAO PAGO *"));
  EXPECT_EQ(con.status_message(),
            core::cp850::from_utf8("Alt U=valor mensal TAB=Prox.página Alt N=Muda o pagamento para LEÃO DEVIDO"));
  // Into the person's row and back.
  core::Record row;
  entry::put_REC_MENSAL(grid, row);
  EXPECT_EQ(row.number("I2_101"), Decimal(1000));
  EXPECT_EQ(row.number("I2_503"), Decimal(50));
  // I2_113 holds the income total, 1.000,00 plus December's 5,00.
  EXPECT_EQ(row.number("I2_113"), Decimal(1005));
  EXPECT_EQ(entry::REC_MENSAL(row), grid);
}

TEST_F(Individuals, InTheModesOfEntriesAMonthOpensTheRowsOfItsColumn) {
  vars.set_number("CAL_AUTO", 3);
  // Enter on the first five amounts opens their entries; a character opens nothing and
  // types nothing; the due column is neither.
  // Nor does the calculator's result go into them.
  ui.calculator = [] { return std::optional<Decimal>(Decimal(5)); };
  run(true, std::vector<Key>{Key::Enter, Key::Right, Key::Enter, Key::Right, Key::Right, Key::Enter, Key::Right,
                             Key::Enter, Key::ch('7'), Key::alt('S'), Key::Right, Key::Enter, Key::Esc});
  EXPECT_EQ(opened, (std::vector<int>{2, 3, 5, 6}));
  EXPECT_EQ(cell(grid, 0, 5), "");
  EXPECT_TRUE(showed("Previdência"));
  EXPECT_EQ(con.status_message(), individual_message("LEÃO DEVIDO"));
}

TEST_F(Individuals, AltACyclesTheFillingModesAndAltNTheCarneLeaoCounted) {
  vars.set_number("CAL_AUTO", 3);
  // (Enter closes each notice)
  run(false, {Key::alt('A'), Key::Enter, Key::alt('A'), Key::Enter, Key::alt('N'), Key::Enter, Key::Esc});
  EXPECT_EQ(vars.integer("CAL_AUTO"), 1);
  EXPECT_FALSE(vars.logical("SO_REC"));
  EXPECT_TRUE(showed("Essa opção faz a conta ao inverso. Informado o valor do imposto"));
  EXPECT_TRUE(showed("4)CALC.INVERSO"));
  EXPECT_TRUE(showed("houver mais de uma pessoa física como pagadora."));
  EXPECT_TRUE(showed("1)INDIVIDUAL"));
  EXPECT_TRUE(showed("para a tela 7 será  a SOMA DOS MAIORES VALORES encontrados"));
  // Screen row 6 holds the column headers. The asterisk moves from the paid header to the due
  // header when Alt+N is pressed.
  EXPECT_EQ(con.grid().row_text(6).substr(56, 11), "Leao pago  ");
  EXPECT_EQ(con.grid().row_text(6).substr(68, 11), "L. DEVIDO *");
  EXPECT_EQ(con.status_message(), individual_message("LEÃO PAGO  "));
  // Mode 2's notice names the monthly deductions per dependant.
  vars.set_number("CAL_AUTO", 1);
  // From mode 1, Alt+A moves to mode 2, whose notice quotes the per-dependant deductions.
  run(false, {Key::alt('A'), Key::Enter, Key::Esc});
  EXPECT_TRUE(showed("usando por dependente CR$179.71 nos meses 1 a 3 e CR$189.59 nos demais meses"));
  EXPECT_TRUE(showed("2)SO OS TOTAIS"));
}

// --- section 37 ---

struct Rural : Screen {
  Matrix grid;
  std::vector<char> books;
  int sums = 0, computed = 0;
  Key run(const std::vector<Key>& k) {
    keys(k);
    entry::RuralCalls calls;
    calls.cash_book = [this](char kind) { books.push_back(kind); };
    // The stub counts calls and writes 10 into January's receipts, so a test can tell when summing
    // ran.
    calls.SOMA_RUR = [this](Matrix& g) {
      ++sums;
      entry::put_amount(g, 0, 0, Decimal(10), "@Ez 999,999,999.99");
    };
    calls.CALCRUR = [this](Matrix&) { ++computed; };
    entry::MatrixSection s = entry::rural_receipts_section(vars, calls);
    return entry::MBROWSE(ui, grid, s, ctx);
  }
};

TEST_F(Rural, TotalsAreTypedAndTheMonthsWithMoreExpensesMarked) {
  vars.set_number("I3_03OR", Decimal(100));
  vars.set_number("I3_03OD", Decimal(300));
  grid = entry::REND_RURAL(vars);
  // December's expenses typed above its receipts: marked as well as March.
  run(std::vector<Key>{Key(Key::PgDn | Key::Ctrl), Key::Up, Key::Right} + typed("50\n") + std::vector<Key>{Key::Esc});
  // March is marked by its stored 300 of expenses against 100 of receipts. December is marked by
  // its 50 of expenses against no receipts.
  EXPECT_EQ(entry::negative_months(grid), (std::vector<int>{3, 12}));
  // Month m is drawn on screen row 4 + m, with the marker at column 30.
  EXPECT_EQ(row_text(5 + 2)[30], '*');
  EXPECT_EQ(row_text(5 + 11)[30], '*');
  EXPECT_EQ(row_text(5)[30], ' ');
  EXPECT_TRUE(showed("* indica despesa maior que receita"));
  EXPECT_EQ(computed, 1);
  // The expenses total is 300 + 50 = 350.
  EXPECT_EQ(cell(grid, 12, 1), "350,00");
  entry::put_REND_RURAL(grid, vars);
  EXPECT_EQ(vars.number("I3_12OD"), Decimal(50));
  EXPECT_EQ(con.status_message(),
            core::cp850::from_utf8("<Esc> Tela inicial Alt A muda p/Livro Caixa <TAB/SHIFT+TAB>Avança ou Volta Pag "));
}

TEST_F(Rural, InTheCashBookModeAMonthOpensItsEntriesAndAltASwitches) {
  grid = entry::REND_RURAL(vars);
  // A false SO_TOTAL selects the cash-book mode, where Enter on a month opens a book instead of
  // typing.
  vars.set("SO_TOTAL", false);
  run(std::vector<Key>{Key::ch('5'), Key::Enter, Key::Right, Key::Enter, Key::alt('A')} + typed("70\n") +
      std::vector<Key>{Key::Esc});
  // The typed '5' opens nothing. Enter on receipts opens book 'C', and Enter on expenses opens
  // book 'D'.
  EXPECT_EQ(books, (std::vector<char>{'C', 'D'}));
  // Summing ran twice, and its stub's 10 is what January's receipts show.
  EXPECT_EQ(sums, 2);
  EXPECT_EQ(cell(grid, 0, 0), "10,00");
  EXPECT_TRUE(vars.logical("SO_TOTAL"));
  // After Alt+A switches to totals mode, 70 is typed directly into January's expenses.
  EXPECT_EQ(cell(grid, 0, 1), "70,00");  // typed once in the totals mode
  EXPECT_TRUE(showed(" L. Caixa"));  // before Alt+A
  // Screen row 19 names the current mode from column 21.
  EXPECT_EQ(con.grid().row_text(19).substr(21, 10), core::cp850::from_utf8("Só Totais "));
}

}  // namespace
