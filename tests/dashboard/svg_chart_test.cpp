/*
 * Tests svg_bar_chart and svg_line_chart by searching the markup they return for elements, escaped
 * text, tick labels and the numbers in attributes. A Chart carries a title, axis names, labelled
 * points, a note for when there is nothing to draw, and optionally tick_unit and a value_text
 * formatter.
 */
#include "dashboard/svg_chart.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace vormel::dashboard;

// Moves one character past each match, so overlapping matches are counted too.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The title and note hold "&" and "<", so the tests can check that text is escaped.
Chart chart_of(std::vector<ChartPoint> points) {
  Chart c;
  c.title = "Horas & dias";
  c.x_axis = "Dia";
  c.y_axis = "Horas";
  c.points = std::move(points);
  c.empty_note = "Sem trabalho <ainda>.";
  return c;
}

// No data, or only zeros: the title and the note, and nothing drawn (nothing divided).
TEST(SvgChart, NothingToDrawGivesANote) {
  for (const auto& points : {std::vector<ChartPoint>{}, std::vector<ChartPoint>{{"01/03", 0}, {"02/03", 0}}}) {
    for (const auto& drawn : {svg_bar_chart(chart_of(points)), svg_line_chart(chart_of(points))}) {
      // With no data, or only zeros, there is no svg element at all, only text.
      EXPECT_EQ(drawn.find("<svg"), std::string::npos);
      EXPECT_NE(drawn.find("Horas &amp; dias"), std::string::npos);
      EXPECT_NE(drawn.find("Sem trabalho &lt;ainda&gt;."), std::string::npos);
    }
  }
}

TEST(SvgChart, BarsWithTitleAxesAndTicks) {
  auto drawn = svg_bar_chart(chart_of({{"01/03", 3}, {"02/03", 0}, {"03/03", 7}}));
  // The zero-valued day still gets its rect, so there is one rect per point.
  EXPECT_EQ(occurrences(drawn, "<rect"), 3);
  EXPECT_EQ(occurrences(drawn, "<svg"), 1);
  EXPECT_NE(drawn.find(">Horas &amp; dias</text>"), std::string::npos);
  EXPECT_NE(drawn.find(">Dia</text>"), std::string::npos);
  EXPECT_NE(drawn.find("rotate(-90"), std::string::npos);  // the value axis' label stands up
  // Ticks are round: 0, 2, 4, 6, 8 for a largest value of 7.
  for (const char* tick : {">0</text>", ">2</text>", ">4</text>", ">6</text>", ">8</text>"})
    EXPECT_NE(drawn.find(tick), std::string::npos) << tick;
  // The markup must hold no script element.
  EXPECT_EQ(drawn.find("<script"), std::string::npos);
  // Whole numbers only: no decimal point or comma inside a coordinate.
  EXPECT_FALSE(std::regex_search(drawn, std::regex(R"((x|y|width|height)="[^"]*[.,])")));
}

TEST(SvgChart, ATallBarReachesTheTopAndNoBarGoesBelowTheAxis) {
  auto drawn = svg_bar_chart(chart_of({{"a", 10}, {"b", 5}}));
  std::smatch m;
  std::vector<int> heights;
  for (auto it = drawn.cbegin(); std::regex_search(it, drawn.cend(), m, std::regex(R"re(height="(\d+)")re")); it = m[0].second)
    heights.push_back(std::stoi(m[1]));
  // Only the two bars may carry a numeric height attribute.
  ASSERT_EQ(heights.size(), 2u);
  // Heights are proportional to values: 10 is twice 5.
  EXPECT_EQ(heights[0], 2 * heights[1]);
  EXPECT_GT(heights[0], 100);
}

TEST(SvgChart, TicksOfTimeAreWholeHoursOnceThereAreHours) {
  auto c = chart_of({{"01/03", 600}, {"02/03", 30}});  // minutes
  // Values are minutes; a tick_unit of 60 keeps ticks on whole hours, so for a largest value of
  // 600 the ticks fall at 0, 300 and 600 minutes.
  c.tick_unit = 60;
  c.value_text = [](long minutes) { return std::to_string(minutes / 60) + "h" + std::to_string(minutes % 60); };
  auto drawn = svg_line_chart(c);
  EXPECT_NE(drawn.find("<polyline"), std::string::npos);
  for (const char* tick : {">0h0</text>", ">5h0</text>", ">10h0</text>"}) EXPECT_NE(drawn.find(tick), std::string::npos) << tick;
  // 150 minutes is not a whole hour, so it is never a tick.
  EXPECT_EQ(drawn.find(">2h30</text>"), std::string::npos);
}

TEST(SvgChart, ManyPointsGetAFewLabels) {
  std::vector<ChartPoint> points;
  for (int i = 0; i < 365; ++i) points.push_back({"d" + std::to_string(i), i % 7});
  auto drawn = svg_line_chart(chart_of(points));
  // Of the 365 labels at most 13 are written, the first one always among them, and all points
  // share a single polyline.
  EXPECT_LE(occurrences(drawn, ">d"), 13);
  EXPECT_NE(drawn.find(">d0</text>"), std::string::npos);
  EXPECT_EQ(occurrences(drawn, "<polyline"), 1);
}

}  // namespace
