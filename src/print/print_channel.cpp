/*
 * Keeps the head's row and column and writes only the moves needed to reach each asked position.
 */
#include "print/print_channel.h"

#include <string>

namespace vormel::print {
namespace {
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kNewSheet = "\x0c\r";
}  // namespace

void PrintChannel::write_at(int row, int column, std::string_view text) {
  if (row < 0) row = 0;
  if (column < 0) column = 0;
  // The only way back up is a new sheet.
  if (row < row_) {
    sink_.put(kNewSheet);
    row_ = 0;
    column_ = 0;
  }
  if (row > row_) {
    std::string lines;
    for (int r = row_; r < row; ++r) lines += kLineEnd;
    sink_.put(lines);
    row_ = row;
    column_ = 0;
  } else if (column < column_) {
    sink_.put("\r");  // overprint: the same line again from its start
    column_ = 0;
  }
  if (column > column_) sink_.put(std::string(static_cast<std::size_t>(column - column_), ' '));
  sink_.put(text);
  // Text longer than the line still moves the column by its full length.
  column_ = column + static_cast<int>(text.size());
}

void PrintChannel::eject() {
  sink_.put(kNewSheet);
  row_ = 0;
  column_ = 0;
}

}  // namespace vormel::print
