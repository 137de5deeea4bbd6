// The pieces of screen 7 (the calculation of the tax): the recomputation with what it
// tells, the figures drawn on the frame of the declaration's model, and the simulator
// window of the complete model.
#pragma once
#include <string>
#include <vector>

#include "declaration/screen_run.h"
#include "entry/frame.h"

namespace vormel::declaration::calculation {

constexpr const char* kMoney = "@Ez 999,999,999.99";
constexpr const char* kSimulated = "@Ez 9999,999.99";  // the simulator's amounts
constexpr int kSimulatedWidth = 11;

// What one recomputation found besides the figures it wrote into the variables.
struct Outcome {
  bool simplified_better = false;  // the complete declaration would pay less simplified
  bool complete_better = false;    // and the reverse
  std::vector<std::vector<std::string>> notices;  // each once
};

// The payments' aggregation, the income and the annual computation of the declaration's
// model (with the other model compared, the quotas and the balance), on the working
// copies; the figures go back into the variables and rows.
Outcome recompute(ScreenRun& run);
void show_notices(ScreenRun& run, const Outcome& outcome);

// Every figure of the model's frame, the hint of the other model and the cash alert.
void show_figures(ScreenRun& run, const entry::Frame& frame, const Outcome& outcome);
// A value at a place of the frame.
void put(ScreenRun& run, const entry::Frame& frame, int row, int col, const std::string& text);
std::string money_text(const core::Decimal& value, const char* picture = kMoney);

// FAZINVER: the simulator of the complete model, a new deduction and the inverse
// calculation, until Esc.
void FAZINVER(ScreenRun& run);

}  // namespace vormel::declaration::calculation
