// The parts of the full recomputation (BALANCO) besides the annual lines: the asset and
// debt totals and the spouse's official income.
#include "tax/computation.h"

namespace vormel::tax {

void Computation::FI7_T() {
  Money start, end, before;
  for (const auto& a : d_.assets) {
    start += a.money("I7_3");
    end += a.money("I7_4");
    before += a.money("I7_9");
  }
  v_.set_money("I13_39", start);
  v_.set_money("I13_40", end);
  v_.set_money("NTOTBANT1", before);
}

void Computation::FI8_T() {
  Money start, end, before, paid;
  for (const auto& b : d_.debts) {
    start += b.money("I8_3");
    end += b.money("I8_4");
    before += b.money("I8_6");
    paid += b.money("I8_7");
  }
  v_.set_money("I13_41", start);
  v_.set_money("I13_42", end);
  v_.set_money("NTOTDANT1", before);
  v_.set_money("I13_51", paid);
  v_.set_money("AMORT", start - end);
}

void Computation::FINFO_CONJ() {
  // Only a declaration with the spouse's values: an official income given without them
  // (a declaration brought from elsewhere) stays as it is.
  const bool values = v_.text("I9_4") == "S" || v_.text("I9_5") == "S" || !v_.money("I13_1C").is_zero() ||
                      !v_.money("I13_2C").is_zero() || !v_.money("I13_3C").is_zero() ||
                      !v_.money("I13_4C").is_zero() || !v_.money("I13_5C").is_zero();
  if (!values) return;
  const Money official = v_.money("I13_1C") + v_.money("I13_2C") + v_.money("I13_3C") + v_.money("I13_5C") - v_.money("I13_4C");
  v_.set_money("I9_2", official);
  v_.set_money("I13_43", official);
}

}  // namespace vormel::tax
