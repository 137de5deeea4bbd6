// What a benchmark program measured at each folder size, and the closing table of it:
// one line per figure with its value at every size, the growth from the smallest to the
// largest size, and "met" or "MISSED" against its target.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vormel::bench {

// The folder sizes of this run: "--sizes=10000,100000" (taken out of argv), else the
// environment's VORMEL_BENCH_SIZES, else 10,000 and 100,000.
std::vector<int> bench_sizes(int& argc, char** argv);
// A whole-number option "--name=N" (taken out of argv), else the environment variable,
// else `otherwise`.
int int_option(int& argc, char** argv, const std::string& name, const char* variable, int otherwise);

struct Target {
  enum Kind { AtMost, AtLeast, Above } kind = AtMost;
  double value = 0;
  // The largest growth from the smallest to the largest size; 0 when not a target.
  double max_growth = 0;
  // The folder size the target is meant for; 0: the largest one measured.
  int at_size = 0;
};

class Figures {
 public:
  // Declares a figure, in the order they are printed. No target: printed only.
  void define(const std::string& name, const std::string& unit, std::optional<Target> target = std::nullopt);
  void record(const std::string& name, int size, double value);
  // A note printed under the table.
  void note(const std::string& text) { notes_.push_back(text); }
  // The table; a target is judged at its size, else at the largest size measured (the
  // targets are meant for 100,000 declarations: a run of smaller sizes only says so).
  void print(const std::vector<int>& sizes) const;

 private:
  struct Figure {
    std::string name, unit;
    std::optional<Target> target;
    std::map<int, double> values;
  };
  Figure* find(const std::string& name);
  std::vector<Figure> figures_;
  std::vector<std::string> notes_;
};

// 100000 → "100,000".
std::string with_thousands(long n);

}  // namespace vormel::bench
