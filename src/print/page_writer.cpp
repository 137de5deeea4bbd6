/*
 * Lays each printed line out over blanks by column and hands it to the channel at the row held in
 * the line counter, so the channel only ever moves down a page until the page ends. Templates go
 * through the same path: each template line becomes one line of pieces, with the slot values laid
 * over it. Ending a page ejects the sheet and puts the counter back to 0. A sheet is counted when
 * a line or blank is written while the counter is 0.
 */
#include "print/page_writer.h"

#include <algorithm>

#include "core/picture.h"
#include "core/record.h"
#include "core/text.h"

namespace vormel::print {

PageWriter::PageWriter(PrintChannel& channel, ProfileStrings strings, bool laser_pages)
    : channel_(channel), strings_(std::move(strings)), laser_pages_(laser_pages) {}

void PageWriter::line(std::initializer_list<Piece> pieces) { line(std::vector<Piece>(pieces)); }

void PageWriter::line(const std::vector<Piece>& pieces) {
  std::string text;
  for (const Piece& p : pieces) {
    // A negative column is taken as 0.
    const auto column = static_cast<std::size_t>(std::max(p.column, 0));
    // Grows the line with blanks so the piece fits; for example "AB" with "XY" at column 5 becomes
    // "AB   XY".
    if (text.size() < column + p.text.size()) text.resize(column + p.text.size(), ' ');
    text.replace(column, p.text.size(), p.text);
  }
  text = core::rtrim(text);
  // The counter at 0 means this is the first line of the page, so a new sheet begins.
  if (qlin_ == 0) ++sheets_;
  // A line with nothing on it is only a row the next line passes over.
  if (!text.empty()) {
    // Only the text from its first non-blank goes out; the channel writes the blanks up to that
    // column itself.
    const auto first = static_cast<int>(text.find_first_not_of(' '));
    channel_.write_at(qlin_, first, std::string_view(text).substr(static_cast<std::size_t>(first)));
  }
  ++qlin_;
}

void PageWriter::block(const PageTemplate& page, const core::Record& values) {
  for (std::size_t n = 0; n < page.lines.size(); ++n) {
    // The fixed template text is the first piece, so each slot value is laid over it at its
    // column.
    std::vector<Piece> pieces{{0, std::string(page.lines[n])}};
    for (const Slot& slot : page.slots) {
      if (slot.line != static_cast<int>(n)) continue;
      const core::Value* value = values.find(slot.field);
      if (!value) continue;
      // A text value with no picture prints as it stands; anything else goes through the picture.
      pieces.push_back({slot.column, slot.picture.empty() && core::is_text(*value) ? std::get<std::string>(*value)
                                                                                   : shown(*value, slot.picture)});
    }
    line(pieces);
  }
}

void PageWriter::end_page() {
  // An untouched page is not ejected, so two calls in a row give only one form feed.
  if (qlin_ > 0 || channel_.row() > 0 || channel_.column() > 0) channel_.eject();
  qlin_ = 0;
}

void PageWriter::page_setup() {
  if (!laser_pages_) return;
  channel_.write_here(kMARGEM);
  channel_.write_here(kLIN72);
}

std::string shown(const core::Value& value, std::string_view picture) { return core::TRANSFORM(value, picture); }

std::string amount(core::Money m, std::string_view picture) { return shown(m.to_decimal(), picture); }

}  // namespace vormel::print
