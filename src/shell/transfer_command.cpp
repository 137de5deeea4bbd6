// Command 22: declarations copied or moved whole from one work folder to another. The
// operator marks them in the origin's list with no lock held; each then goes whole (a
// move leaves the origin only once the destination holds it), and a declaration open at
// a terminal, in either folder, is refused with the reason. "Só Ir" carries the income tax
// alone, "Só AAR" the rural annex alone (only the declarations that have one are offered).
#include "core/cp850_literal.h"
#include "core/text.h"
#include "entry/sections_office.h"
#include "shell/application.h"
#include "shell/whole_operations.h"
#include "shell/work_folders.h"
#include "storage/damaged_rows.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }
constexpr int kOrigin = 29;  // the origin's list of declarations

// The area is closed first, so each call reopens it on the given folder. The file IMP0916 of that
// folder is opened with indexes on CPF, UPPER(NOMECONTR) and ESTATUS; a false return means the
// open failed.
bool open_origin(storage::Database& db, const std::string& folder) {
  db.close_area(kOrigin);
  const std::string file = folder + "IMP0916";
  return db.ABREARQ(std::to_string(kOrigin), false, file, "CPF", "UPPER(NOMECONTR)", file + "B", "ESTATUS",
                    file + "C");
}
}  // namespace

// The operator is warned first and then picks the two folders. Three choices follow: some or all
// declarations, copy or move, and which part to carry. A cancelled choice (button below 1) ends
// the command before anything is opened.
void Application::transfer_command() {
  screen::AVISOSN(ui_,
                  std::vector<std::string>{s("Para usar a transferência é preciso estar só. "_cp),
                                           s("Se equipamento está na rede fique só em um terminal"_cp),
                                           "saindo do programa nos demais."},
                  0);
  const auto folders = backup_folders(1);
  if (!folders) return;
  const auto [origin, destination] = *folders;
  const int how = screen::AVISOSN(ui_,
                                  std::vector<std::string>{"PARCIAL - Copia alguns selecionados ",
                                                           "TOTAL  - Copia todos da pasta      "},
                                  6, {"Parcial", "Total "})
                      .button;
  if (how < 1) return;
  const int kind = screen::AVISOSN(ui_,
                                   std::vector<std::string>{"COPIAR - Copia e mantem o original ",
                                                            "MOVER - Copia e APAGA o original  "},
                                   6, {"Copiar", "Mover"})
                       .button;
  if (kind < 1) return;
  const bool move = kind == 2;
  const int carried = screen::AVISOSN(ui_,
                                      std::vector<std::string>{"Tudo - Transfere IR e AAR ", "So IR - Transfere so o IR  ",
                                                               "So AAR Transfere so o AAR"},
                                      6, {"&Tudo", s("Só &Ir"_cp), s("Só &AAR"_cp)})
                          .button;
  if (carried < 1) return;
  // Button 1 (Tudo) carries the whole declaration, 2 the income tax alone, and 3 the rural annex
  // alone.
  const upkeep::TransferRange range = carried == 2   ? upkeep::TransferRange::IncomeTax
                                      : carried == 3 ? upkeep::TransferRange::RuralAnnex
                                                     : upkeep::TransferRange::Whole;
  const bool rural_only = range == upkeep::TransferRange::RuralAnnex;
  // Every row is offered unless only the rural annex is carried; then only rows with TEMRURAL "S"
  // are offered.
  auto offered = [&](storage::WorkArea& row) { return !rural_only || row.text("TEMRURAL") == "S"; };

  if (!open_origin(db_, origin)) return;  // the open said why
  storage::WorkArea& list = db_.area(kOrigin);
  list.set_order(1);
  std::vector<std::pair<std::string, std::string>> chosen;  // CPF, name
  if (how == 1) {
    list.go_top();
    // Marks left by another list would otherwise go unseen into the transfer.
    const int with_rural = list.eof() ? 0 : clear_marks(db_, kOrigin);
    if (list.eof() || (rural_only && with_rural == 0)) {
      db_.close_area(kOrigin);
      screen::AVISOSN(ui_, "Sem contribuintes para transferencia", 0);
      return;
    }
    entry::Section section = entry::client_selection_section(51, 1);
    section.dialog = s("Transfere Declaração"_cp);
    section.window = {2, 3, 23, 75};
    section.frame = 0;
    if (rural_only) section.filter = offered;
    entry::edit_client_selection(ui_, db_, section, kOrigin);
    list.set_order(1);
    // Each marked CPF is looked up exactly and filtered again by offered, so a marked row that
    // fails the filter is not taken.
    for (const auto& cpf : marked_clients(db_, kOrigin))
      if (list.seek(cpf, storage::Seek::Exact) && offered(list)) chosen.emplace_back(cpf, list.text("NOMECONTR"));
    if (chosen.empty()) {
      db_.close_area(kOrigin);
      screen::AVISOSN(ui_,
                      std::vector<std::string>{"Nenhum contribuinte foi marcado para a transferencia.",
                                               "Marque com S (sim) nos que deseja transferir.    "},
                      0);
      return;
    }
  } else {
    // The total choice takes every row that has a stored CPF and passes the filter, without asking
    // for marks.
    for (list.go_top(); !list.eof(); list.skip())
      if (storage::is_stored_cpf(list.text("CPF")) && offered(list))
        chosen.emplace_back(list.text("CPF"), list.text("NOMECONTR"));
  }
  // The list is closed before the transfer, which runs with the tables released.
  db_.close_area(kOrigin);
  if (chosen.empty()) {
    screen::AVISOSN(ui_, "Sem contribuintes para transferencia", 0);
    return;
  }
  const bool overwrite = screen::AVISOSN(ui_,
                                         std::vector<std::string>{"Encontrando CPF iguais ", s("Sim - Sobrepõe os dados"_cp),
                                                                  s("Não - Salta o CPF      "_cp)},
                                         1)
                             .yes;

  upkeep::WholeDeclarations ops(reporter_, operations_place(g_));
  std::vector<upkeep::DeclarationResult> results;
  std::string last;
  const std::string stage = move ? "Movendo os dados..." : "Copiando os dados...";
  with_tables_released(db_, [&] {
    for (const auto& [cpf, name] : chosen) {
      // A key is polled between declarations. Esc asks whether to abandon the rest, and the
      // declarations already done stay done. Any other key is pushed back so it is not lost.
      if (auto k = con_.inkey(0)) {
        if (*k == core::Key(core::Key::Esc)) {
          if (screen::AVISOSN(ui_, s("Abandona a transferência dos dados?"_cp), 1).yes) break;
        } else {
          con_.push_key(*k);
        }
      }
      show_client(ui_, cpf, name, stage);
      con_.status_text(s("ESC - Interrompe a transferência"_cp));
      // Each call carries one CPF, so progress and Esc are checked between declarations. last
      // keeps the latest CPF whose result is all_done.
      const upkeep::OperationResult r = ops.transfer(origin, destination, {cpf}, {move, overwrite, range});
      if (r.all_done()) last = cpf;
      results.insert(results.end(), r.declarations.begin(), r.declarations.end());
      done_with_client(ui_);
    }
    return 0;
  });
  tell_refused(ui_, results);
  // The switch to the destination is offered only when at least one declaration was fully done.
  // Its CPF then becomes ULT_CPF, and area 9, when open, is positioned on it.
  if (last.empty()) return;
  if (screen::AVISOSN(ui_, "Muda para a nova Pasta?", 1).yes) {
    FolderContext c{ui_, db_, g_};
    make_current(c, destination);
    g_.ULT_CPF = last;
    if (db_.area(9).used()) db_.area(9).seek(last, storage::Seek::Exact);
  }
}

}  // namespace vormel::shell
