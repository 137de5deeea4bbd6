// Section 13: the losses on sales of small-value assets (the IMP14 copy, work area 34),
// opened with Alt+F6 from the asset lists. The balance's loss of that kind, PREJVEN1,
// follows the list.
#include "core/cp850_literal.h"
#include "entry/sections_assets.h"

namespace vormel::entry {

using core::Decimal;
using namespace core::literals;

namespace {

constexpr int kLosses = 34;

}  // namespace

Decimal losses_total(storage::Database& db) {
  storage::WorkArea& a = db.area(kLosses);
  Decimal total(0);
  if (a.used())
    for (a.go_top(); !a.eof(); a.skip()) total += a.number("PREJUIZO");
  return total;
}

Section losses_section() {
  Section s;
  s.number = 13;
  s.area = kLosses;
  s.declaration_rows = true;
  Column origin = Column::of("Origem do Prejuizo", "DESCRICAO", "@S30");
  origin.footing = "Total.....";
  Column loss = Column::of("Prejuizo", "PREJUIZO", "@Ez 99,999,999.99");
  loss.footing_sum = true;
  s.columns = {origin, loss};
  s.window = {2, 4, 9, 47};  // in a box on rows 1-10, columns 3-48
  s.frame = 1;
  s.wrap = 2;
  s.keys = keys_for(13);
  // PREJVEN1 follows the losses while there are any; a value typed on the balance
  // without a list stays until the list is left (the question below decides it).
  s.totals = [](screen::Ui&, storage::Database& db, EditContext& ctx) {
    const Decimal total = losses_total(db);
    if (ctx.vars && !total.is_zero()) ctx.vars->set_number("PREJVEN1", total);
  };
  return s;
}

core::Key losses_list(screen::Ui& ui, storage::Database& db, EditContext& context) {
  const int caller = db.selected();
  const core::Key k = EDITA(ui, db, losses_section(), context);
  if (context.vars) {
    core::Record& v = *context.vars;
    const Decimal total = losses_total(db);
    if (!total.is_zero()) {
      v.set_number("PREJVEN1", total);
    } else if (v.number("PREJVEN1") > Decimal(0) &&
               screen::AVISOSN(ui, std::string("Já  existe valor lançado no Prejuizo! Zera o valor?"_cp), 1).yes) {
      v.set_number("PREJVEN1", Decimal(0));
    }
  }
  db.select(caller);
  return k;
}

}  // namespace vormel::entry
