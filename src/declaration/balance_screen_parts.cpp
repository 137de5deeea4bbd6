/*
 * Works out the balance screen's values from a record of declaration variables: the receipt and
 * expense columns, the balance line's words and alert, the time spent, the size in thousands of
 * bytes and the suggested fee. fee_rates reads the office rates from the first row of area 43 and
 * keeps the defaults when it cannot. suggested_fee combines those rates with TAM_USO and TEM_USO.
 */
#include "declaration/balance_screen_parts.h"

#include "core/cp850_literal.h"
#include "core/text.h"

namespace vormel::declaration {

using core::Decimal;
using core::Money;
using namespace core::literals;

namespace {

// Work area of the office settings table that fee_rates reads.
constexpr int kDefine = 43;

// The units are divided by 12 and the remainder dropped, so 100 units becomes 8.
Money twelfth(Money m) { return Money::from_units(m.units() / 12); }

}  // namespace

BalanceFigures balance_figures(const core::Record& v) {
  auto m = [&](const char* n) { return v.money(n); };
  BalanceFigures b;
  // In a final declaration of an estate, the two spouse receipts are left empty so that their
  // lines show blank.
  const bool final_estate = v.text("DECFINAL") == "S";
  // VALFUTUR goes in the row before RECEITA unless SOMAG is "N"; with "N" it moves to the last
  // row, after the total.
  const bool deferred_counts = v.text("SOMAG") != "N";
  b.receipts = {m("I13_08"),
                m("I13_44"),
                m("I13_45") - m("I4_03") + m("I13_34"),
                m("LUCRRVA"),
                final_estate ? std::optional<Money>() : m("I9_2"),
                final_estate ? std::optional<Money>() : m("I9_3") - m("I9_2"),
                m("EMPREST"),
                m("EMPRUR"),
                m("ENTRADGP"),
                -m("ISENTNAO"),
                m("I10_2"),
                m("EXGSUSP"),
                m("OUTREC"),
                deferred_counts ? m("VALFUTUR") : Money(),
                m("RECEITA"),
                deferred_counts ? Money() : m("VALFUTUR")};
  b.expenses = {m("I13_35") + m("I13_46") + m("I13_47") + m("I13_48"),
                m("IMPOANTER"),
                m("NDESPDECL"),
                m("PREJRVA"),
                m("DESPNAO"),
                m("PREJVEN1"),
                m("PREJRUR"),
                m("AMORUR"),
                m("CUSTOANT"),
                m("CUSTOANO"),
                m("I10_1"),
                m("OUTRDES"),
                m("DESPESA")};
  b.monthly_receipts = twelfth(m("RECEITA"));
  b.monthly_balance = twelfth(m("SALDO"));
  return b;
}

BalanceLine balance_line(const core::Record& v) {
  if (v.money("SALDO") <= Money()) return {std::string("Déficit de  "_cp), true};
  return {"   Saldo de ", v.number("INDGAS") < v.number("INDALERTA")};
}

std::string time_spent(long seconds) {
  // A negative count shows as 00:00:00.
  if (seconds < 0) seconds = 0;
  const std::string hours = std::to_string(seconds / 3600);
  // Hours are padded to two digits but never cut, so 363600 seconds gives 101:00:00.
  return (hours.size() < 2 ? "0" + hours : hours) + ":" + core::pad_left(std::to_string(seconds / 60 % 60), 2, '0') +
         ":" + core::pad_left(std::to_string(seconds % 60), 2, '0');
}

FeeRates fee_rates(storage::Database& db) {
  FeeRates rates;
  storage::QuietOpens quiet(db);
  const int caller = db.selected();
  storage::WorkArea& define = db.area(kDefine);
  // An area that was already open is left open, and one opened here is closed again.
  const bool open = define.used();
  if (open || db.ABERTURA(kDefine)) {
    define.go_top();
    // An empty settings table keeps the default rates.
    if (!define.eof()) {
      rates.per_kbyte = define.number("VAL_BYTE");
      rates.per_minute = define.number("VAL_SEG");
      rates.least = define.number("VAL_MIN");
    }
    if (!open) db.close_area(kDefine);
  }
  db.select(caller);
  return rates;
}

// Adding 500 before the division rounds half up: 1499 bytes gives 1, and 1500 gives 2.
long long size_in_kbytes(const core::Record& v) { return (v.integer("TAM_USO") + 500LL) / 1000; }

Money suggested_fee(const core::Record& v, const FeeRates& rates) {
  // bytes / 1000 × per_kbyte + seconds / 60 × per_minute, over one common divisor.
  const Decimal numerator = v.number("TAM_USO") * rates.per_kbyte * Decimal(60) + v.number("TEM_USO") * rates.per_minute * Decimal(1000);
  // A failed division gives 0, and the least is then charged.
  const Decimal fee = Decimal::divide(numerator, Decimal(60000), 2, core::Rounding::HalfUp).value_or(Decimal(0));
  // A fee below the least is raised to the least, so with the defaults 17 becomes 120.
  return Money::from(fee < rates.least ? rates.least : fee, core::Rounding::HalfUp);
}

}  // namespace vormel::declaration
