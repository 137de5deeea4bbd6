// The annual adjustment of one declaration (base year 2015), as plain code over the
// declaration's data: the income, payment and monthly aggregations, the deductions with
// their limits, the table, the incentives, the two models, the quotas and the balance.
// Each routine keeps the name of the line or step it computes. Nothing here draws: the
// notices a screen would show are collected in notices().
//
// The result never depends on whether a screen shows it, nor on flags left from an
// earlier computation: every aggregation is done afresh.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tax/declaration_data.h"
#include "tax/year_constants.h"

namespace vormel::tax {

// The main figures of one model: the tax base, the tax due, to pay (+) or refund (−).
struct ModelFigures {
  Money I13_20, I13_26, IMPPGRE;
};

class Computation {
 public:
  explicit Computation(DeclarationData& data, const YearConstants& constants = base_year_2015());

  // CALC: 1 and 2 income and monthly aggregation, 3 exempt and exclusive totals,
  // 4 payments, 5 capital-gain exemption totals, 6 line 09, 7 the annual computation.
  bool CALC(int kind);
  // Steps A to C of the annual computation for the declaration's model: the lines
  // 08 to 38 without the quotas, the balance and the hints.
  void annual_lines();
  // The full silent recomputation of a loaded or saved declaration, ending with the
  // annual computation of its model, the quotas and the balance.
  void BALANCO();

  // The results of the capital gains, variable income and the rural activity, worked out
  // from their rows (their computed fields written into them) and put into the lines
  // they feed: exempt 04, 11, 20; exclusive 02, 03; line 07; the taxes paid 46 to 48 and
  // the balance's figures. BALANCO runs them first.
  void SOMA_NTRIB();
  void CALC_GRV();
  void CALC_PREJU();

  int NRODP();
  void FI1_T();
  void FDE_TUDO();
  void SOMA_TRIBENAO();
  void monthly_totals();
  void CALC_LEAOTOTAL();
  // FDE_LEAO: the monthly table of the holder (dependant "") or of the dependant with
  // that CPF. In the filling modes 1 and 3 it is rebuilt from the person's entry rows
  // (income from individuals and abroad, livro-caixa, booklet social security,
  // carnê-leão paid), the dependants and the alimony, with the dues and the corrected
  // column; in the modes 2 and 4 the typed table stands. Gives the person's row.
  Record& FDE_LEAO(const std::string& dependant);
  // CLEAOTED: the holder's table and each dependant's in turn, then the lines of the year.
  // A person without any entry row keeps the table he has (one imported or converted
  // without its rows); the screen that edits the rows calls FDE_LEAO itself.
  void CLEAOTED();
  Money FI13_08();
  Money FI13_11();
  Money FI13_12();
  Money FI13_13();
  Money FI13_19();
  Money FI13_20();
  Money FI13_22();
  Money FI13_23();
  Money FI13_24();
  Money FI13_26();
  Money FI13_32();
  Money FI13_35();
  Money FI13_3526();
  void FQTD_QUOTA();
  // The asset totals (I13_39, I13_40, NTOTBANT1) and the debt totals (I13_41, I13_42,
  // NTOTDANT1, I13_51, AMORT).
  void FI7_T();
  void FI8_T();
  // The spouse's official income (I9_2) from the five values taken or typed.
  void FINFO_CONJ();
  void FI10_1();
  // The yearly cost of keeping the assets from the monthly list (DESPNAO), and the
  // losses on sales of small-value goods from their list (PREJVEN1).
  Money TOTALDESP();
  Money FCALPOUPA();
  Money VE_SALDO();
  // The tax of a base by the table the declaration uses: the annual one, or the
  // partial-year one of a final or exit declaration.
  Money table_tax(Money base);
  // The tax due of an RRA row taxed exclusively (I1_20), written into the row; false
  // with a notice when its months or month of receipt are missing.
  bool CALC_RAA(Record& row, int mode);

  bool simplified() const;
  // The hints: the other model would pay strictly less.
  bool simplified_is_better() const { return hint_simplified_; }
  bool complete_is_better() const { return hint_complete_; }
  // The figures of each model, as the last annual computation compared them.
  const ModelFigures& complete_figures() const;
  const ModelFigures& simplified_figures() const;
  const std::vector<std::vector<std::string>>& notices() const { return notices_; }

 private:
  void compare_models();
  void notice(std::vector<std::string> lines) { notices_.push_back(std::move(lines)); }
  Money deductions_without_foreign(Money income) const;
  struct Months {
    int first = 1, last = 12;
  };
  Months taxed_months();

  DeclarationData& d_;
  Record& v_;
  const YearConstants& k_;
  bool hint_simplified_ = false, hint_complete_ = false;
  struct Both;
  std::shared_ptr<Both> models_;
  std::vector<std::vector<std::string>> notices_;
};

// A percentage of an amount, truncated to cents (the limits of the year: 12%, 6%, 3%, 1%,
// 20%).
Money percent_of(Money amount, int percent);

// The tax due of an RRA row taxed exclusively, by the cumulative table of its month of
// receipt (I1_36) and number of months (I1_21), on I1_4 − I1_6 − I1_12; nothing when
// the row lacks its months or its month.
std::optional<Money> exclusive_rra_tax(const Record& row, const YearConstants& k = base_year_2015());


}  // namespace vormel::tax
