#include "dashboard/svg_chart.h"

#include <algorithm>

#include "dashboard/html_text.h"

namespace vormel::dashboard {
namespace {

// The drawing's box, in the viewBox's units (about pixels on screen).
constexpr long kWidth = 720;
constexpr long kHeight = 280;
constexpr long kLeft = 70;     // room for the tick labels and the value axis' label
constexpr long kRight = 12;
constexpr long kTop = 34;      // room for the title
constexpr long kBottom = 56;   // room for the point labels and the label axis' label
constexpr long kPlotWidth = kWidth - kLeft - kRight;
constexpr long kPlotHeight = kHeight - kTop - kBottom;
constexpr long kMostLabels = 12;  // point labels written; the others are skipped evenly
constexpr long kTicks = 4;        // about this many steps up the value axis

// The smallest of 1, 2, 5 times a power of ten that is at least `at_least`.
long round_step(long at_least) {
  long power = 1;
  while (true) {
    for (long m : {1L, 2L, 5L})
      if (m * power >= at_least) return m * power;
    power *= 10;
  }
}

long tick_step(long top_value, long unit) {
  if (unit > 1 && top_value >= kTicks * unit)
    return unit * round_step((top_value + kTicks * unit - 1) / (kTicks * unit));
  return round_step(std::max(1L, (top_value + kTicks - 1) / kTicks));
}

std::string num(long n) { return std::to_string(n); }

struct Frame {
  long top_value = 0;  // the value at the top of the plot: a whole number of steps
  long step = 1;
  long y(long value) const { return kTop + kPlotHeight - value * kPlotHeight / top_value; }
  // The left edge of point i's band, of n.
  static long band(long i, long n) { return kLeft + i * kPlotWidth / n; }
};

bool nothing_to_draw(const Chart& chart) {
  return std::none_of(chart.points.begin(), chart.points.end(), [](const ChartPoint& p) { return p.value > 0; });
}

std::string empty_figure(const Chart& chart) {
  return "<figure class=\"grafico\"><figcaption>" + html_utf8(chart.title) + "</figcaption><p class=\"nota\">" +
         html_utf8(chart.empty_note) + "</p></figure>\n";
}

// The figure's opening, the title, the axes with their labels and the value ticks.
std::string frame_drawing(const Chart& chart, Frame& frame) {
  long most = 0;
  for (const auto& p : chart.points) most = std::max(most, p.value);
  frame.step = tick_step(most, chart.tick_unit);
  frame.top_value = (most + frame.step - 1) / frame.step * frame.step;

  std::string title = html_utf8(chart.title);
  std::string out = "<figure class=\"grafico\"><svg viewBox=\"0 0 " + num(kWidth) + " " + num(kHeight) +
                    "\" role=\"img\" aria-label=\"" + title + "\" font-family=\"sans-serif\" font-size=\"11\">";
  out += "<title>" + title + "</title>";
  out += "<text x=\"" + num(kWidth / 2) + "\" y=\"18\" text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\">" +
         title + "</text>";
  for (long v = 0; v <= frame.top_value; v += frame.step) {
    long y = frame.y(v);
    out += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(y) + "\" x2=\"" + num(kWidth - kRight) + "\" y2=\"" + num(y) +
           "\" stroke=\"#ddd\"/>";
    std::string label = chart.value_text ? chart.value_text(v) : num(v);
    out += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(y + 4) + "\" text-anchor=\"end\">" + html_utf8(label) +
           "</text>";
  }
  long bottom = kTop + kPlotHeight;
  out += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(kTop) + "\" x2=\"" + num(kLeft) + "\" y2=\"" + num(bottom) +
         "\" stroke=\"#333\"/>";
  out += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(bottom) + "\" x2=\"" + num(kWidth - kRight) + "\" y2=\"" +
         num(bottom) + "\" stroke=\"#333\"/>";
  // Labels under the bands, every k-th when there are many.
  long n = static_cast<long>(chart.points.size());
  long every = (n + kMostLabels - 1) / kMostLabels;
  for (long i = 0; i < n; i += every) {
    long x = (Frame::band(i, n) + Frame::band(i + 1, n)) / 2;
    out += "<text x=\"" + num(x) + "\" y=\"" + num(bottom + 16) + "\" text-anchor=\"middle\">" +
           html_utf8(chart.points[static_cast<std::size_t>(i)].label) + "</text>";
  }
  out += "<text x=\"" + num(kLeft + kPlotWidth / 2) + "\" y=\"" + num(kHeight - 8) + "\" text-anchor=\"middle\">" +
         html_utf8(chart.x_axis) + "</text>";
  long middle = kTop + kPlotHeight / 2;
  out += "<text x=\"16\" y=\"" + num(middle) + "\" text-anchor=\"middle\" transform=\"rotate(-90 16 " + num(middle) +
         ")\">" + html_utf8(chart.y_axis) + "</text>";
  return out;
}

std::string point_title(const Chart& chart, const ChartPoint& p) {
  std::string value = chart.value_text ? chart.value_text(p.value) : num(p.value);
  return "<title>" + html_utf8(p.label) + ": " + html_utf8(value) + "</title>";
}

}  // namespace

std::string svg_bar_chart(const Chart& chart) {
  if (nothing_to_draw(chart)) return empty_figure(chart);
  Frame frame;
  std::string out = frame_drawing(chart, frame);
  long n = static_cast<long>(chart.points.size());
  for (long i = 0; i < n; ++i) {
    const auto& p = chart.points[static_cast<std::size_t>(i)];
    long left = Frame::band(i, n);
    long width = Frame::band(i + 1, n) - left;
    long gap = width >= 6 ? width / 5 : 0;  // thin bars touch
    long y = frame.y(std::max(0L, p.value));
    out += "<rect x=\"" + num(left + gap) + "\" y=\"" + num(y) + "\" width=\"" + num(std::max(1L, width - 2 * gap)) +
           "\" height=\"" + num(kTop + kPlotHeight - y) + "\" fill=\"#3a6ea5\">" + point_title(chart, p) + "</rect>";
  }
  return out + "</svg></figure>\n";
}

std::string svg_line_chart(const Chart& chart) {
  if (nothing_to_draw(chart)) return empty_figure(chart);
  Frame frame;
  std::string out = frame_drawing(chart, frame);
  long n = static_cast<long>(chart.points.size());
  std::string points;
  for (long i = 0; i < n; ++i) {
    long x = (Frame::band(i, n) + Frame::band(i + 1, n)) / 2;
    if (i > 0) points += ' ';
    points += num(x) + "," + num(frame.y(std::max(0L, chart.points[static_cast<std::size_t>(i)].value)));
  }
  out += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#3a6ea5\" stroke-width=\"2\"/>";
  return out + "</svg></figure>\n";
}

}  // namespace vormel::dashboard
