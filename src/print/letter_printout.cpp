#include "print/letter_printout.h"

#include "declaration/saved_declaration.h"
#include "print/letter_merge.h"
#include "storage/database.h"

namespace vormel::print {

namespace {

constexpr int kTabSize = 4;

std::string expanded_tabs(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\t')
      out.append(static_cast<std::size_t>(kTabSize - static_cast<int>(out.size()) % kTabSize), ' ');
    else
      out.push_back(c);
  }
  return out;
}

void cut(std::string line, std::size_t width, std::vector<std::string>& lines) {
  while (line.size() > width) {
    // The last blank within the width ends this line and is dropped; a word longer than the
    // width is cut at it.
    const std::size_t blank = line.rfind(' ', width);
    if (blank != std::string::npos && blank > 0) {
      lines.push_back(line.substr(0, blank));
      line.erase(0, blank + 1);
    } else {
      lines.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> wrapped_lines(std::string_view text, int width) {
  std::vector<std::string> lines;
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    cut(expanded_tabs(text.substr(at, end - at)), w, lines);
    if (end == text.size()) break;
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (at == text.size()) break;  // the line end of the last line starts no other
  }
  return lines;
}

void IMPR_EDT(PageWriter& out, const LetterDocument& letter) {
  if (letter.text.empty()) return;
  const LetterLayout& l = letter.layout;
  const int bottom_row = l.page - l.bottom;  // the first row past the text's room
  out.blank(l.top);
  for (const std::string& line : wrapped_lines(letter.text, l.width)) {
    if (out.QLIN() >= bottom_row) {
      out.end_page();
      out.blank(l.top);
    }
    out.line({Piece{l.left, line}});
  }
}

void IMPR_EDT(PageWriter& out, std::string_view file_bytes) { IMPR_EDT(out, MEMORDOC(file_bytes)); }

void IMPR_MAIL(PageWriter& out, std::string_view file_bytes, const core::Record& client,
               const declaration::FeeRates& rates) {
  LetterDocument letter = MEMORDOC(file_bytes);
  letter.text = merged_text(letter.text, client, rates);
  IMPR_EDT(out, letter);
}

bool print_client_letter(storage::Database& db, PageWriter& out, std::string_view letter_bytes,
                         const std::string& cpf, const declaration::FeeRates& rates) {
  constexpr int kClients = 9;
  storage::WorkArea& clients = db.area(kClients);
  if (!clients.used()) return false;
  // The batch walks the list in an order of its own: the client is sought on the CPF order,
  // and the list is left in its order on the row it was on.
  const std::size_t order = clients.active_order();
  const uint32_t row = clients.recno();
  const bool eof = clients.eof();
  clients.set_order(1);
  const bool found = clients.seek(cpf, storage::Seek::Exact);
  const core::Record client = found ? declaration::record_of(clients) : core::Record();
  clients.set_order(order);
  if (eof) clients.go_bottom(), clients.skip();
  else clients.go_to(row);
  if (!found) return false;
  IMPR_MAIL(out, letter_bytes, client, rates);
  return true;
}

}  // namespace vormel::print
