// Screen 7: the recomputation and the figures it wrote, on the frame of either model.
#include <algorithm>

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "declaration/screens_calculation.h"
#include "entry/persons.h"
#include "screen/colour.h"
#include "tax/computation.h"

namespace vormel::declaration::calculation {

using core::Decimal;
using namespace core::literals;

// The order matters: entry::NRODP writes into the variables before the data is copied out of the
// workspace, so the copy sees it. The copy is dated from the console clock and run through NRODP
// and CALC 4, 1 and 7 in that order. The results reach the variables and rows only through
// take_results. The comparison flags are read from the computation after that call, so c has to
// stay alive past it.
Outcome recompute(ScreenRun& run) {
  entry::NRODP(run.db, &run.vars());
  tax::DeclarationData d = run.workspace.data();
  d.today = run.ui.con.clock().today();
  tax::Computation c(d);
  c.NRODP();
  c.CALC(4);
  c.CALC(1);
  c.CALC(7);
  run.workspace.take_results(d);
  Outcome o;
  // Both flags come from the same computation that produced the figures; the screen shows each of
  // them only on the frame where it applies (complete_better on the simplified frame,
  // simplified_better on the complete one).
  o.simplified_better = c.simplified_is_better();
  o.complete_better = c.complete_is_better();
  // Both models are worked out, so a notice of the table or of the quotas may come twice.
  for (const auto& lines : c.notices())
    if (std::find(o.notices.begin(), o.notices.end(), lines) == o.notices.end()) o.notices.push_back(lines);
  return o;
}

// Each distinct notice becomes its own AVISOSN box, shown one after another in the order the
// computation produced them.
void show_notices(ScreenRun& run, const Outcome& outcome) {
  for (const auto& lines : outcome.notices) screen::AVISOSN(run.ui, lines, 0);
}

// The Decimal is wrapped in a core::Value so TRANSFORM can format it with the picture; kMoney is
// the default and kSimulated is used for the simulator's narrower fields.
std::string money_text(const Decimal& value, const char* picture) { return core::TRANSFORM(core::Value(value), picture); }

// Row and column are relative to the frame's top-left corner, so a frame at top 2 puts row 3 on
// screen row 5. Every figure is drawn in colour part 1 of the console's colour.
void put(ScreenRun& run, const entry::Frame& frame, int row, int col, const std::string& text) {
  run.ui.con.grid().write(frame.top() + row, frame.left() + col, text,
                          screen::attr_of(screen::colour_part(run.ui.con.colour, 1)));
}

namespace {

// One printed line sometimes holds two variables, such as I13_03 together with I13_49; this adds
// them for display.
Decimal sum(const core::Record& v, const char* a, const char* b) { return v.number(a) + v.number(b); }

// The alert is raised when SALDO is zero or negative, or when INDGAS is below INDALERTA; either
// condition alone is enough.
bool cash_problem(const core::Record& v) {
  return v.money("SALDO") <= core::Money() || v.number("INDGAS") < v.number("INDALERTA");
}

// The 22 lines go down column 49, with line n on frame row n; the array is indexed line - 1.
void show_simplified(ScreenRun& run, const entry::Frame& f, const Outcome& o) {
  const core::Record& v = run.vars();
  const Decimal lines[22] = {v.number("I13_01"), v.number("I13_02"), sum(v, "I13_03", "I13_49"),
                             sum(v, "I13_04", "I13_50"), v.number("I13_05"), v.number("I13_06"),
                             v.number("I13_07"), v.number("I13_08"), v.number("DESPADRAO"),
                             v.number("I13_20"), v.number("I13_25"), v.number("I13_26"),
                             v.number("I13_27"), v.number("I13_28"), sum(v, "I13_29", "I13_30"),
                             v.number("I13_31"), v.number("I13_33"), v.number("I13_34"),
                             v.number("I13_35"), v.number("I13_36"), v.number("I13_37"),
                             v.number("I13_38")};
  for (int line = 1; line <= 22; ++line) put(run, f, line, 49, money_text(lines[line - 1]));
  // The "@Z 9" picture gives one digit for the quota count and leaves it blank when the count is
  // zero.
  put(run, f, 21, 24, money_text(v.number("QTD_QUOTA"), "@Z 9"));
  put(run, f, 3, 66, money_text(v.number("NSIMPOSTO"), kSimulated));
  put(run, f, 6, 66, money_text(v.number("NSRECEITA"), kSimulated));
  // The notices in the simulation box (rows 9 to 11 and 13 to 16 of the screen).
  const bool cash = cash_problem(v);
  const std::string_view cash_lines[3] = {"  ATENÇAO!!  "_cp, " PROBLEMAS   ", "  NO CAIXA   "};
  // The box rows are screen rows, and put adds f.top(), so subtracting it first lands them there:
  // with top 4, row 5 is passed and screen row 9 is drawn. When there is no problem, 13 spaces
  // erase an alert left by an earlier pass.
  for (int i = 0; i < 3; ++i) put(run, f, 9 - f.top() + i, 65, cash ? std::string(cash_lines[i]) : std::string(13, ' '));
  const std::string_view better[4] = {"  ATENÇAO!!  "_cp, " Melhor opção"_cp, "  Formulario ", "   Completo  "};
  for (int i = 0; i < 4; ++i)
    put(run, f, 13 - f.top() + i, 65, o.complete_better ? std::string(better[i]) : std::string(13, ' '));
}

void show_complete(ScreenRun& run, const entry::Frame& f, const Outcome& o) {
  const core::Record& v = run.vars();
  const Decimal income[8] = {v.number("I13_01"), v.number("I13_02"), sum(v, "I13_03", "I13_49"),
                             sum(v, "I13_04", "I13_50"), v.number("I13_05"), v.number("I13_06"),
                             v.number("I13_07"), v.number("I13_08")};
  for (int line = 1; line <= 8; ++line) put(run, f, line, 26, money_text(income[line - 1]));
  // Lines 09 to 19 under the deductions' head, 20 to 26 and 27 to 38 at the right.
  auto line_var = [](int line) { return "I13_" + std::string(line < 10 ? "0" : "") + std::to_string(line); };
  for (int line = 9; line <= 19; ++line) put(run, f, line + 1, 26, money_text(v.number(line_var(line))));
  for (int line = 20; line <= 26; ++line) put(run, f, line - 19, 65, money_text(v.number(line_var(line))));
  for (int line = 27; line <= 38; ++line) put(run, f, line - 18, 65, money_text(v.number(line_var(line))));
  put(run, f, 19, 44, money_text(v.number("QTD_QUOTA"), "@Z 9"));
  // Under the figures: the cash alert, and on the last row the hint of the simplified model.
  const std::string cash = "ATENÇÃO!! PROBLEMA DE CAIXA"_cp.data();
  // The blanks match the alert's length, so a cleared alert leaves nothing behind.
  put(run, f, 22, 24, cash_problem(v) ? cash : std::string(cash.size(), ' '));
  // The whole last row is cleared before the hint is drawn, so a hint from an earlier pass
  // disappears once it no longer applies.
  put(run, f, 23, 0, std::string(size_t(f.width()), ' '));
  if (o.simplified_better)
    put(run, f, 23, v.text("TEMRURAL") == "S" ? 20 : 28, "ATENÇÃO! É mais vantajoso usar o formulário simples"_cp.data());
}

}  // namespace

// Only USAPADRAO "N" selects the complete frame; any other value, blank included, draws the
// simplified one.
void show_figures(ScreenRun& run, const entry::Frame& frame, const Outcome& outcome) {
  if (run.vars().text("USAPADRAO") == "N") show_complete(run, frame, outcome);
  else show_simplified(run, frame, outcome);
}

}  // namespace vormel::declaration::calculation
