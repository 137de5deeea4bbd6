/*
 * Tests the season summary functions, each fed ClientFigures or SeasonFigures built with the
 * fixture's client, finding and usage helpers. Results refer to clients by their index in the
 * input vector, so the asserts read indexes or map them back to CPFs. Balances and fees pass
 * through reais, and the expected totals (7800 + 500 for twelve balances of 1,00 to 12,00 plus one
 * of 5,00) show it takes cents. Together the cases pin down the sort orders, the tie-breaks, what
 * is left out of each list and what empty input gives.
 */
#include "dashboard/season_summary.h"

#include <gtest/gtest.h>

#include "figures_fixture.h"

namespace {

using namespace dashboard_test;

// Maps the result's client indexes to their CPFs, in result order, so an expected ranking can be
// written as a list of CPFs.
std::vector<std::string> cpfs(const std::vector<ClientFigures>& clients, const std::vector<std::size_t>& indexes) {
  std::vector<std::string> out;
  for (auto i : indexes) out.push_back(clients[i].cpf);
  return out;
}

TEST(SeasonSummary, CountsByStatusNameTheCodeOnce) {
  std::vector<ClientFigures> clients = {
      client("/a/", "1", "A", 0, 3, ""),         client("/a/", "2", "B", 0, 1, "EM ANDAMENTO"),
      client("/b/", "3", "C", 0, 3, "ENTREGUE"), client("/b/", "4", "D", 0, 3, "ENVIADA"),
      client("/b/", "5", "E", 0, 7, ""),
  };
  clients[4].computed = false;  // counted under its status all the same
  auto lines = count_by_status(clients);
  // Three distinct statuses (1, 3 and 7) give three lines, in ascending status order.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].status, 1);
  EXPECT_EQ(lines[0].count, 1);
  EXPECT_EQ(lines[1].status, 3);
  EXPECT_EQ(lines[1].name, "ENTREGUE");  // the first name given, the nameless folder aside
  EXPECT_EQ(lines[1].count, 3);
  EXPECT_EQ(lines[2].status, 7);
  EXPECT_EQ(lines[2].name, "");
  // Empty input gives no lines.
  EXPECT_TRUE(count_by_status({}).empty());
}

TEST(SeasonSummary, CountsByFolderInTheOrderGiven) {
  SeasonFigures f;
  // "/b" and "/b/" name one folder, and the line keeps the spelling given here.
  f.folders = {"/b", "/a/", "/vazia/"};  // written with or without the final "/"
  f.clients = {client("/a/", "1", "A", 100), client("/a/", "2", "B", -100), client("/b/", "3", "C", 0),
               client("/b/", "4", "D", 500), client("/outra/", "5", "E", 0)};
  f.clients[0].findings = {finding("ERRO")};
  f.clients[3].computed = false;  // its balance is not counted
  auto lines = count_by_folder(f);
  // The three listed folders come first in the given order, the empty "/vazia/" among them with
  // zeros, and "/outra/", known only from a client, is added after them.
  ASSERT_EQ(lines.size(), 4u);
  struct Want { const char* folder; long declarations, computed, to_pay, to_refund, with_findings; };
  const Want want[] = {{"/b", 2, 1, 0, 0, 0}, {"/a/", 2, 2, 1, 1, 1}, {"/vazia/", 0, 0, 0, 0, 0},
                       {"/outra/", 1, 1, 0, 0, 0}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(want[i].folder);
    EXPECT_EQ(lines[i].folder, want[i].folder);
    EXPECT_EQ(lines[i].declarations, want[i].declarations);
    EXPECT_EQ(lines[i].computed, want[i].computed);
    EXPECT_EQ(lines[i].to_pay, want[i].to_pay);
    EXPECT_EQ(lines[i].to_refund, want[i].to_refund);
    EXPECT_EQ(lines[i].with_findings, want[i].with_findings);
  }
}

TEST(SeasonSummary, TaxToPayAndRefundsWithTheTenLargest) {
  std::vector<ClientFigures> clients;
  // Twelve to pay of 1,00 … 12,00, two tied at 5,00 (folder then CPF decide), refunds,
  // a zero balance and one not computed whose balance must not count.
  for (int i = 1; i <= 12; ++i) clients.push_back(client("/a/", "p" + std::to_string(100 + i), "P", i * 100));
  clients.push_back(client("/0/", "p999", "tie in an earlier folder", 500));
  clients.push_back(client("/a/", "r1", "R", -250));
  clients.push_back(client("/a/", "r2", "R", -1000));
  clients.push_back(client("/a/", "z", "Z", 0));
  clients.push_back(client("/a/", "x", "X", 999999));
  clients.back().computed = false;

  auto pay = to_pay(clients);
  // Twelve plus p999: the zero balance, the refunds and the uncomputed client are not counted.
  EXPECT_EQ(pay.count, 13);
  EXPECT_EQ(pay.total, reais(100 * 78 + 500));
  // Descending by amount; at 5,00 p999 comes first because its folder "/0/" sorts before "/a/".
  EXPECT_EQ(cpfs(clients, pay.largest),
            (std::vector<std::string>{"p112", "p111", "p110", "p109", "p108", "p107", "p106", "p999", "p105", "p104"}));

  auto refund = to_refund(clients);
  EXPECT_EQ(refund.count, 2);
  // The two refunds of 2,50 and 10,00 give 12,50.
  EXPECT_EQ(refund.total, reais(1250));  // a positive amount
  // The larger refund comes first.
  EXPECT_EQ(cpfs(clients, refund.largest), (std::vector<std::string>{"r2", "r1"}));

  EXPECT_EQ(to_pay({}).count, 0);
  EXPECT_TRUE(to_refund({}).largest.empty());
}

TEST(SeasonSummary, FindingsPerClientTheMostFirst) {
  std::vector<ClientFigures> clients = {client("/b/", "1", "A", 0), client("/a/", "2", "B", 0),
                                        client("/a/", "3", "C", 0), client("/a/", "4", "D", 0)};
  clients[0].findings = {finding("ERRO"), finding("ATENCAO")};
  clients[1].findings = {finding("PERIGO"), finding("")};
  clients[2].findings = {finding("ERRO"), finding("ERRO"), finding("PERIGO"), finding("ATENCAO")};
  auto lines = findings_per_client(clients);
  // Findings are counted by severity: ERRO as errors, PERIGO as dangers, ATENCAO as warnings, and
  // any other text, even an empty one, as others.
  ASSERT_EQ(lines.size(), 3u);  // the client without findings is not listed
  EXPECT_EQ(lines[0].client, 2u);
  EXPECT_EQ(lines[0].errors, 2);
  EXPECT_EQ(lines[0].dangers, 1);
  EXPECT_EQ(lines[0].warnings, 1);
  // total() adds the four counts.
  EXPECT_EQ(lines[0].total(), 4);
  EXPECT_EQ(lines[1].client, 1u);  // a tie of two: folder "/a/" before "/b/"
  EXPECT_EQ(lines[1].others, 1);
  EXPECT_EQ(lines[2].client, 0u);
}

TEST(SeasonSummary, FeePerHourNeverDividesByZero) {
  // Zero or negative seconds give no rate.
  EXPECT_EQ(fee_per_hour(reais(30000), 0), std::nullopt);
  EXPECT_EQ(fee_per_hour(reais(30000), -5), std::nullopt);
  // 300,00 over 7200 s, which is two hours, gives 150,00 an hour.
  EXPECT_EQ(fee_per_hour(reais(30000), 7200), reais(15000));
  // Rounded to the nearest cent, so 200,00 over three hours (66,666…) gives 66,67 on the next
  // line.
  EXPECT_EQ(fee_per_hour(reais(10000), 3 * 3600), reais(3333));  // 33,333… rounded
  EXPECT_EQ(fee_per_hour(reais(20000), 3 * 3600), reais(6667));
  // A zero fee gives a zero rate, not an empty one.
  EXPECT_EQ(fee_per_hour(reais(0), 60), reais(0));
}

TEST(SeasonSummary, TimePerClientTheMostFirst) {
  std::vector<ClientFigures> clients = {client("/a/", "1", "A", 0), client("/a/", "2", "B", 0),
                                        client("/a/", "3", "C", 0), client("/a/", "4", "D", 0)};
  clients[0].seconds_used = 600;
  clients[1].fee = reais(5000);  // a fee and no time yet: listed
  clients[3].seconds_used = 3600;
  clients[3].fee = reais(20000);
  auto lines = time_per_client(clients);
  // Client 2, with neither time nor a fee, is left out.
  ASSERT_EQ(lines.size(), 3u);
  // Ordered by seconds, most first: 3600, then 600, then 0.
  EXPECT_EQ(lines[0].client, 3u);
  EXPECT_EQ(lines[0].fee, reais(20000));
  EXPECT_EQ(lines[1].client, 0u);
  EXPECT_EQ(lines[2].client, 1u);
  EXPECT_EQ(lines[2].seconds, 0);
}

TEST(SeasonSummary, OperatorsShareEachFeeByTheirLoggedTime) {
  SeasonFigures f;
  f.clients = {client("/a/", "111", "A", 0), client("/b/", "222", "B", 0), client("/b/", "111", "A em b", 0)};
  f.clients[0].fee = reais(10000);  // 100,00 split 1:2 → 33,33 and 66,67, adding up to the fee
  f.clients[1].fee = reais(9000);
  f.clients[2].fee = reais(777);
  // "/a" without the final "/" still matches client "/a/". BETO's two 1200 s entries give him 2400
  // s on client 0 against ANA's 1200 s, so client 0's fee is split 1:2.
  f.usage = {usage("/a", "ANA", "111", day(1, 3), 1200),      usage("/a/", "BETO", "111", day(2, 3), 1200),
             usage("/a/", "BETO", "111", day(2, 3), 1200),    usage("", "ANA", "222", day(3, 3), 3600),
             usage("/b/", "BETO", "111", day(3, 3), 60),      usage("/b/", "ANA", "999", day(3, 3), 300)};
  auto times = time_per_operator(f);
  ASSERT_EQ(times.operators.size(), 2u);
  const auto& ana = times.operators[0];
  const auto& beto = times.operators[1];
  EXPECT_EQ(ana.name, "ANA");
  EXPECT_EQ(ana.seconds, 1200 + 3600 + 300);  // unmatched time still counts as her work
  // ANA's clients are 0 and 1; her 300 s on CPF 999 match no client and add none.
  EXPECT_EQ(ana.clients, 2);
  EXPECT_EQ(ana.fee_share, reais(3333 + 9000));  // the program folder's log finds 222 by CPF
  EXPECT_EQ(beto.name, "BETO");
  // 2400 s on client 0 plus 60 s on client 2.
  EXPECT_EQ(beto.seconds, 2460);
  EXPECT_EQ(beto.clients, 2);
  EXPECT_EQ(beto.fee_share, reais(6667 + 777));  // "/b/" 111 is a client of its own
  // Time whose folder and CPF match no client is counted here as well.
  EXPECT_EQ(times.unmatched_seconds, 300);
}

TEST(SeasonSummary, OperatorsTiedOnTimeGoByName) {
  SeasonFigures f;
  f.usage = {usage("", "ZE", "1", day(1, 3), 60), usage("", "", "1", day(1, 3), 60), usage("", "AL", "1", day(1, 3), 60)};
  auto times = time_per_operator(f);
  ASSERT_EQ(times.operators.size(), 3u);
  // All three have 60 s, so names break the tie in ascending order, and the empty name sorts
  // first.
  EXPECT_EQ(times.operators[0].name, "");
  EXPECT_EQ(times.operators[1].name, "AL");
  EXPECT_EQ(times.operators[2].name, "ZE");
  // No client has CPF "1", so no fee is shared out.
  EXPECT_EQ(times.operators[2].fee_share, reais(0));
}

TEST(SeasonSummary, WorkPerDayFillsTheIdleDays) {
  auto work = work_per_day({usage("", "A", "1", day(3, 3), 60), usage("", "B", "1", day(1, 3), 120),
                            usage("", "A", "2", day(3, 3), 30), usage("", "A", "2", Date{}, 45)});
  // Dated days run from the first to the last day worked, in date order, whatever the input order.
  ASSERT_EQ(work.days.size(), 3u);
  EXPECT_EQ(work.days[0].day, day(1, 3));
  EXPECT_EQ(work.days[0].seconds, 120);
  EXPECT_EQ(work.days[1].day, day(2, 3));
  EXPECT_EQ(work.days[1].seconds, 0);
  // Day 3's two entries, 60 + 30.
  EXPECT_EQ(work.days[2].seconds, 90);
  // A default Date counts as undated and is kept apart from the days.
  EXPECT_EQ(work.undated_seconds, 45);

  EXPECT_TRUE(work_per_day({}).days.empty());
}

TEST(SeasonSummary, WorkPerDayOverYearsKeepsOnlyTheDaysWorked) {
  // A mistyped year must not make a chart of thousands of empty days.
  auto work = work_per_day({usage("", "A", "1", day(1, 3, 1916), 60), usage("", "A", "1", day(1, 3), 60)});
  ASSERT_EQ(work.days.size(), 2u);
  // Earliest day first.
  EXPECT_EQ(work.days[0].day, day(1, 3, 1916));
}

}  // namespace
