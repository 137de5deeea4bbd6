// The special notes, the fees list and the activity report.
#include <gtest/gtest.h>

#include "office_fixture.h"
#include "print/activity_report.h"
#include "print/fees_printout.h"
#include "print/special_notes_printout.h"

namespace vormel::print {
namespace {

using namespace testing;

// Every client made here has status 4, which is the 4 the notes heading prints after "Situacao da
// declaracao". TEM_USO holds seconds of work and TAM_USO bytes, both stored as money values;
// VALOREC is the amount already settled.
core::Record client(const char* cpf, const char* seconds, const char* bytes, const char* settled = "0") {
  return record({{"CPF", text(cpf)}, {"NOMECONTR", text("CLIENTE")}, {"TEM_USO", money(seconds)},
                 {"TAM_USO", money(bytes)}, {"VALOREC", money(settled)}, {"ESTATUS", money("4")}});
}

// With no notes the printout writes nothing: either no page at all or one empty page. With 120
// notes it fills three sheets, and each sheet repeats both heading lines. The heading's 8 * 3600
// seconds past midnight prints as 08:00:00 beside the date 02/04/2016.
TEST(SpecialNotes, NothingWithoutNotesAndTheBlockOnEverySheet) {
  const core::Record c = client("52998224725", "0", "0");
  const NotesHeading heading{"CONFERIDA", "07", {day(2016, 4, 2), 8 * 3600}};
  const Pages none = printed_by([&](PageWriter& out) { SpecialNotesPrintout(out, true).ANOTE_ESP(c, {}, heading); }).pages;
  EXPECT_TRUE(none.empty() || none[0].empty());
  std::vector<std::string> notes;
  for (int n = 1; n <= 120; ++n) notes.push_back("NOTA " + std::to_string(n));
  const Pages pages =
      printed_by([&](PageWriter& out) { SpecialNotesPrintout(out, false).ANOTE_ESP(c, notes, heading); }).pages;
  ASSERT_EQ(pages.size(), 3u);
  expect_within_sheets(pages);
  for (const auto& page : pages) {
    EXPECT_GE(line_with(page, "..........  EXERCICIO 2016 ---  Ano-Calendario 2015 ----- 02/04/2016  08:00:00"), 0);
    EXPECT_GE(line_with(page, "     Situacao da declaracao   4  CONFERIDA                  Term. 07"), 0);
  }
  // Each note must appear exactly once across all three sheets, so none is lost or repeated at a
  // page break. The rfind(..., 0) == 0 call is a prefix test on each line.
  int printed = 0;
  for (const auto& page : pages)
    for (const auto& line : page) printed += line.rfind("   NOTA ", 0) == 0;
  EXPECT_EQ(printed, 120);
}

// As the cases show, StatusRange{2, 3, 5} holds statuses 3 and 5 but not 2 or 6. A default-built
// range holds every status tried.
TEST(SpecialNotes, TheStatusRangeChoosesTheClients) {
  const StatusRange range{2, 3, 5};
  for (auto [status, held] : {std::pair{2, false}, {3, true}, {5, true}, {6, false}}) {
    core::Record c = client("52998224725", "0", "0");
    c.set_number("ESTATUS", core::Decimal(status));
    EXPECT_EQ(range.holds(c), held) << status;
    EXPECT_TRUE(StatusRange{}.holds(c));
  }
}

// Middle case: 3725 s is 62.083 minutes, and at 4.00 a minute that is 248.33. Then 12345 bytes at
// 3.00 a thousand is 37.035, which rounds to 37.04. The total is 285.37. Third case: 4 + 3 = 7
// falls below the least and is raised to 120. First case: zero seconds charges nothing at all,
// even for 50000 bytes.
TEST(Fees, EachDeclarationsCostsAtTheOfficeRates) {
  const declaration::FeeRates rates;  // 3.00 a thousand bytes, 4.00 a minute, at least 120.00
  struct Case {
    const char *seconds, *bytes, *time, *size, *total;
  } cases[] = {
      {"0", "50000", "0", "0", "0"},                // nobody worked on it: nothing to charge
      {"3725", "12345", "248.33", "37.04", "285.37"},
      {"60", "1000", "4", "3", "120"},              // below the least
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const DeclarationCost cost = declaration_cost(client("1", c.seconds, c.bytes), rates);
    EXPECT_EQ(cost.time, *core::Money::parse(c.time));
    EXPECT_EQ(cost.size, *core::Money::parse(c.size));
    EXPECT_EQ(cost.total, *core::Money::parse(c.total));
  }
}

// One client with no work makes a single page whose averages read 00D00h00m from column 40, and
// the line above counts that client as not done. For 130 clients at 600 s and 1000 bytes, each
// costs 40 + 3 = 43, raised to the least of 120, with 100 settled. The averages are therefore
// 120,00 and 100,00. The list spans three pages, each with the directory title and a totals line.
TEST(Fees, NoWorkAtAllGivesZeroAveragesAndLongListsCarryTheirTotals) {
  const Pages idle = printed_by([](PageWriter& out) {
                       FeesPrintout(out, true).FAZ_PRECO({client("52998224725", "0", "2000")}, "/p/", {});
                     }).pages;
  ASSERT_EQ(idle.size(), 1u);
  const int averages = line_with(idle[0], "MEDIAS.......");
  ASSERT_GE(averages, 0);
  EXPECT_EQ(idle[0][size_t(averages)], std::string(40, ' ') + "MEDIAS.......    00D00h00m");
  EXPECT_NE(idle[0][size_t(averages - 1)].find("Feitas     Nao   1 Total   1"), std::string::npos);

  std::vector<core::Record> many;
  for (int n = 0; n < 130; ++n) many.push_back(client("52998224725", "600", "1000", "100"));
  const Pages pages = printed_by([&](PageWriter& out) { FeesPrintout(out, true).FAZ_PRECO(many, "/p/", {}); }).pages;
  ASSERT_EQ(pages.size(), 3u);
  expect_within_sheets(pages);
  for (const auto& page : pages) {
    EXPECT_EQ(page[0], "Relacao dos contribuintes, das declaracoes feitas e valores a cobrar no diretorio: /p/");
    EXPECT_GE(line_with(page, "TOTAIS..."), 0);
  }
  const auto& last = pages.back();
  EXPECT_NE(last[size_t(line_with(last, "TOTAIS..."))].find("Feitas 130 Nao     Total 130"), std::string::npos);
  EXPECT_NE(last[size_t(line_with(last, "MEDIAS"))].find("120,00        100,00"), std::string::npos);
}

// Only a full hh:mm:ss with two-digit fields in range converts. For example, 01:02:03 is 3600 +
// 120 + 3 = 3723 seconds. Blanks, an empty string, hour 25, minute 60, a one-digit hour and
// letters all give no value.
TEST(ActivityReport, TimesAreReadOnlyWhenTheyAreTimes) {
  const std::pair<const char*, std::optional<long>> cases[] = {
      {"01:02:03", 3723}, {"23:59:59", 86399}, {"", std::nullopt}, {"  :  :  ", std::nullopt},
      {"25:00:00", std::nullopt}, {"1:02:03", std::nullopt}, {"ab:cd:ef", std::nullopt}, {"12:60:00", std::nullopt}};
  for (const auto& [t, seconds] : cases) EXPECT_EQ(seconds_of(t), seconds) << t;
}

// Prints one client's sessions with the given user filter; an empty user lists every user.
Pages report(const std::string& user, const std::vector<UsageSession>& sessions) {
  return printed_by([&](PageWriter& out) {
           ActivityReport(out, true, user).client("/p/", "52998224725", "MARIA", sessions);
         }).pages;
}

// The open session prints "em aberto" on row 5 and adds no time. The third session's elapsed time
// is unreadable, so its length comes from 16:00:00 to 16:20:00. The total is 01:30:00 + 00:20:00 =
// 01:50:00, printed from column 55.
TEST(ActivityReport, ASessionThatNeverEndedIsShownOpenAndAddsNothing) {
  const Pages pages = report("", {{"ANA", day(2016, 3, 1), "10:00:00", "11:30:00", "01:30:00"},
                                  {"ANA", day(2016, 3, 2), "15:00:00", "", ""},
                                  {"BETO", day(2016, 3, 3), "16:00:00", "16:20:00", "garbage"}});
  ASSERT_EQ(pages.size(), 1u);
  const auto& page = pages[0];
  EXPECT_EQ(page[0], " Relatorio do acesso as declaracoes feita por todos usuarios");
  EXPECT_EQ(page[5], " ANA                   02/03/2016  15:00:00            em aberto");
  // The garbled time is worked out from the session's start and end.
  EXPECT_EQ(page[6].substr(55), "00:20:00");
  EXPECT_EQ(page[7], " Tempo Total                                           01:50:00");
  // A client whose only session never ended has no total at all.
  const Pages open = report("", {{"ANA", day(2016, 3, 2), "15:00:00", "", ""}});
  EXPECT_EQ(line_with(open.at(0), "Tempo Total"), -1);
}

// The filter "ana" matches "ANA  " regardless of case and trailing blanks, and the title shows the
// name in capitals. Its 35 one-hour sessions total 35:00:00; hours are not folded into days.
// Unfiltered, the 70 sessions take two sheets, and the second repeats the title and the client
// line with the formatted CPF. A user with no sessions gives one empty page.
TEST(ActivityReport, OneUserInAnyCaseAndLongTotalsAndSheets) {
  std::vector<UsageSession> sessions;
  for (int n = 0; n < 70; ++n) sessions.push_back({n % 2 ? "Beto" : "ANA  ", day(2016, 3, 1), "08:00:00", "09:00:00", "01:00:00"});
  const Pages pages = report("ana", sessions);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][0], " Relatorio do acesso as declaracoes feita por ANA");
  EXPECT_EQ(line_with(pages[0], "Beto"), -1);
  EXPECT_EQ(pages[0][size_t(line_with(pages[0], "Tempo Total"))].substr(55), "35:00:00") << "hours past a day";
  const Pages everybody = report("", sessions);
  ASSERT_EQ(everybody.size(), 2u);
  expect_within_sheets(everybody);
  EXPECT_EQ(everybody[1][0], everybody[0][0]);
  EXPECT_EQ(everybody[1][3], " 529.982.247-25  MARIA");
  EXPECT_EQ(report("NINGUEM", sessions).size(), 1u);
  EXPECT_TRUE(report("NINGUEM", sessions)[0].empty());
}

}  // namespace
}  // namespace vormel::print
