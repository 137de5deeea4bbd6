// Capital gains: one operation (FCALGAN) and the year's totals (SOMA_NTRIB).
#include "tax/capital_gains.h"

#include <algorithm>
#include <optional>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/text.h"
#include "tax/tax_tables.h"

namespace vormel::tax {

using namespace core::literals;

namespace {

Money max0(Money m) { return m > Money() ? m : Money(); }
Decimal dec(const char* text) { return *Decimal::parse(text); }
Money trunc(const Decimal& d) { return Money::from(d, core::Rounding::Truncate); }
// A percentage of an amount, truncated to cents.
Money percent(Money amount, const Decimal& pct) {
  return trunc(Decimal::divide(amount * pct, Decimal(100), 6).value_or(Decimal(0)));
}
std::string mm(int m) { return core::pad_left(std::to_string(m), 2, '0'); }
bool yes(const Record& r, const char* field) { return r.text(field) == "S"; }

constexpr int kRealEstate = 1, kOtherGoods = 2, kHoldings = 3, kVariableIncome = 4;

bool is_shares(const Record& op) { return op.integer("TIPO_BEM") == kHoldings && op.integer("TIPOPART") == 1; }
bool is_fund(const Record& op) { return op.integer("TIPO_BEM") == kHoldings && op.integer("TIPOPART") == 3; }

// The monthly limit of the small-value exemption; none for real-estate fund quotas.
std::optional<Money> small_value_limit(const Record& op) {
  if (is_fund(op)) return std::nullopt;
  return is_shares(op) ? kStockSaleLimit : kSmallValueLimit;
}

// A date five years after another (29/02 becomes 28/02).
core::Date five_years_after(const core::Date& d) {
  if (d.is_empty()) return d;
  auto r = core::Date::from_ymd(d.year() + 5, d.month(), d.day());
  return r ? *r : *core::Date::from_ymd(d.year() + 5, d.month(), d.day() - 1);
}

// The holding's movements: the weighted average cost of what was held before the sale
// and the quantity sold with the date of the sale.
struct Holding {
  Decimal quantity, cost, sold, average;
  core::Date sale_date;
  Money sale_cost;
  std::vector<Money> sale_costs;  // of each sale movement
};

Holding weighted_average(const std::vector<const Record*>& parts) {
  Holding h;
  h.quantity = Decimal(0);
  h.cost = Decimal(0);
  h.sold = Decimal(0);
  for (const Record* p : parts) {
    const int movement = p->integer("TIPO_OPER");
    if (movement == 1 || movement == 2) {
      h.quantity += p->number("MOV_ACAO");
      h.cost += p->number("VALOR_CUST");
    } else if (movement == 3) {
      h.sold += p->number("MOV_ACAO");
      if (h.sale_date.is_empty()) h.sale_date = p->date("DATA_CUST");
    }
  }
  // Nothing held gives no cost (never a division by zero).
  const bool held = h.quantity > Decimal(0);
  if (held) {
    h.average = Decimal::divide(h.cost, h.quantity, 6).value_or(Decimal(0));
    h.sale_cost = trunc(Decimal::divide(h.cost * h.sold, h.quantity, 2).value_or(Decimal(0)));
  }
  for (const Record* p : parts)
    if (p->integer("TIPO_OPER") == 3)
      h.sale_costs.push_back(
          held ? trunc(Decimal::divide(h.cost * p->number("MOV_ACAO"), h.quantity, 2).value_or(Decimal(0))) : Money());
  return h;
}

}  // namespace

Decimal gain_rate(const Record& operation) { return is_fund(operation) ? dec("0.20") : dec("0.15"); }

int DIF_MESES(const core::Date& from, const core::Date& to) {
  int fy = from.year(), fm = from.month();
  // Acquired up to 31/12/1995, that day included: counted from 01/01/1996 (Lei
  // 11.196/2005, art. 40, par. 2).
  if (from.is_empty() || from.year() <= 1995) fy = 1996, fm = 1;
  return (to.year() - fy) * 12 + (to.month() - fm) + 1;
}

int FPER_RED(int year) {
  if (year > 1988) return 0;
  if (year < 1970) return 100;
  return (1989 - year) * 5;
}

Decimal reduction_factor(const Decimal& monthly, int months) {
  if (months <= 0) return Decimal(0);
  // (1 + monthly)^months with 18 decimals: far more than the 8 the factor keeps.
  Decimal power(1);
  const Decimal base = Decimal(1) + monthly;
  for (int i = 0; i < months; ++i) power = (power * base).rescaled(18, core::Rounding::HalfUp);
  Decimal inverse = Decimal::divide(Decimal(1), power, 18, core::Rounding::HalfUp).value_or(Decimal(0));
  return (Decimal(1) - inverse).rescaled(8, core::Rounding::HalfUp);
}

Money same_nature_month_total(const Record& op, const std::vector<Record>& operations) {
  const core::Date sale = op.date("DATA_ALI");
  Money total;
  bool self_seen = false;
  for (const Record& other : operations) {
    if (&other == &op) self_seen = true;
    const core::Date d = other.date("DATA_ALI");
    if (other.integer("TIPO_BEM") != op.integer("TIPO_BEM") || other.text("CPFALIEN") != op.text("CPFALIEN")) continue;
    if (op.integer("TIPO_BEM") == kHoldings && other.integer("TIPOPART") != op.integer("TIPOPART")) continue;
    if (sale.is_empty() || d.is_empty() || d.year() != sale.year() || d.month() != sale.month()) continue;
    if (&other != &op && yes(other, "VENDAANT")) continue;
    total += other.money("VAL_ALI");
  }
  if (!self_seen) total += op.money("VAL_ALI");
  return total;
}

std::vector<const Record*> parts_of(const Record& operation, const std::vector<Record>& all_parts) {
  std::vector<const Record*> out;
  for (const Record& p : all_parts)
    if (p.integer("BEM_NRO") == operation.integer("BEM_NRO") && p.integer("RVAR_NRO") == 0) out.push_back(&p);
  return out;
}

namespace {

std::vector<const Record*> pointers(const std::vector<Record>& rows) {
  std::vector<const Record*> out;
  for (const Record& r : rows) out.push_back(&r);
  return out;
}

// Steps 1 to 6 of real estate: the reductions part by part and the reinvestment.
void real_estate(const Record& op, const std::vector<const Record*>& typed_parts, bool non_resident, bool earlier,
                 GainResult& r) {
  struct Part {
    Money cost;
    core::Date date;
  };
  std::vector<Part> parts;
  const bool in_parts = yes(op, "PARCOMPRA") && !typed_parts.empty();
  if (in_parts)
    for (const Record* p : typed_parts) parts.push_back({p->money("VALOR_CUST"), p->date("DATA_CUST")});
  else
    parts.push_back({r.cost, op.date("DATA_ADQ")});
  // Each part's share of the gain is its part of what was paid: shares of 0 to 100 that
  // add up to 100 at most, so the reductions of all parts never take more than the gain.
  // (An amount below zero paid nothing and takes no share.)
  Money total;
  for (const Part& p : parts) total += max0(p.cost);
  const core::Date sale = op.date("DATA_ALI");
  const core::Date acquired = op.date("DATA_ADQ");
  // FR1 counts the months up to the law's publication (11/2005), FR2 those from the month
  // after it, or from the part's month when later (Lei 11.196/2005, art. 40, par. 1).
  const core::Date end_fr1 = *core::Date::from_ymd(2005, 11, 30), start_fr2 = *core::Date::from_ymd(2005, 12, 1);
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    CostPartResult c;
    // An undated part earns no reduction: its age is unknown.
    const bool dated = !p.date.is_empty();
    if (in_parts && dated && !acquired.is_empty() && p.date < acquired) {
      r.notices.push_back({"Data informada errada. Menor que a lançada como aquisição!"_cp.data()});
    } else if (dated && !non_resident && !earlier) {
      c.PER_RED = FPER_RED(p.date.year());
    }
    // The share of the part in the cost. Without any cost the parts share the gain
    // equally: a part without cost among others with cost has no share.
    if (total > Money())
      c.PER_CUST = Decimal::divide(max0(p.cost) * Decimal(100), total.to_decimal(), 6).value_or(Decimal(0));
    else
      c.PER_CUST = Decimal::divide(Decimal(100), Decimal(int64_t(parts.size())), 6).value_or(Decimal(0));
    c.VALOR_REDU = trunc(Decimal::divide(c.PER_CUST * r.result1.to_decimal() * Decimal(c.PER_RED), Decimal(10000), 6)
                             .value_or(Decimal(0)));
    if (dated && !non_resident && !earlier && !sale.is_empty() && sale > end_fr1) {
      int m1 = 0, m2 = 0;
      if (p.date.year() > 2005) {
        m2 = DIF_MESES(p.date, sale);
      } else {
        m1 = DIF_MESES(p.date, end_fr1);
        m2 = DIF_MESES(start_fr2, sale);
      }
      if (p.date > sale || m2 <= 0) {
        r.notices.push_back({"Data invalida. Posterior ao mes da venda"});
      } else {
        c.PER_RED1 = reduction_factor(dec("0.0060"), m1);  // 1 − FR1, FR1 = 1 / 1.0060^m1
        c.PER_RED2 = reduction_factor(dec("0.0035"), m2);  // 1 − FR2, FR2 = 1 / 1.0035^m2
      }
    }
    c.CUST_UNI = trunc(Decimal::divide(c.PER_CUST * r.result1.to_decimal(), Decimal(100), 6).value_or(Decimal(0)));
    const Money red1 = trunc(c.CUST_UNI * c.PER_RED1);
    const Money red2 = trunc((c.CUST_UNI - red1) * c.PER_RED2);
    const Decimal kept = Decimal::divide(Decimal(100 - c.PER_RED), Decimal(100), 2).value_or(Decimal(0));
    c.RESUL_2 = trunc(red1 * kept);
    c.RESUL_3 = trunc(red2 * kept);
    r.REDUCAO += c.VALOR_REDU;
    r.FATOR1 += c.RESUL_2;
    r.FATOR2 += c.RESUL_3;
    if (i == 0) {
      r.FR1 = c.PER_RED1;
      r.FR2 = c.PER_RED2;
    }
    r.parts.push_back(c);
  }
  const Money reduced = r.REDUCAO + r.FATOR1 + r.FATOR2;
  // Reinvestment in a home within 180 days (Lei 11.196/2005, art. 39).
  const Money net = op.money("VAL_ALI") - op.money("VAL_CORR");
  if (yes(op, "USA_ART31") && !non_resident && !earlier && net > Money()) {
    r.PERART31 = std::min(Decimal::divide(op.money("VAL_PARTE") * Decimal(100), net.to_decimal(), 6).value_or(Decimal(0)),
                          Decimal(100));
    if (r.PERART31 < Decimal(0)) r.PERART31 = Decimal(0);
    r.reinvestment = percent(max0(r.result1 - reduced), r.PERART31);
  }
  r.GAN_TRIV = r.result1.is_zero() ? Money() : max0(r.result1 - reduced - r.reinvestment);
  r.VAL_NAOTRI = reduced + r.reinvestment;
}

}  // namespace

GainResult FCALGAN(const Record& op, const std::vector<Record>& part_rows, Money same_nature_total, bool non_resident) {
  std::vector<const Record*> parts = pointers(part_rows);
  GainResult r;
  const int kind = op.integer("TIPO_BEM");
  const bool earlier = yes(op, "VENDAANT");
  const bool instalments = yes(op, "VEN_PRAZO") || earlier;
  const Decimal rate = gain_rate(op);
  Money sale = op.money("VAL_ALI");
  const Money brokerage = earlier ? Money() : op.money("VAL_CORR");
  core::Date sale_date = op.date("DATA_ALI");

  Money received_in_year;
  for (int m = 1; m <= 12; ++m) received_in_year += op.money("REC_MES" + mm(m));

  if (earlier) {
    // A sale of an earlier year: what is received now, of which the typed percentage
    // is gain.
    r.PER_TRI = op.number("PER_TRI");
    sale = received_in_year;
    r.cost = trunc((Decimal(1) - Decimal::divide(r.PER_TRI, Decimal(100), 8).value_or(Decimal(0))) *
                   received_in_year.to_decimal());
    r.acquisition_cost = r.cost;
    r.result1 = max0(sale - r.cost);
    r.result2 = r.result3 = r.result4 = r.result1;
  } else {
    if (kind == kHoldings && !parts.empty()) {
      Holding h = weighted_average(parts);
      r.cost = h.sale_cost;
      r.average_cost = h.average;
      r.sale_costs = h.sale_costs;
      if (!h.sale_date.is_empty()) sale_date = h.sale_date;
    } else if (yes(op, "PARCOMPRA") && !parts.empty()) {
      for (const Record* p : parts) r.cost += p->money("VALOR_CUST");
    } else {
      r.cost = op.money("CUS_ATUAL");
    }
    // The row keeps the whole cost, so that the swap's share is taken of it again, not of
    // itself, when the operation is computed once more.
    r.acquisition_cost = r.cost;
    if (kind == kRealEstate && core::trim(op.text("NATUOPER")) == "Permuta com recebimento torna") {
      r.swap = true;
      // A swap with a balance received: only the part of the cost that the balance
      // paid for is set against it.
      const Decimal whole = (r.cost + sale).to_decimal();
      const Decimal ratio = Decimal::divide(sale.to_decimal(), whole, 8, core::Rounding::HalfUp).value_or(Decimal(0));
      r.cost = trunc(r.cost * ratio);
    }
    r.result1 = max0(sale - r.cost - brokerage);

    const Money month_total = std::max(same_nature_total, sale);
    const auto limit = small_value_limit(op);
    r.small_value = yes(op, "PEQ_VALOR") && limit && month_total <= *limit;
    r.sole_property = kind == kRealEstate && op.text("USU_440") == "N" && sale <= kSolePropertyLimit;

    if (kind == kRealEstate) real_estate(op, parts, non_resident, earlier, r);
    else r.GAN_TRIV = r.result1;
    if (r.small_value || r.sole_property) {
      r.GAN_TRIV = Money();
      r.VAL_NAOTRI = r.result1;
      r.REDUCAO = r.FATOR1 = r.FATOR2 = r.reinvestment = Money();
    }
    r.VAL_IMPOSV = trunc(r.GAN_TRIV * rate);
    // The results after each reduction; an exempt small sale has none after the first.
    r.result2 = r.small_value ? Money() : r.result1 - r.REDUCAO;
    r.result3 = r.small_value ? Money() : r.result2 - r.FATOR1;
    r.result4 = r.result3 - r.FATOR2;
    if (kind == kRealEstate) {
      // Parts bought at different dates have no one factor: their reductions over the result.
      auto share = [](Money part, Money whole) {
        return Decimal::divide(part * Decimal(100), whole.to_decimal(), 6).value_or(Decimal(0));
      };
      const bool in_parts = yes(op, "PARCOMPRA") && !parts.empty();
      r.FR1_percent = in_parts ? share(r.FATOR1, r.result2) : (r.FR1 * Decimal(100)).rescaled(6);
      r.FR2_percent = in_parts ? share(r.FATOR2, r.result3) : (r.FR2 * Decimal(100)).rescaled(6);
    }
  }
  r.net_sale = sale - brokerage;

  // What was received in the year and taxed, month by month.
  const bool exempt = r.small_value || r.sole_property;
  if (instalments) {
    if (!earlier) {
      const Money net = sale - brokerage;
      r.PER_TRI = net > Money() ? Decimal::divide(r.GAN_TRIV * Decimal(100), net.to_decimal(), 6,
                                                  core::Rounding::HalfUp).value_or(Decimal(0))
                                : Decimal(0);
    }
    for (int m = 1; m <= 12; ++m) {
      GainMonth& g = r.months[size_t(m - 1)];
      g.REC_MES = op.money("REC_MES" + mm(m));
      g.IMP_PAG = op.money("IMP_PAG" + mm(m));
      g.IMP_LEI = op.money("IMP_LEI" + mm(m));
      if (exempt) continue;
      g.VAL_TRI = trunc(Decimal::divide(trunc(g.REC_MES * r.PER_TRI).to_decimal(), Decimal(100), 4).value_or(Decimal(0)));
      g.IMP_DEV = trunc(g.VAL_TRI * rate);
    }
    for (int m = 1; m <= 12; ++m) {
      const GainMonth& g = r.months[size_t(m - 1)];
      r.VAL_TRIBU += g.VAL_TRI;
      r.VAL_IMPOSP += g.IMP_DEV;
      r.VAL_RECOL += g.REC_MES;
      r.IMPPAGO += g.IMP_PAG;
      r.withheld += g.IMP_LEI;
    }
    if (earlier) r.GAN_TRIV = r.VAL_TRIBU, r.VAL_IMPOSV = r.VAL_IMPOSP;
    // Left for the years after: of an earlier sale what was still deferred, of this year's
    // what the instalments did not bring.
    if (earlier) {
      r.deferred_value = max0(op.money("VAL_DIFE") - r.VAL_RECOL);
      r.deferred_tax = max0(op.money("IMP_DIFE") - r.VAL_IMPOSP);
    } else {
      r.deferred_value = max0(r.net_sale - r.VAL_RECOL);
      r.deferred_tax = max0(r.VAL_IMPOSV - r.VAL_IMPOSP);
    }
  } else {
    r.VAL_TRIBU = r.GAN_TRIV;
    r.VAL_IMPOSP = r.VAL_IMPOSV;
    r.VAL_RECOL = sale - brokerage;
    r.IMPPAGO = op.money("IMPPAGO");  // typed for the whole operation
    if (kind == kHoldings) r.withheld = op.money("VAL_PARTE");
    // Received at once: everything in the month of the sale, the tax paid and withheld
    // included, so that the months add up to the operation.
    if (!sale_date.is_empty() && sale_date.year() == 2015) {
      GainMonth& g = r.months[size_t(sale_date.month() - 1)];
      g.REC_MES = sale;
      g.VAL_TRI = r.GAN_TRIV;
      g.IMP_DEV = r.VAL_IMPOSV;
      g.IMP_PAG = r.IMPPAGO;
      g.IMP_LEI = r.withheld;
    }
  }
  if (kind == kHoldings) r.tax_after_withheld = max0(r.VAL_IMPOSV - (instalments ? r.withheld : op.money("VAL_PARTE")));
  else r.tax_after_withheld = r.VAL_IMPOSV;
  return r;
}

void write_gain(const GainResult& r, Record& op, std::vector<Record*>& parts) {
  op.set_money("CUS_ATUAL", r.acquisition_cost);
  op.set_money("REDUCAO", r.REDUCAO);
  op.set_money("FATOR1", r.FATOR1);
  op.set_money("FATOR2", r.FATOR2);
  op.set_number("FR1", r.FR1.rescaled(8));
  op.set_number("FR2", r.FR2.rescaled(8));
  op.set_money("GAN_TRIV", r.GAN_TRIV);
  op.set_money("VAL_IMPOSV", r.VAL_IMPOSV);
  op.set_money("VAL_NAOTRI", r.VAL_NAOTRI);
  op.set_money("VAL_TRIBU", r.VAL_TRIBU);
  op.set_money("VAL_IMPOSP", r.VAL_IMPOSP);
  op.set_money("VAL_RECOL", r.VAL_RECOL);
  if (op.integer("TIPO_BEM") == kRealEstate) op.set_number("PERART31", r.PERART31.rescaled(6));
  op.set_money("IMPPAGO", r.IMPPAGO);
  if (yes(op, "VEN_PRAZO") || yes(op, "VENDAANT")) {
    if (!yes(op, "VENDAANT")) op.set_number("PER_TRI", r.PER_TRI.rescaled(6));
    if (is_shares(op)) op.set_money("VAL_PARTE", r.withheld);
  }
  for (int m = 1; m <= 12; ++m) {
    const GainMonth& g = r.months[size_t(m - 1)];
    op.set_money("REC_MES" + mm(m), g.REC_MES);
    op.set_money("VAL_TRI" + mm(m), g.VAL_TRI);
    op.set_money("IMP_DEV" + mm(m), g.IMP_DEV);
    op.set_money("IMP_PAG" + mm(m), g.IMP_PAG);
    op.set_money("IMP_LEI" + mm(m), g.IMP_LEI);
  }
  if (op.integer("TIPO_BEM") != kRealEstate) return;
  for (size_t i = 0; i < parts.size() && i < r.parts.size(); ++i) {
    const CostPartResult& c = r.parts[i];
    Record& p = *parts[i];
    p.set_number("PER_RED", c.PER_RED);
    p.set_number("PER_CUST", c.PER_CUST.rescaled(6));
    p.set_number("PER_RED1", c.PER_RED1.rescaled(8));
    p.set_number("PER_RED2", c.PER_RED2.rescaled(8));
    p.set_money("CUST_UNI", c.CUST_UNI);
    p.set_money("VALOR_REDU", c.VALOR_REDU);
    p.set_money("RESUL_2", c.RESUL_2);
    p.set_money("RESUL_3", c.RESUL_3);
  }
}

CellCheck VER_GAN(int value, const std::string& column, int TIPOPART) {
  CellCheck c;
  static const char* const kNames[] = {"", "Ação P.Nominativa", "Ação O.Nominativa", "Quotas           ",
                                       "Outras          "};
  if (column == "Tipo") {
    if (TIPOPART == 1) {
      c.accepted = value == 1 || value == 2;
      if (!c.accepted) c.message = {"1=Ação P.Nominativa 2=Ação O.Nominativa"_cp.data()};
    } else if (TIPOPART == 2) {
      c.accepted = value == 3 || value == 4;
      if (!c.accepted) c.message = {"3=Quotas            4=Outras          "};
    } else {
      c.accepted = value == 3;
      if (!c.accepted) c.message = {"3=Quotas           "};
    }
    if (c.accepted) c.LOTE = core::cp850::from_utf8(kNames[value]);
  } else {
    c.accepted = value >= 1 && value <= 3;
    if (!c.accepted)
      c.message = {"1=Saldo                ", "2=Aquisição/Bonificação"_cp.data(), "3=Alienação           "_cp.data()};
  }
  return c;
}

GainResult gain_of(const Record& operation, const std::vector<Record>& operations, const std::vector<Record>& all_parts,
                   bool non_resident) {
  std::vector<Record> parts;
  for (const Record* p : parts_of(operation, all_parts)) parts.push_back(*p);
  return FCALGAN(operation, parts, same_nature_month_total(operation, operations), non_resident);
}

GainTotals SOMA_NTRIB(std::vector<Record>& operations, std::vector<Record>& all_parts, core::Date ULTRESI,
                      core::Date ULTIMOV, bool non_resident) {
  GainTotals t;
  t.ULTRESI = ULTRESI;
  t.ULTIMOV = ULTIMOV;
  for (Record& op : operations) {
    const int kind = op.integer("TIPO_BEM");
    if (kind == kVariableIncome || kind < kRealEstate || kind > kHoldings) continue;
    std::vector<Record> parts;
    std::vector<Record*> part_rows;
    for (Record& p : all_parts)
      if (p.integer("BEM_NRO") == op.integer("BEM_NRO") && p.integer("RVAR_NRO") == 0) {
        parts.push_back(p);
        part_rows.push_back(&p);
      }
    const GainResult r = gain_of(op, operations, all_parts, non_resident);
    write_gain(r, op, part_rows);
    const bool earlier = yes(op, "VENDAANT");
    const bool instalments = yes(op, "VEN_PRAZO") || earlier;

    // Each exempt part in exactly one line of the exempt income.
    if (r.small_value) t.I3_04GCPVC += r.VAL_NAOTRI;
    else if (r.sole_property) t.I3_04UNICC += r.VAL_NAOTRI;
    else if (kind == kRealEstate) t.I3_04REDUC += max0(r.VAL_NAOTRI);

    t.ENTRADGP += r.VAL_RECOL;
    const Money taxable = instalments ? r.VAL_TRIBU : r.GAN_TRIV;
    Money paid = r.IMPPAGO;
    if (is_shares(op) && !instalments) paid += r.withheld;
    t.I4_02 += max0(taxable - paid);
    t.I13_46 += paid;
    if (is_shares(op) && instalments) t.I13_48 += r.withheld;

    if (!earlier) {
      const Money net = op.money("VAL_ALI") - op.money("VAL_CORR");
      if (instalments) t.VALFUTUR += max0(net - r.VAL_RECOL);
      t.ISENTNAO += r.VAL_NAOTRI + r.GAN_TRIV - paid;
    } else if (op.text("FOIDIFE") == "N") {
      t.VALFUTUR += max0(op.money("VAL_DIFE") - r.VAL_RECOL);
    }

    // The costs of what was sold, by the year they were paid.
    t.CUSTOANO += op.money("VAL_CORR");
    if (earlier) {
      t.CUSTOANT += r.cost;
    } else if (kind == kHoldings) {
      t.CUSTOANO += r.cost;
    } else if (yes(op, "PARCOMPRA") && !parts.empty()) {
      for (const Record& p : parts) (p.date("DATA_CUST").year() == 2015 ? t.CUSTOANO : t.CUSTOANT) += p.money("VALOR_CUST");
    } else {
      (op.date("DATA_ADQ").year() == 2015 ? t.CUSTOANO : t.CUSTOANT) += r.cost;
    }

    const core::Date sold = op.date("DATA_ALI");
    if (kind == kRealEstate && !sold.is_empty()) {
      if (r.reinvestment > Money() && (t.ULTRESI.is_empty() || five_years_after(t.ULTRESI) < sold)) t.ULTRESI = sold;
      if (r.sole_property && (t.ULTIMOV.is_empty() || five_years_after(t.ULTIMOV) < sold)) t.ULTIMOV = sold;
    }
  }
  return t;
}

}  // namespace vormel::tax
