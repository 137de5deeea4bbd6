/*
 * Parses the size and number options of the benchmark programs, and gathers, formats and prints
 * their table of results. bench_sizes and int_option first take their option out of argv, so the
 * benchmark library never sees it; they then fall back to an environment variable, then to a
 * default. Figures keeps each figure in definition order with a map from folder size to value, and
 * a figure must be defined before anything is recorded under it. print writes one row per figure,
 * with a column per size, the growth from the smallest size to the largest, and the verdict of any
 * target, followed by the notes.
 */
#include "figures.h"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vormel::bench {

namespace {

// The value of "--name=..." taken out of argv, when given.
std::optional<std::string> take_option(int& argc, char** argv, const std::string& name) {
  // Only "--name=" matches as a prefix; "--sizes" written without "=" is left in argv.
  const std::string prefix = "--" + name + "=";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind(prefix, 0) != 0) continue;
    // Later arguments shift down one place over the matched one; only the first match is taken
    // out.
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return a.substr(prefix.size());
  }
  return std::nullopt;
}

// Comma-separated positive integers, with empty parts skipped: "1000,,10000," gives {1000, 10000},
// while "10k" or "0" throws.
std::vector<int> numbers_in(const std::string& text) {
  std::vector<int> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (!part.empty()) {
      char* end = nullptr;
      long n = std::strtol(part.c_str(), &end, 10);
      if (*end != '\0' || n <= 0) throw std::invalid_argument("not a folder size: " + part);
      out.push_back(int(n));
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

std::string number_text(double v) {
  char text[32];
  // Whole numbers below 100000 print bare, as 2 gives "2". Larger values are rounded and grouped,
  // as 123456.7 gives "123,457". Otherwise the decimals shrink as the value grows: 345.6 gives
  // "346", 12.34 gives "12.3" and 1.234 gives "1.23".
  if (v == double(long(v)) && v < 100000) std::snprintf(text, sizeof text, "%ld", long(v));
  else if (v >= 100000) std::snprintf(text, sizeof text, "%s", with_thousands(long(v + 0.5)).c_str());
  else if (v >= 100) std::snprintf(text, sizeof text, "%.0f", v);
  else if (v >= 10) std::snprintf(text, sizeof text, "%.1f", v);
  else std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

std::string with_thousands(long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose count from the end is a multiple of three: 1234567
    // gives "1,234,567". The minus sign is put back after grouping.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::vector<int> bench_sizes(int& argc, char** argv) {
  // --sizes= comes first, then VORMEL_BENCH_SIZES, else 10,000 and 100,000.
  std::optional<std::string> given = take_option(argc, argv, "sizes");
  if (!given)
    if (const char* v = std::getenv("VORMEL_BENCH_SIZES"); v && *v) given = v;
  std::vector<int> sizes = given ? numbers_in(*given) : std::vector<int>{10000, 100000};
  // Sorted, with duplicates dropped: "10000,1000,10000" gives {1000, 10000}. A text with no
  // numbers, such as ",", throws.
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  if (sizes.empty()) throw std::invalid_argument("no folder size given");
  return sizes;
}

int int_option(int& argc, char** argv, const std::string& name, const char* variable, int otherwise) {
  std::optional<std::string> given = take_option(argc, argv, name);
  if (!given)
    if (const char* v = std::getenv(variable); v && *v) given = v;
  if (!given) return otherwise;
  // Same order of sources as bench_sizes; exactly one positive number is allowed, so "5,6" throws.
  std::vector<int> n = numbers_in(*given);
  if (n.size() != 1) throw std::invalid_argument("--" + name + " takes one number");
  return n.front();
}

void Figures::define(const std::string& name, const std::string& unit, std::optional<Target> target) {
  // Defining a name again keeps its first unit and target; the order of definition is the order
  // printed.
  if (!find(name)) figures_.push_back({name, unit, target, {}});
}

Figures::Figure* Figures::find(const std::string& name) {
  for (auto& f : figures_)
    if (f.name == name) return &f;
  return nullptr;
}

void Figures::record(const std::string& name, int size, double value) {
  Figure* f = find(name);
  if (!f) throw std::logic_error("figure not defined: " + name);
  // Recording a size again overwrites its earlier value.
  f->values[size] = value;
}

void Figures::print(const std::vector<int>& sizes) const {
  const int name_width = 44;
  std::printf("\n%-*s", name_width, "figure");
  for (int s : sizes) std::printf(" %12s", with_thousands(s).c_str());
  if (sizes.size() > 1) std::printf(" %8s", "growth");
  std::printf("  %-34s %s\n", "target", "result");
  for (const Figure& f : figures_) {
    std::printf("%-*s", name_width, (f.name + " (" + f.unit + ")").c_str());
    for (int s : sizes) {
      auto v = f.values.find(s);
      std::printf(" %12s", v == f.values.end() ? "-" : number_text(v->second).c_str());
    }
    std::optional<double> growth;
    if (sizes.size() > 1) {
      auto small = f.values.find(sizes.front()), large = f.values.find(sizes.back());
      // Value at the largest size over value at the smallest, both measured and the smallest above
      // zero: 0.5 s at 10,000 and 6 s at 100,000 give 12.00x.
      if (small != f.values.end() && large != f.values.end() && small->second > 0) growth = large->second / small->second;
      char text[16] = "-";
      if (growth) std::snprintf(text, sizeof text, "%.2fx", *growth);
      std::printf(" %8s", text);
    }
    if (!f.target) {
      std::printf("\n");
      continue;
    }
    const Target& t = *f.target;
    // A kind that is neither AtMost nor AtLeast prints, and is judged, as strictly greater.
    const char* sign = t.kind == Target::AtMost ? "<= " : t.kind == Target::AtLeast ? ">= " : "> ";
    std::string target = sign + number_text(t.value);
    if (t.max_growth > 0) target += ", growth <= " + number_text(t.max_growth) + "x";
    if (t.at_size > 0) target += " at " + with_thousands(t.at_size);
    // Judged at the target's size, else at the largest size measured.
    std::optional<double> at;
    int at_size = 0;
    // A target with a size looks at that size alone; without one, sizes are searched from the
    // largest down to the first one measured.
    if (t.at_size > 0) {
      if (auto v = f.values.find(t.at_size); v != f.values.end()) at = v->second, at_size = t.at_size;
    } else {
      for (auto it = sizes.rbegin(); it != sizes.rend() && !at; ++it)
        if (auto v = f.values.find(*it); v != f.values.end()) at = v->second, at_size = *it;
    }
    std::string result;
    if (!at) {
      result = "not measured";
    } else {
      bool met = t.kind == Target::AtMost ? *at <= t.value : t.kind == Target::AtLeast ? *at >= t.value : *at > t.value;
      // The growth limit counts only when growth could be computed.
      if (t.max_growth > 0 && growth) met = met && *growth <= t.max_growth;
      result = met ? "met" : "MISSED";
      // A verdict without a fixed size that comes from below 100,000 names its size, as in "met
      // (at 10,000 only)".
      if (t.at_size == 0 && at_size < 100000) result += " (at " + with_thousands(at_size) + " only)";
    }
    std::printf("  %-34s %s\n", target.c_str(), result.c_str());
  }
  // Notes come after the table, in the order they were added.
  for (const auto& n : notes_) std::printf("  %s\n", n.c_str());
}

}  // namespace vormel::bench
