// FDE_LEAO and CLEAOTED: each person's monthly carnê-leão table from his entry rows.
#include <algorithm>
#include <array>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "tax/carne_leao.h"
#include "tax/computation.h"

namespace vormel::tax {

using namespace core::literals;

namespace {

std::string mm(int month) { return core::pad_left(std::to_string(month), 2, '0'); }

bool carne_leao_kind(const std::string& kind) {
  // The five kinds FDE_LEAO routes: F individuals, E abroad, L livro-caixa, P booklet social
  // security, and I, which falls to the paid column.
  return kind == "F" || kind == "E" || kind == "L" || kind == "P" || kind == "I";
}

bool belongs_to(const Record& row, const std::string& dependant) {
  // An empty CPF selects the holder's rows, those whose I1_11 is not "N"; a dependant's rows have
  // I1_11 "N" and the same trimmed I1_8.
  if (dependant.empty()) return row.text("I1_11") != "N";
  return row.text("I1_11") == "N" && core::trim(row.text("I1_8")) == dependant;
}

using MonthAmounts = std::array<Money, 13>;  // [0..11] the months, [12] the year

}  // namespace

Record& Computation::FDE_LEAO(const std::string& dependant_cpf) {
  const std::string dependant = core::trim(dependant_cpf);
  const bool holder = dependant.empty();
  // Tables are matched on the trimmed CPFDEPEN, so the holder's table is the one with a blank
  // dependant CPF.
  auto found = std::find_if(d_.monthly.begin(), d_.monthly.end(),
                            [&](const Record& r) { return core::trim(r.text("CPFDEPEN")) == dependant; });
  // A missing table is created with all 7 × 13 fields at zero, even in modes 2 and 4, so the
  // caller always gets a row.
  if (found == d_.monthly.end()) {
    Record row;
    row.set_text("CPF", v_.text("CPF"));
    row.set_text("CPFDEPEN", dependant);
    for (int c = 1; c <= 7; ++c)
      for (int m = 1; m <= 13; ++m) row.set_money(monthly_field(c, m), Money());
    d_.monthly.push_back(std::move(row));
    found = d_.monthly.end() - 1;
  }
  Record& table = *found;
  const int mode = v_.integer("CAL_AUTO");
  if (mode == 2 || mode == 4) return table;  // the typed table stands

  MonthAmounts individuals{}, abroad{}, livro_caixa{}, security{}, paid{}, alimony{};
  Money work, rent, other, booklet;
  // Mode 3 takes individuals and livro-caixa entries by their date; the other kinds, and every
  // kind in mode 1, come from their twelve month fields.
  const bool dated = mode == 3;
  const std::string default_kind = v_.text("TIPO_PF") == "A" ? "A" : "O";
  for (const Record& row : d_.income) {
    const std::string kind = row.text("I1_1");
    if (!carne_leao_kind(kind) || !belongs_to(row, dependant)) continue;
    MonthAmounts* into = kind == "F" ? &individuals : kind == "E" ? &abroad : kind == "L" ? &livro_caixa
                 : kind == "P" ? &security : &paid;
    Money amount;
    if (dated && (kind == "F" || kind == "L")) {
      // A dated entry counts once, in the month of its date; one without a date not at all.
      const core::Date date = row.date("DT_LC");
      if (date.is_empty()) continue;
      amount = row.money("I1_4");
      (*into)[size_t(date.month() - 1)] += amount;
    } else {
      for (int m = 1; m <= 12; ++m) {
        const Money month = row.money("I1_4" + mm(m));
        (*into)[size_t(m - 1)] += month;
        amount += month;
      }
      // A total kept without its months (typed before the months were asked for, or
      // brought by a conversion) is never left out of the tax: it counts in the month of
      // its date, else in December.
      if (amount.is_zero() && !row.money("I1_4").is_zero()) {
        const core::Date date = row.date("DT_LC");
        amount = row.money("I1_4");
        (*into)[date.is_empty() ? 11 : size_t(date.month() - 1)] += amount;
      }
    }
    // The booklet total takes I1_4 of every P row, whatever its month fields hold.
    if (kind == "P") booklet += row.money("I1_4");
    if (kind == "F") {
      std::string type = row.text("I1_41");
      // An unknown type defaults by I1_3: a blank I1_3 gives the declaration's default (A when
      // TIPO_PF is "A", else O), a filled one gives T.
      if (type != "T" && type != "A" && type != "O") type = core::trim(row.text("I1_3")).empty() ? default_kind : "T";
      (type == "T" ? work : type == "A" ? rent : other) += amount;
    }
  }
  // Each build replaces these variables; a dependant's build writes the D-suffixed names and
  // leaves the holder's T-suffixed ones alone.
  v_.set_money(holder ? "CARNEINSS" : "CARNEDEPEN", booklet);
  v_.set_money(holder ? "TOTTRABT" : "TOTTRABD", work);
  v_.set_money(holder ? "TOTALUGT" : "TOTALUGD", rent);
  v_.set_money(holder ? "TOTOUTRT" : "TOTOUTRD", other);

  if (holder) {
    // The alimony paid month by month (judicial and by public deed, codes 30 to 34).
    Money year;
    for (const Record& p : d_.payments) {
      const int code = p.integer("I6_3");
      if (code < 30 || code > 34) continue;
      for (int m = 1; m <= 12; ++m) {
        alimony[size_t(m - 1)] += p.money("I6_4" + mm(m));
        year += p.money("I6_4" + mm(m));
      }
    }
    v_.set_money("PENSAOM", year);
  }

  Money dependants_year;
  // Only the holder's table gets the dependants' deduction, since a dependant's build uses a count
  // of zero; a negative N_DEPEN counts as zero.
  const int count = holder ? std::max(0, v_.integer("N_DEPEN")) : 0;
  for (int m = 1; m <= 12; ++m) {
    const size_t i = size_t(m - 1);
    Money deductions = security[i] + alimony[i];
    // The dependants' deduction of the month, only when the month's income reaches it.
    const Money per_month = Money::from_units(k_.NVALDEPEN[size_t(period_of(m))].units() * count);
    // E.g. with a per-dependant value of 100.00 and two dependants, a month whose individuals plus
    // abroad reach 200.00 deducts 200.00, while a month at 150.00 deducts nothing for dependants.
    if (count > 0 && individuals[i] + abroad[i] >= per_month) {
      deductions += per_month;
      dependants_year += per_month;
    }
    table.set_money(monthly_field(1, m), individuals[i]);
    table.set_money(monthly_field(2, m), abroad[i]);
    table.set_money(monthly_field(3, m), livro_caixa[i]);
    // Column 4 joins the booklet social security, the alimony and the dependants' deduction of the
    // month.
    table.set_money(monthly_field(4, m), deductions);
    table.set_money(monthly_field(5, m), paid[i]);
  }
  if (holder) v_.set_money("NTOTDEP", dependants_year);
  // Order matters: FX_RT totals columns 1 to 7, VE_LEAO then writes the due column and its total,
  // and CORR_DARF reads the due and paid columns to fill column 7.
  FX_RT(table);
  VE_LEAO(table, 1, k_);
  if (!d_.selic.empty()) {
    core::Date payment = v_.date("DF_PAGTO");
    // Without DF_PAGTO the payment date is the last day of today's month, e.g. December 2016 gives
    // 1 January 2017 − 1 = 31 December 2016; with neither date, late_payment leaves each
    // difference uncorrected.
    if (payment.is_empty() && !d_.today.is_empty())
      payment = *core::Date::from_ymd(d_.today.month() == 12 ? d_.today.year() + 1 : d_.today.year(),
                                      d_.today.month() % 12 + 1, 1) - 1;
    if (const int missing = CORR_DARF(table, payment, d_.selic); missing != 0)
      notice({"Falta a taxa Selic de " + mm(missing % 100) + "/" + std::to_string(missing / 100) +
                  " na tabela:"_cp.data(),
              "o valor corrigido desses meses não foi calculado."_cp.data()});
  }
  return table;
}

void Computation::CLEAOTED() {
  const int mode = v_.integer("CAL_AUTO");
  // NRODP runs in every mode, before any table is built.
  NRODP();
  if (mode != 2 && mode != 4) {
    auto has_rows = [&](const std::string& dependant) {
      return std::any_of(d_.income.begin(), d_.income.end(), [&](const Record& row) {
        return carne_leao_kind(row.text("I1_1")) && belongs_to(row, dependant);
      });
    };
    // A person without entry rows is skipped and keeps whatever table he already has.
    if (has_rows("")) FDE_LEAO("");
    for (const Record& person : d_.dependants) {
      const std::string cpf = core::trim(person.text("CPFDEPEN"));
      // Only dependants with CODIDEPEN below 98 and a non-blank CPF get a table.
      if (person.integer("CODIDEPEN") < 98 && !cpf.empty() && has_rows(cpf)) FDE_LEAO(cpf);
    }
  }
  // Set in every mode, including 2 and 4, where no table is rebuilt.
  v_.set("LEAO_CAL", true);
}

}  // namespace vormel::tax
