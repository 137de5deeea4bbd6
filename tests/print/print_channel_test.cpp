/*
 * Checks, case by case, the bytes PrintChannel emits for cursor moves, each case on a fresh sink
 * and channel. Moving down emits CRLFs and moving right emits blanks. A leftward move on the same
 * row emits a CR and then blanks. Moving up a row ejects a form feed with a CR, and the rows are
 * then counted again from the top. write_here text does not advance the tracked column. eject and
 * reset both return the tracked position to row 0, column 0, but only eject writes bytes.
 */
#include "print/print_channel.h"

#include <gtest/gtest.h>

#include <functional>

namespace vormel::print {
namespace {

struct ChannelCase {
  const char* name;
  std::function<void(PrintChannel&)> moves;
  std::string bytes;
};

TEST(PrintChannel, MovesBecomeTheLinePrintersBytes) {
  const ChannelCase cases[] = {
      {"down two rows and right five", [](PrintChannel& c) { c.write_at(2, 5, "X"); }, "\r\n\r\n     X"},
      {"up from row 3 to row 1 starts a sheet",
       [](PrintChannel& c) {
         c.write_at(3, 0, "A");
         c.write_at(1, 0, "B");
       },
       "\r\n\r\n\r\nA\x0c\r\r\nB"},
      {"left on the same row prints over it",
       [](PrintChannel& c) {
         c.write_at(0, 10, "ABC");
         c.write_at(0, 4, "__");
       },
       "          ABC\r    __"},
      {"right on the same row fills with blanks",
       [](PrintChannel& c) {
         c.write_at(0, 0, "AB");
         c.write_at(0, 5, "C");
       },
       "AB   C"},
      {"control strings move nothing",
       [](PrintChannel& c) {
         c.write_at(1, 2, "A");
         c.write_here("\x0f");
         c.write_at(1, 4, "B");
       },
       "\r\n  A\x0f B"},
      {"an eject resets row and column",
       [](PrintChannel& c) {
         c.write_at(5, 7, "A");
         c.eject();
         c.write_at(1, 1, "B");
       },
       "\r\n\r\n\r\n\r\n\r\n       A\x0c\r\r\n B"},
      {"a reset writes nothing and starts from the corner",
       [](PrintChannel& c) {
         c.write_at(2, 3, "A");
         c.reset();
         c.write_at(1, 0, "B");
       },
       "\r\n\r\n   A\r\nB"},
  };
  for (const ChannelCase& test : cases) {
    StringSink sink;
    PrintChannel channel(sink);
    test.moves(channel);
    EXPECT_EQ(sink.text(), test.bytes) << test.name;
  }
}

}  // namespace
}  // namespace vormel::print
