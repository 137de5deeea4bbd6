// Capital gains and variable income typed by keys on screens 8 and 9, saved, and the
// batch computation of the folder giving what the screens showed; the rural result of
// screen 14 after screen 13's months, and the herd's final stock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using scenario::contains;
using scenario::Program;
using scenario::run;

constexpr const char* kClient = "11144477735";
const std::string kOpen = "<Alt+I>11144477735<Enter><Esc>";
const std::string kLeave = "<Alt+F><Enter><Wait 100>";

TEST(GainsScreens, Probe) {
  Program p = scenario::with_client("gains-probe");
  auto r = run(p, kOpen + "<Alt+G>m<Dump list><Ins><Dump form>Venda<Enter>CARRO<Enter>52998224725<Enter>JOSE<Enter>"
                          "10052010<Enter>15032015<Enter>100000<Enter><Enter>60000<Enter>N<Enter>N<Enter><Dump typed>1000<Enter><Dump after><Esc><Dump out>" + kLeave);
  for (const char* s : {"list", "form", "typed", "after", "out"}) std::cout << s << "\n" << r.screen(s) << "\n";
}

}  // namespace
