// Bar and line charts drawn as inline SVG: a title, both axes labelled, a few round ticks
// on the value axis. Whole-number coordinates only, so the drawing is the same under any
// locale. A chart with nothing to draw is its title and a note, never a division by zero.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace vormel::dashboard {

struct ChartPoint {
  std::string label;   // UTF-8, escaped when drawn
  long value = 0;      // not below zero
};

struct Chart {
  std::string title;      // UTF-8
  std::string x_axis;     // the axes' labels
  std::string y_axis;
  std::vector<ChartPoint> points;
  // Ticks of the value axis are round multiples of this unit (e.g. 60 for minutes shown
  // as hours) once the values are that large.
  long tick_unit = 1;
  std::function<std::string(long)> value_text;  // a tick's label; plain numbers when unset
  std::string empty_note = "Sem dados para mostrar.";
};

// A <figure> holding the chart's <svg>, or its title and `empty_note` when every value is zero.
std::string svg_bar_chart(const Chart& chart);
std::string svg_line_chart(const Chart& chart);

}  // namespace vormel::dashboard
