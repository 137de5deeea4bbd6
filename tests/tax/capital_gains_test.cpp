// Capital gains worked out by hand from the law: the reductions of old real estate, the
// exemptions at their limits, instalments, holdings, and the year's totals.
#include <gtest/gtest.h>

#include "core/text.h"
#include "tax/capital_gains.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }
std::string S(Money m) { return m.to_string(); }
core::Date day(int y, int m, int d) { return *core::Date::from_ymd(y, m, d); }

Record operation(int kind, const char* sale, const char* cost, core::Date bought, core::Date sold) {
  Record r;
  r.set_number("BEM_NRO", 1);
  r.set_number("TIPO_BEM", kind);
  r.set_money("VAL_ALI", M(sale));
  r.set_money("CUS_ATUAL", M(cost));
  r.set("DATA_ADQ", bought);
  r.set("DATA_ALI", sold);
  return r;
}

Record part(const char* cost, core::Date date) {
  Record p;
  p.set_number("BEM_NRO", 1);
  p.set_money("VALOR_CUST", M(cost));
  p.set("DATA_CUST", date);
  return p;
}

TEST(CapitalGains, MonthsAndFactorsOfLei11196) {
  EXPECT_EQ(DIF_MESES(day(1980, 5, 10), day(2005, 11, 30)), 119);  // counted from 01/1996
  EXPECT_EQ(DIF_MESES(day(1995, 12, 31), day(2005, 11, 30)), 119);  // up to 31/12/1995 included
  EXPECT_EQ(DIF_MESES(day(1996, 1, 1), day(2005, 11, 30)), 119);
  EXPECT_EQ(DIF_MESES(day(2005, 12, 1), day(2015, 6, 15)), 115);
  EXPECT_EQ(DIF_MESES(day(2010, 3, 1), day(2015, 6, 15)), 64);
  EXPECT_EQ(reduction_factor(*Decimal::parse("0.0060"), 119).to_string(), "0.50927262");
  EXPECT_EQ(reduction_factor(*Decimal::parse("0.0035"), 115).to_string(), "0.33088361");
  EXPECT_EQ(reduction_factor(*Decimal::parse("0.0035"), 64).to_string(), "0.20037220");
  EXPECT_EQ(reduction_factor(*Decimal::parse("0.0035"), 0).to_string(), "0");
  // Lei 7.713 art. 18: 5% a year before 1989, everything before 1970.
  EXPECT_EQ(FPER_RED(1980), 45);
  EXPECT_EQ(FPER_RED(1969), 100);
  EXPECT_EQ(FPER_RED(1988), 5);
  EXPECT_EQ(FPER_RED(1989), 0);
}

TEST(CapitalGains, RealEstateReductionsWorkedOut) {
  struct Case {
    const char* name;
    core::Date bought;
    const char* cost;
    const char* reinvested;
    const char* reducao, *fator1, *fator2, *reinvestment, *taxable, *tax, *exempt;
  } cases[] = {
      // Bought 1980 for 100,000.00, sold 06/2015 for 500,000.00. Gain 400,000.00.
      // Lei 7.713: 45% → 100 × 400,000.00 × 45 ÷ 10,000 = 180,000.00.
      // FR1 over 119 months = 0.50927262: 400,000.00 × FR1 = 203,709.04; × 55% = 112,039.97.
      // FR2 over 115 months = 0.33088361: (400,000.00 − 203,709.04) × FR2 = 64,949.46; × 55% = 35,722.20.
      // Taxable 400,000.00 − 180,000.00 − 112,039.97 − 35,722.20 = 72,237.83; tax 15% = 10,835.67.
      {"1980", day(1980, 5, 10), "100000", "0", "180000.00", "112039.97", "35722.20", "0.00", "72237.83", "10835.67",
       "327762.17"},
      // Bought 03/2010 for 300,000.00: only FR2, over 64 months = 0.20037220.
      // 200,000.00 × FR2 = 40,074.44; taxable 159,925.56; tax 23,988.83.
      {"2010", day(2010, 3, 1), "300000", "0", "0.00", "0.00", "40074.44", "0.00", "159925.56", "23988.83",
       "40074.44"},
      // The same with half of the net value reinvested in a home (art. 39): 50% of
      // 159,925.56 = 79,962.78 exempt; taxable 79,962.78; tax 11,994.41.
      {"2010 reinvested", day(2010, 3, 1), "300000", "250000", "0.00", "0.00", "40074.44", "79962.78", "79962.78",
       "11994.41", "120037.22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record op = operation(1, "500000", c.cost, c.bought, day(2015, 6, 15));
    if (std::string(c.reinvested) != "0") {
      op.set_text("USA_ART31", "S");
      op.set_money("VAL_PARTE", M(c.reinvested));
    }
    const GainResult r = FCALGAN(op, {});
    EXPECT_EQ(S(r.REDUCAO), c.reducao);
    EXPECT_EQ(S(r.FATOR1), c.fator1);
    EXPECT_EQ(S(r.FATOR2), c.fator2);
    EXPECT_EQ(S(r.reinvestment), c.reinvestment);
    EXPECT_EQ(S(r.GAN_TRIV), c.taxable);
    EXPECT_EQ(S(r.VAL_IMPOSV), c.tax);
    EXPECT_EQ(S(r.VAL_NAOTRI), c.exempt);
    // Without instalments the whole sale is in its month.
    EXPECT_EQ(S(r.months[5].REC_MES), "500000.00");
    EXPECT_EQ(S(r.months[5].VAL_TRI), c.taxable);
  }
}

// Land bought on 10/03/1985 for 40,000.00, a house built on it finished on 15/09/2008 for
// 160,000.00; the whole sold on 20/06/2015 for 600,000.00. Gain (Result 1) 400,000.00.
// Each part takes its share of the gain and its own reductions by its own date:
// - land: 40,000 ÷ 200,000 = 20%, 80,000.00 of the gain. Lei 7.713 for 1985:
//   (1989 − 1985) × 5 = 20% → 16,000.00. FR1 over 01/1996 to 11/2005, 119 months:
//   1 − 1/1.006^119 = 0.50927262; 80,000.00 × FR1 = 40,741.80, × 80% = 32,593.44.
//   FR2 over 12/2005 to 06/2015, 115 months: 0.33088361;
//   (80,000.00 − 40,741.80) × FR2 = 12,989.89, × 80% = 10,391.91.
//   Exempt 58,985.35 of its 80,000.00.
// - house: 80%, 320,000.00 of the gain. No Lei 7.713 reduction (after 1988), no FR1
//   (after 11/2005); FR2 over 09/2008 to 06/2015, 82 months: 1 − 1/1.0035^82 = 0.24911211;
//   320,000.00 × FR2 = 79,715.87.
//   Exempt 79,715.87 of its 320,000.00.
// Reductions: Lei 7.713 16,000.00; FR1 32,593.44; FR2 10,391.91 + 79,715.87 = 90,107.78.
// Exempt 138,701.22, never more than the gain; taxable 261,298.78, tax 15% 39,194.81.
TEST(CapitalGains, APropertyBoughtInPartsIsReducedPartByPart) {
  Record op = operation(1, "600000", "0", day(1985, 3, 10), day(2015, 6, 20));
  op.set_text("PARCOMPRA", "S");
  const GainResult r = FCALGAN(op, {part("40000", day(1985, 3, 10)), part("160000", day(2008, 9, 15))});
  EXPECT_EQ(S(r.cost), "200000.00");
  EXPECT_EQ(S(r.result1), "400000.00");
  ASSERT_EQ(r.parts.size(), 2u);
  struct Expected {
    int per_red;
    const char *share, *fr1, *fr2, *gain, *reducao, *fator1, *fator2;
  } parts[] = {{20, "20.000000", "0.50927262", "0.33088361", "80000.00", "16000.00", "32593.44", "10391.91"},
               {0, "80.000000", "0", "0.24911211", "320000.00", "0.00", "0.00", "79715.87"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CostPartResult& c = r.parts[i];
    EXPECT_EQ(c.PER_RED, parts[i].per_red);
    EXPECT_EQ(c.PER_CUST.to_string(), parts[i].share);
    EXPECT_EQ(c.PER_RED1.to_string(), parts[i].fr1);
    EXPECT_EQ(c.PER_RED2.to_string(), parts[i].fr2);
    EXPECT_EQ(S(c.CUST_UNI), parts[i].gain);
    EXPECT_EQ(S(c.VALOR_REDU), parts[i].reducao);
    EXPECT_EQ(S(c.RESUL_2), parts[i].fator1);
    EXPECT_EQ(S(c.RESUL_3), parts[i].fator2);
  }
  EXPECT_EQ(S(r.REDUCAO), "16000.00");
  EXPECT_EQ(S(r.FATOR1), "32593.44");
  EXPECT_EQ(S(r.FATOR2), "90107.78");
  EXPECT_EQ(S(r.VAL_NAOTRI), "138701.22");
  EXPECT_EQ(S(r.GAN_TRIV), "261298.78");
  EXPECT_EQ(S(r.VAL_IMPOSV), "39194.81");
}

TEST(CapitalGains, ACostPartWithoutCostTakesNoShareOfTheGain) {
  // Parts of 100,000.00 (1980) and 0.00 (2010): the first is the whole cost, so the gain
  // is reduced exactly as with the single cost of 1980 (72,237.83 taxable). A part of
  // no cost counted as 100% would reduce the gain a second time.
  Record op = operation(1, "500000", "0", day(1980, 5, 10), day(2015, 6, 15));
  op.set_text("PARCOMPRA", "S");
  const GainResult r = FCALGAN(op, {part("100000", day(1980, 5, 10)), part("0", day(2010, 3, 1))});
  ASSERT_EQ(r.parts.size(), 2u);
  EXPECT_EQ(r.parts[0].PER_CUST.to_string(), "100.000000");
  EXPECT_EQ(r.parts[1].PER_CUST.to_string(), "0.000000");
  EXPECT_EQ(S(r.GAN_TRIV), "72237.83");
  // No cost at all: the parts share the gain (500,000.00) equally, 50% each.
  Record free = operation(1, "500000", "0", day(1980, 5, 10), day(2015, 6, 15));
  free.set_text("PARCOMPRA", "S");
  const GainResult g = FCALGAN(free, {part("0", day(1980, 5, 10)), part("0", day(2010, 3, 1))});
  EXPECT_EQ(g.parts[0].PER_CUST.to_string(), "50.000000");
  EXPECT_EQ(S(g.REDUCAO), "112500.00");  // 50 × 500,000.00 × 45 ÷ 10,000
  EXPECT_LE(g.VAL_NAOTRI, g.result1);
  // A part below zero paid nothing: it takes no share, and the others' shares still add
  // up to 100%. Parts of 150,000.00 (1965), 150,000.00 (1966) and −100,000.00 (2015):
  // 50% each for the first two, both wholly reduced (Lei 7.713, before 1970), so the
  // whole gain of 300,000.00 is exempt and no more (shares of 75%, 75% and −50% made it
  // 450,000.00).
  Record below = operation(1, "500000", "0", day(1965, 5, 10), day(2015, 6, 15));
  below.set_text("PARCOMPRA", "S");
  const GainResult b = FCALGAN(below, {part("150000", day(1965, 5, 10)), part("150000", day(1966, 5, 10)),
                                       part("-100000", day(2015, 1, 10))});
  EXPECT_EQ(S(b.result1), "300000.00");
  EXPECT_EQ(b.parts[0].PER_CUST.to_string(), "50.000000");
  EXPECT_EQ(b.parts[2].PER_CUST.to_string(), "0.000000");
  EXPECT_EQ(S(b.VAL_NAOTRI), "300000.00");
  EXPECT_EQ(S(b.GAN_TRIV), "0.00");
}

TEST(CapitalGains, ExemptionsAtTheirLimitsOneCentEitherSide) {
  struct Case {
    const char* name;
    int kind, part_kind;
    const char* answer_field;
    const char* answer;
    const char* sale;
    bool exempt;
  } cases[] = {
      {"sole property below", 1, 0, "USU_440", "N", "439999.99", true},
      {"sole property at", 1, 0, "USU_440", "N", "440000.00", true},
      {"sole property above", 1, 0, "USU_440", "N", "440000.01", false},
      {"small value below", 2, 0, "PEQ_VALOR", "S", "34999.99", true},
      {"small value at", 2, 0, "PEQ_VALOR", "S", "35000.00", true},
      {"small value above", 2, 0, "PEQ_VALOR", "S", "35000.01", false},
      {"shares below", 3, 1, "PEQ_VALOR", "S", "19999.99", true},
      {"shares at", 3, 1, "PEQ_VALOR", "S", "20000.00", true},
      {"shares above", 3, 1, "PEQ_VALOR", "S", "20000.01", false},
      {"quotas above the shares' limit", 3, 2, "PEQ_VALOR", "S", "20000.01", true},
      {"fund quotas never", 3, 3, "PEQ_VALOR", "S", "15000.00", false},
      {"answered no", 2, 0, "PEQ_VALOR", "N", "30000.00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record op = operation(c.kind, c.sale, "10000", day(2010, 3, 1), day(2015, 6, 15));
    op.set_number("TIPOPART", c.part_kind);
    op.set_text(c.answer_field, c.answer);
    const GainResult r = FCALGAN(op, {});
    Record plain = op;
    plain.set_text(c.answer_field, "");
    const GainResult taxed = FCALGAN(plain, {});
    if (c.exempt) {
      EXPECT_EQ(S(r.GAN_TRIV), "0.00");
      EXPECT_EQ(S(r.VAL_IMPOSV), "0.00");
      EXPECT_EQ(r.VAL_NAOTRI, r.result1);
    } else {
      // Above the limit the stored answer changes nothing: the gain is taxed.
      EXPECT_GT(r.GAN_TRIV, Money());
      EXPECT_EQ(r.GAN_TRIV, taxed.GAN_TRIV);
      EXPECT_EQ(r.VAL_IMPOSV, taxed.VAL_IMPOSV);
    }
  }
  // Shares of 20,000.01 bought for 10,000.00: 10,000.01 taxed at 15% = 1,500.00.
  Record shares = operation(3, "20000.01", "10000", day(2010, 3, 1), day(2015, 6, 15));
  shares.set_number("TIPOPART", 1);
  shares.set_text("PEQ_VALOR", "S");
  EXPECT_EQ(S(FCALGAN(shares, {}).VAL_IMPOSV), "1500.00");
}

TEST(CapitalGains, SalesOfTheSameNatureInAMonthShareTheSmallValueLimit) {
  // Two goods of 20,000.00 each in June, both answered as small value: together 40,000.00,
  // over 35,000.00, so both gains (5,000.00 each) are taxed and go to exclusive line 02.
  std::vector<Record> ops = {operation(2, "20000", "15000", day(2014, 1, 1), day(2015, 6, 10)),
                             operation(2, "20000", "15000", day(2014, 1, 1), day(2015, 6, 20))};
  ops[1].set_number("BEM_NRO", 2);
  for (auto& op : ops) op.set_text("PEQ_VALOR", "S");
  std::vector<Record> parts;
  GainTotals t = SOMA_NTRIB(ops, parts);
  EXPECT_EQ(S(t.I3_04GCPVC), "0.00");
  EXPECT_EQ(S(t.I4_02), "10000.00");
  // One in July: each month alone is within the limit, both exempt.
  ops[1].set("DATA_ALI", day(2015, 7, 20));
  t = SOMA_NTRIB(ops, parts);
  EXPECT_EQ(S(t.I3_04GCPVC), "10000.00");
  EXPECT_EQ(S(t.I4_02), "0.00");
}

TEST(CapitalGains, InstalmentsAcrossMonthsAndASaleOfAnEarlierYear) {
  // The 2010 property (taxable 159,925.56 of a net 500,000.00) sold in instalments:
  // taxable share 31.985112%. June 100,000.00: 3,198,511.20 ÷ 100 = 31,985.11, tax
  // 4,797.76; September 150,000.00: 47,977.66, tax 7,196.64.
  std::vector<Record> ops = {operation(1, "500000", "300000", day(2010, 3, 1), day(2015, 6, 15))};
  Record& op = ops[0];
  op.set_text("VEN_PRAZO", "S");
  op.set_money("REC_MES06", M("100000"));
  op.set_money("REC_MES09", M("150000"));
  op.set_money("IMP_PAG06", M("4797.76"));
  const GainResult r = FCALGAN(op, {});
  EXPECT_EQ(r.PER_TRI.to_string(), "31.985112");
  EXPECT_EQ(S(r.months[5].VAL_TRI), "31985.11");
  EXPECT_EQ(S(r.months[5].IMP_DEV), "4797.76");
  EXPECT_EQ(S(r.months[8].VAL_TRI), "47977.66");
  EXPECT_EQ(S(r.months[8].IMP_DEV), "7196.64");
  EXPECT_EQ(S(r.VAL_TRIBU), "79962.77");
  std::vector<Record> parts;
  const GainTotals t = SOMA_NTRIB(ops, parts);
  EXPECT_EQ(S(t.ENTRADGP), "250000.00");
  EXPECT_EQ(S(t.VALFUTUR), "250000.00");  // still to receive
  EXPECT_EQ(S(t.I4_02), "75165.01");      // 79,962.77 taxed in the year − 4,797.76 paid
  EXPECT_EQ(S(t.I13_46), "4797.76");
  EXPECT_EQ(S(ops[0].money("VAL_TRI09")), "47977.66");  // the computed months are in the row

  // Sold in 2013 with 30% taxable: 10,000.00 received in March gives 3,000.00 taxable
  // and 450.00 tax.
  Record earlier = operation(1, "0", "0", day(2000, 1, 1), day(2013, 5, 2));
  earlier.set_text("VENDAANT", "S");
  earlier.set_number("PER_TRI", *Decimal::parse("30"));
  earlier.set_money("REC_MES03", M("10000"));
  const GainResult e = FCALGAN(earlier, {});
  EXPECT_EQ(S(e.months[2].VAL_TRI), "3000.00");
  EXPECT_EQ(S(e.months[2].IMP_DEV), "450.00");
  EXPECT_EQ(S(e.GAN_TRIV), "3000.00");
}

TEST(CapitalGains, HoldingsAtTheirWeightedAverageCost) {
  // 1,000 held for 10,000.00 and 500 bought for 8,000.00: average 12.00; 600 sold in
  // August cost 7,200.00. Sold for 30,000.00: gain 22,800.00.
  std::vector<Record> parts;
  auto movement = [&](int kind, int quantity, const char* cost, core::Date when) {
    Record p = part(cost, when);
    p.set_number("TIPO_OPER", kind);
    p.set_number("MOV_ACAO", quantity);
    parts.push_back(p);
  };
  movement(1, 1000, "10000", day(2014, 12, 31));
  movement(2, 500, "8000", day(2015, 3, 2));
  movement(3, 600, "0", day(2015, 8, 10));
  struct Case {
    int part_kind;
    const char* withheld, *tax, *after;
  } cases[] = {
      {1, "1.50", "3420.00", "3418.50"},  // shares: 15%, less the Lei 11.033 tax withheld
      {3, "0", "4560.00", "4560.00"},     // real-estate fund quotas: 20%
  };
  for (const Case& c : cases) {
    Record op = operation(3, "30000", "0", day(2014, 12, 31), core::Date());
    op.set_number("TIPOPART", c.part_kind);
    op.set_money("VAL_PARTE", M(c.withheld));
    const GainResult r = FCALGAN(op, parts);
    EXPECT_EQ(S(r.cost), "7200.00");
    EXPECT_EQ(S(r.GAN_TRIV), "22800.00");
    EXPECT_EQ(S(r.VAL_IMPOSV), c.tax);
    EXPECT_EQ(S(r.tax_after_withheld), c.after);
    EXPECT_EQ(S(r.months[7].REC_MES), "30000.00");  // the month of the sale row
  }
  // A sale of what was never held has no cost (and no division by zero).
  Record op = operation(3, "30000", "0", day(2014, 12, 31), day(2015, 8, 10));
  EXPECT_EQ(S(FCALGAN(op, {parts[2]}).cost), "0.00");
}

TEST(CapitalGains, YearTotalsPutEachExemptPartInOneLine) {
  std::vector<Record> ops = {
      operation(1, "500000", "100000", day(1980, 5, 10), day(2015, 6, 15)),  // reductions
      operation(1, "400000", "100000", day(2000, 1, 1), day(2015, 8, 1)),    // sole property
      operation(2, "30000", "10000", day(2014, 1, 1), day(2015, 9, 1)),      // small value
  };
  for (int i = 0; i < 3; ++i) ops[size_t(i)].set_number("BEM_NRO", i + 1);
  ops[1].set_text("USU_440", "N");
  ops[2].set_text("PEQ_VALOR", "S");
  ops[0].set_money("IMPPAGO", M("10835.67"));
  std::vector<Record> parts;
  const GainTotals t = SOMA_NTRIB(ops, parts, core::Date(), core::Date());
  EXPECT_EQ(S(t.I3_04REDUC), "327762.17");
  EXPECT_EQ(S(t.I3_04UNICC), "300000.00");
  EXPECT_EQ(S(t.I3_04GCPVC), "20000.00");
  EXPECT_EQ(S(t.I4_02), "61402.16");  // 72,237.83 − 10,835.67
  EXPECT_EQ(S(t.I13_46), "10835.67");
  EXPECT_EQ(t.ULTIMOV, day(2015, 8, 1));
  EXPECT_EQ(S(t.CUSTOANT), "210000.00");
}

TEST(CapitalGains, ASaleReceivedAtOnceHasItsTaxPaidInTheMonthOfTheSale) {
  // A car sold in March for 100,000.00 (cost 60,000.00), 1,000.00 of its tax paid; shares
  // sold in August with 1.50 withheld under Lei 11.033.
  std::vector<Record> ops = {operation(2, "100000", "60000", day(2010, 5, 10), day(2015, 3, 15)),
                             operation(3, "30000", "20000", day(2014, 12, 31), day(2015, 8, 10))};
  ops[1].set_number("BEM_NRO", 2);
  ops[1].set_number("TIPOPART", 1);
  ops[0].set_money("IMPPAGO", M("1000"));
  ops[1].set_money("VAL_PARTE", M("1.50"));
  std::vector<Record> parts;
  GainTotals t = SOMA_NTRIB(ops, parts);
  EXPECT_EQ(S(ops[0].money("IMP_PAG03")), "1000.00");
  EXPECT_EQ(S(ops[0].money("IMP_DEV03")), "6000.00");
  EXPECT_EQ(S(ops[1].money("IMP_LEI08")), "1.50");
  Money paid_months;
  for (int m = 1; m <= 12; ++m) paid_months += ops[0].money("IMP_PAG" + core::pad_left(std::to_string(m), 2, '0'));
  EXPECT_EQ(S(paid_months), "1000.00");  // the months add up to the operation
  EXPECT_EQ(S(t.I13_46), "1001.50");
  // The tax paid typed away again leaves nothing paid, whatever the months held before.
  ops[0].set_money("IMPPAGO", Money());
  t = SOMA_NTRIB(ops, parts);
  EXPECT_EQ(S(ops[0].money("IMP_PAG03")), "0.00");
  EXPECT_EQ(S(t.I13_46), "1.50");
}

TEST(CapitalGains, HoldingCellsChecked) {
  EXPECT_TRUE(VER_GAN(2, "Tipo", 1).accepted);
  EXPECT_FALSE(VER_GAN(3, "Tipo", 1).accepted);
  EXPECT_TRUE(VER_GAN(4, "Tipo", 2).accepted);
  EXPECT_FALSE(VER_GAN(4, "Tipo", 3).accepted);
  EXPECT_TRUE(VER_GAN(3, "Mov.", 1).accepted);
  EXPECT_FALSE(VER_GAN(4, "Mov.", 1).accepted);
}

TEST(CapitalGains, ASwapComputedAgainKeepsItsCost) {
  // A house worth 300,000.00 swapped for another with a balance of 100,000.00 received: the
  // balance paid for 100 ÷ 400 of the cost, 75,000.00, and the gain is 25,000.00. The row
  // keeps the whole cost, so the share is taken of it again and not of itself.
  std::vector<Record> ops = {operation(1, "100000", "300000", day(2010, 3, 1), day(2015, 6, 15))};
  ops[0].set_text("NATUOPER", "Permuta com recebimento torna");
  std::vector<Record> parts;
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    SOMA_NTRIB(ops, parts);
    EXPECT_EQ(S(ops[0].money("CUS_ATUAL")), "300000.00");
    const GainResult r = gain_of(ops[0], ops, parts);
    EXPECT_TRUE(r.swap);
    EXPECT_EQ(S(r.acquisition_cost), "300000.00");
    EXPECT_EQ(S(r.cost), "75000.00");
    EXPECT_EQ(S(r.result1), "25000.00");
    EXPECT_EQ(S(r.GAN_TRIV + r.VAL_NAOTRI), "25000.00");
  }
}

}  // namespace
}  // namespace vormel::tax
