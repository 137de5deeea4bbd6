/*
 * Helpers the whole-declaration operations share: the place they run in, the CPFs marked in a
 * client list and the clearing of those marks, the box naming the client being worked on, and one
 * box that lists the refused declarations.
 */
#include "shell/whole_operations.h"

#include <algorithm>

#include "core/picture.h"
#include "core/text.h"
#include "storage/damaged_rows.h"

namespace vormel::shell {

upkeep::Place operations_place(const Globals& g) { return {core::BAR_DIR(g.ARQDEF), g.NUSU}; }

std::vector<std::string> marked_clients(storage::Database& db, int area) {
  std::vector<std::string> cpfs;
  storage::WorkArea& list = db.area(area);
  // An area that is not open gives an empty list; it is not opened here.
  if (!list.used()) return cpfs;
  for (list.go_top(); !list.eof(); list.skip())
    if (list.text("IMPRE") == "S" && storage::is_stored_cpf(list.text("CPF"))) cpfs.push_back(list.text("CPF"));
  list.go_top();
  // Sorting and then dropping neighbours that are equal removes a CPF marked on more than one row.
  // For example, rows "B", "A", "B" give "A", "B".
  std::sort(cpfs.begin(), cpfs.end());
  cpfs.erase(std::unique(cpfs.begin(), cpfs.end()), cpfs.end());
  return cpfs;
}

int clear_marks(storage::Database& db, int area) {
  int rural = 0;
  storage::WorkArea& list = db.area(area);
  db.select(area);
  for (list.go_top(); !list.eof(); list.skip()) {
    // The rural count is taken before the mark test, so every row counts, including rows already
    // blank and rows whose lock fails.
    if (list.text("TEMRURAL") == "S") ++rural;
    // A row whose lock is not had within 5 seconds keeps its mark, and the loop goes on to the
    // next row.
    if (core::trim(list.text("IMPRE")).empty() || !db.REC_LOCK(5)) continue;
    list.set("IMPRE", core::Value(std::string(" ")));
    list.unlock();
  }
  list.go_top();
  return rural;
}

void show_client(screen::Ui& ui, const std::string& cpf, const std::string& name, const std::string& stage) {
  ui.con.status_text(stage);
  screen::MensArgs box;
  box.window = 10;
  screen::MENS(ui, 3, punctuated(cpf) + " " + core::trim(name.substr(0, 30)), box);
}

void done_with_client(screen::Ui& ui) {
  screen::FECHAJAN(ui, 10);
  ui.con.status_text("");
}

void tell_refused(screen::Ui& ui, const std::vector<upkeep::DeclarationResult>& results) {
  // A box fits some fifteen lines; the rest are counted.
  constexpr size_t kShown = 15;
  std::vector<std::string> lines;
  size_t refused = 0;
  for (const auto& r : results) {
    if (r.outcome == upkeep::Outcome::Done) continue;
    if (++refused <= kShown) lines.push_back(punctuated(r.cpf) + " " + r.reason);
  }
  // With 18 refusals, the first 15 are listed and then "... e mais 3".
  if (refused > kShown) lines.push_back("... e mais " + std::to_string(refused - kShown));
  if (!lines.empty()) screen::AVISOSN(ui, lines, 0);
}

std::string punctuated(const std::string& cpf) {
  // The CPF is trimmed and padded to 11 characters before the mask, so a short one gets spaces in
  // its last places.
  return core::TRANSFORM(core::Value(core::pad_right(core::trim(cpf), 11)), "@R 999.999.999-99");
}

}  // namespace vormel::shell
