// The rules of the calculation and donation screens that are not lines of the
// computation: the model switch, the quota field, the room for a direct donation, and the
// simplified simulator run both ways.
#include <gtest/gtest.h>

#include "core/cp850.h"
#include "tax/computation.h"
#include "tax/direct_donation.h"
#include "tax/model_choice.h"
#include "tax/simulator.h"

namespace vormel::tax {
namespace {

Money M(const char* text) { return *Money::parse(text); }

Record payment(int code, const char* paid, const char* not_deductible = "0") {
  Record r;
  r.set_number("I6_3", code);
  r.set_money("I6_4", M(paid));
  r.set_money("I6_5", M(not_deductible));
  return r;
}

TEST(DirectDonation, RoomWithinTheThreeAndTheSixPercent) {
  struct Case {
    const char* what;
    const char* tax;
    std::vector<Record> payments;
    const char* limit;
  } cases[] = {
      {"nothing given", "1000", {}, "30.00"},
      {"20 to a children's fund", "1000", {payment(39, "20")}, "10.00"},
      {"40 of incentives", "1000", {payment(40, "40")}, "20.00"},
      // 40 of incentives and 20 to a fund fill the 6%: another donation would not count.
      {"the 6% filled", "1000", {payment(40, "40"), payment(39, "20")}, "0.00"},
      {"only the deductible part counts", "1000", {payment(41, "100", "50")}, "10.00"},
      {"other codes do not count", "1000", {payment(45, "10"), payment(1, "500")}, "30.00"},
      {"truncated to cents", "1234.56", {}, "37.03"},
      {"no tax", "0", {}, "0.00"},
  };
  for (const Case& c : cases) {
    const DonationRoom room = direct_donation_room(M(c.tax), c.payments);
    EXPECT_EQ(room.limit, M(c.limit)) << c.what;
  }
  const DonationRoom room = direct_donation_room(M("1000"), {payment(40, "40"), payment(39, "20"), payment(43, "5")});
  EXPECT_EQ(room.NAPLICA, M("45"));
  EXPECT_EQ(room.NAPLECA, M("20"));
}

// The room agrees with the incentive pass: a donation as large as the room is wholly
// deductible, one cent more is not.
TEST(DirectDonation, RoomIsWhatTheIncentivePassDeducts) {
  for (const char* given : {"0", "250", "371.83"}) {
    DeclarationData d;
    d.vars.set_text("USAPADRAO", "N");
    Record income;
    income.set_text("I1_1", "J");
    income.set_text("I1_11", "S");
    income.set_money("I1_4", M("60000"));
    d.income.push_back(income);
    if (M(given) > Money()) d.payments.push_back(payment(40, given));
    Computation c(d);
    c.CALC(4);
    c.CALC(1);
    c.CALC(7);
    const Money room = direct_donation_room(d.vars.money("I13_21"), d.payments).limit;
    d.payments.push_back(payment(39, room.to_string().c_str()));
    c.CALC(7);
    EXPECT_TRUE(d.payments.back().money("I6_5").is_zero()) << given;
    d.payments.back().set_money("I6_4", room + M("0.01"));
    c.CALC(7);
    EXPECT_EQ(d.payments.back().money("I6_5"), M("0.01")) << given;
  }
}

TEST(ModelChoice, SwitchAndQuotaFieldByKindOfDeclaration) {
  struct Case {
    const char *what, *final, *exit, *to_pay;
    bool switchable, quotas;
  } cases[] = {
      {"ordinary with tax to pay", "N", "N", "100", true, true},
      {"ordinary with nothing to pay", " ", "", "0", true, false},
      {"final espólio", "S", "N", "100", false, false},
      {"exit", "N", "S", "100", false, false},
  };
  for (const Case& c : cases) {
    Record v;
    v.set_text("DECFINAL", c.final);
    v.set_text("DECSAIDA", c.exit);
    v.set_money("I13_36", M(c.to_pay));
    EXPECT_EQ(model_switch_refusal(v).empty(), c.switchable) << c.what;
    EXPECT_EQ(VE_QUOT(v), c.quotas) << c.what;
  }
  Record estate;
  estate.set_text("DECFINAL", "S");
  EXPECT_EQ(core::cp850::to_utf8(model_switch_refusal(estate).at(0)), "A declaração final de espólio só pode ser uma completa");
  Record exit;
  exit.set_text("DECSAIDA", "S");
  EXPECT_EQ(core::cp850::to_utf8(model_switch_refusal(exit).at(0)),
            "A declaração de saída definitiva só pode ser uma completa");
}

// Mode 4 gives back what mode 2 was asked, and mode 2 the income mode 4 was given.
TEST(Simulator, SimplifiedBothWays) {
  Record v;
  v.set_money("I13_35", M("500"));
  struct Case {
    const char *to_pay, *income;
  } cases[] = {{"1000", "47485.50"}, {"7627.07", "83771.69"}, {"-387.43", "30000.00"}};
  for (const Case& c : cases) {
    const Inverse r = inverse_simplified(v, M(c.to_pay));
    ASSERT_TRUE(r.income) << c.to_pay;
    EXPECT_EQ(*r.income, M(c.income)) << c.to_pay;
  }
  EXPECT_EQ(simplified_balance_of_income(v, M("47485.50")), M("1000"));
  EXPECT_EQ(simplified_balance_of_income(v, M("60000")), M("2765.98"));
  EXPECT_EQ(simplified_balance_of_income(v, M("30000")), M("-387.43"));
}

}  // namespace
}  // namespace vormel::tax
