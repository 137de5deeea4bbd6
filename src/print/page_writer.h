// The page writer every printout uses: it keeps the line counter of the page (`QLIN`), places
// the pieces of a line by column, fills page templates with a client's values, and starts
// sheets. What the bytes are is the channel's business; what a page holds is the printout's.
//
// A page template is the page as it prints: its fixed lines written out, and beside them a
// small table of the slots where values go (line of the template, column, field, picture).
// A changed printout is then a changed line or a changed row of that table.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed.h"
#include "core/value.h"
#include "print/control_strings.h"
#include "print/print_channel.h"

namespace vormel::core {
class Record;
}

namespace vormel::print {

// The amount picture of the printouts: dot for thousands, comma for decimals, blank at zero.
inline constexpr std::string_view kAmount = "@Ez 999,999,999.99";

// A value's place on a template line.
struct Slot {
  int line = 0;             // line of the template, from 0
  int column = 0;
  std::string_view field;   // the value's name
  std::string_view picture; // as the screens use them; "" writes the text as it stands
};

struct PageTemplate {
  std::vector<std::string_view> lines;  // CP850, as printed ("" for a blank line)
  std::vector<Slot> slots;
};

// Text placed at a column of the line being written.
struct Piece {
  int column = 0;
  std::string text;  // CP850
};

class PageWriter {
 public:
  static constexpr int kLinesPerPage = 60;  // NROLINHAS

  PageWriter(PrintChannel& channel, ProfileStrings strings, bool laser_pages = false);

  // Lines used on the current page; the next line prints on this row.
  int QLIN() const { return qlin_; }
  // True when `lines` more lines do not fit on the page (more than 60 in all).
  bool lacks_room(int lines) const { return qlin_ + lines > kLinesPerPage; }

  // One line: the pieces laid over blanks by column (a later piece over an earlier one),
  // written without its trailing blanks; the counter advances.
  void line(std::initializer_list<Piece> pieces);
  void line(const std::vector<Piece>& pieces);
  void line(std::string_view text) { line({Piece{0, std::string(text)}}); }
  void blank(int lines = 1) {
    if (qlin_ == 0 && lines > 0) ++sheets_;
    qlin_ += lines;
  }

  // A template's lines with the slots filled from `values` (a missing name prints blank).
  void block(const PageTemplate& page, const core::Record& values);

  // Print modes: the profile's control strings where the head stands.
  void normal() { channel_.write_here(strings_.normal); }       // STRING0
  void compressed() { channel_.write_here(strings_.compressed); }  // STRING1

  // Ends the page: when it has lines the sheet is ejected (FF CR); the counter back to 0.
  void end_page();
  // Sets the counter without writing (a routine that positions on a new sheet itself).
  void set_line(int n) { qlin_ = n; }
  // The laser set-up at the top of a page (margin, page length), when the profile has it.
  void page_setup();

  // Sheets begun so far (a line or a blank line written at the top of a page).
  int sheets() const { return sheets_; }
  const ProfileStrings& strings() const { return strings_; }
  PrintChannel& channel() { return channel_; }

 private:
  PrintChannel& channel_;
  ProfileStrings strings_;
  bool laser_pages_;
  int qlin_ = 0;
  int sheets_ = 0;
};

// A value through a picture, as printed (CP850).
std::string shown(const core::Value& value, std::string_view picture);
// An amount in the printouts' picture ("" when zero).
std::string amount(core::Money m, std::string_view picture = kAmount);

}  // namespace vormel::print
