// The print channel: every printout writes text at (row, column) positions and the channel
// turns the moves into the bytes a line printer understands. The bytes are a contract shared
// by every printout, the text files the office keeps and the PDF laid out from them:
//   - a later row: one CR LF per row advanced, column back to 0;
//   - an earlier row: FF CR (a new sheet), row 0, then CR LF down to the row;
//   - the same row, a column left of the current one: a lone CR (the line is printed over);
//   - then blanks up to the column, then the text, which moves the column by its length.
// Control strings (compressed, expanded, line advance) are written where the head stands and
// move nothing.
#pragma once
#include <string>
#include <string_view>

namespace vormel::print {

// Where the channel's bytes go: a file, a string in memory, a queue's spool file.
class PrintSink {
 public:
  virtual ~PrintSink() = default;
  virtual void put(std::string_view bytes) = 0;
};

class StringSink final : public PrintSink {
 public:
  void put(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class PrintChannel {
 public:
  explicit PrintChannel(PrintSink& sink) : sink_(sink) {}

  // Text (CP850 bytes) at a row and column of the page.
  void write_at(int row, int column, std::string_view text);
  // Control strings: written where the head stands, nothing moves.
  void write_here(std::string_view bytes) { sink_.put(bytes); }
  // A new sheet: FF CR, back to row 0, column 0.
  void eject();
  // Row and column back to 0 without writing anything (a new batch on a fresh channel).
  void reset() { row_ = column_ = 0; }

  int row() const { return row_; }
  int column() const { return column_; }

 private:
  PrintSink& sink_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace vormel::print
