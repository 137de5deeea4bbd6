/*
 * Plays a key script in place of a keyboard. read_key walks the script step by step: it writes
 * dumps, returns pressed keys and sleeps through waits. dump writes the frame held in last_ twice,
 * once as UTF-8 text and once as a grid of cell attributes.
 */
#include "screen/headless_backend.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace vormel::screen {

HeadlessBackend::HeadlessBackend(KeyScript script, std::filesystem::path dump_dir)
    : script_(std::move(script)), dir_(std::move(dump_dir)) {}

void HeadlessBackend::dump(const std::string& name) const {
  std::ofstream out(dir_ / (name + ".txt"), std::ios::binary | std::ios::trunc);
  out << last_.dump_utf8();
  // Beside the text, the colour of every cell (two hex digits each), for the tests of
  // what a screen shows in which colour.
  std::ofstream colours(dir_ / (name + ".attr.txt"), std::ios::binary | std::ios::trunc);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const auto& row : last_.cells) {
    std::string line;
    for (const Cell& c : row) {
      // Each cell becomes two hex digits, high nibble first, so attribute 0x1F is written as 1F.
      line += kHex[(c.attr >> 4) & 15];
      line += kHex[c.attr & 15];
    }
    colours << line << '\n';
  }
}

std::optional<core::Key> HeadlessBackend::read_key(int timeout_ms, bool idle) {
  for (;;) {
    const ScriptStep* step = script_.peek();
    if (!step) {
      // An idle wait on an exhausted script throws ScriptExhausted, while a timed poll just
      // returns nullopt.
      if (idle) throw ScriptExhausted{};
      return std::nullopt;
    }
    switch (step->kind) {
      case ScriptStep::Dump:
        dump(step->name);
        script_.pop();
        continue;
      case ScriptStep::Press: {
        core::Key k = step->key;
        script_.pop();
        return k;
      }
      case ScriptStep::Wait: {
        // wait_left_ms_ is -1 when no wait is in progress. A wait longer than the timeout is slept
        // in slices. For example, a 2500 ms wait read with 1000 ms timeouts sleeps 1000, 1000 and
        // then 500, returning nullopt twice before the step is popped.
        if (wait_left_ms_ < 0) wait_left_ms_ = step->millis;
        if (timeout_ms >= 0 && timeout_ms < wait_left_ms_) {
          std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
          wait_left_ms_ -= timeout_ms;
          return std::nullopt;
        }
        // A negative timeout, or one at least as long as the remaining wait, sleeps out the whole
        // rest of the wait in one go.
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_left_ms_));
        wait_left_ms_ = -1;
        script_.pop();
        continue;
      }
    }
  }
}

}  // namespace vormel::screen
