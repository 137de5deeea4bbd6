/*
 * Runs the folder dialog of an import and keeps the folders chosen. PEGAOSDIR builds two text
 * fields, origin and work folder, and a third for the install folder when the source is the
 * previous edition. The operator moves through the fields, and going past the last one starts the
 * checks in order: origin, install folder, the origin's tables, then destination. A failed check
 * sends the cursor back to the field at fault. origin_setting maps the source and official mode to
 * the CONFIG field that gives the origin's default and stores the chosen origin. last_year_folder
 * serves F1 by browsing a folder list opened in work area 71.
 */
#include "interchange/import_folders.h"

#include <cstdlib>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "interchange/origin_folder.h"
#include "screen/browse_list.h"
#include "screen/colour.h"
#include "storage/paths.h"

namespace vormel::interchange {

using core::Key;
using namespace core::literals;

namespace {

// Only top, left and right are used as given; PEGAOSDIR recomputes the bottom from the number of
// fields.
constexpr screen::Rect kDialog{6, 2, 13, 77};  // 76 columns
// Fields hold up to 80 characters and are shown scrolled in 73 columns by the "@S73" picture.
constexpr int kFieldWidth = 80, kShown = 73;
constexpr int kLastYearFolders = 71;  // work area of last year's folder list

// Falls back to "/root" when HOME is unset or empty.
std::string home() {
  const char* h = std::getenv("HOME");
  return h && *h ? core::BAR_FORA(h) : std::string("/root");
}

// The imports of the official files whose folder is kept apart (DIRPROV).
bool provisional(ImportMode m) {
  // These four modes keep their origin in DIRPROV and, with nothing kept, default to a folder
  // under the home folder.
  return m == ImportMode::CapitalGains || m == ImportMode::RuralOnly || m == ImportMode::Draft ||
         m == ImportMode::IndividualsIncome;
}

std::string source_name(FolderSource source, ImportMode official) {
  switch (source) {
    case FolderSource::PreviousEdition: return "VORMEL15";
    case FolderSource::CashBook: return "QLX";
    case FolderSource::OfficialFiles: return official == ImportMode::CapitalGains ? " G.Capital " : " Receita   ";
  }
  return {};
}

// Only official files of a provisional mode get a default path when the kept setting is blank;
// other sources start with what was kept, possibly empty.
std::string default_origin(ImportContext& c, FolderSource source, ImportMode official) {
  std::string kept = core::trim(c.config.text(origin_setting(source, official)));
  if (kept.empty() && source == FolderSource::OfficialFiles && provisional(official))
    kept = home() + "/ProgramasRFB/IRPF2016/gravadas";
  return kept;
}

struct Field {
  std::string label;
  core::Value value;
};

// F1 on the origin: the folders last year's edition used, from its folder list in the
// folder where it is installed. Only read; gives the folder chosen.
std::optional<std::string> last_year_folder(ImportContext& c, const std::string& installed) {
  const std::string folder = core::BAR_DIR(installed);
  const std::string name = "DIRET" + c.terminal;
  // The list file is "DIRET" plus the terminal's name, in the install folder; a blank install
  // folder or a missing file is reported and gives nullopt.
  if (core::trim(installed).empty() || !storage::file_exists(folder, name + ".DBF")) {
    screen::AVISOSN(c.ui, std::string("Não encontrado o arquivo com as pastas do ano anterior"_cp), 0);
    return std::nullopt;
  }
  std::optional<std::string> chosen;
  {
    storage::CheckedLayouts any_layout(c.db, false);
    storage::WhileAlive<&storage::Database::read_only> only_read(c.db, true);
    storage::QuietOpens quiet(c.db);
    if (!c.db.ABREARQ(std::to_string(kLastYearFolders), false, folder + name)) return std::nullopt;
  }
  storage::WorkArea& list = c.db.area(kLastYearFolders);
  screen::Console& con = c.ui.con;
  con.show_dialog(screen::Rect{1, 4, 12, 70}, "Pastas usadas em no VORMEL15 ");
  screen::BrowseSpec spec;
  spec.rect = screen::Rect{1, 4, 12, 70};
  screen::BrowseColumn column;
  column.header = std::string("Drive e diretório"_cp);
  column.field = "DIRETOR";
  column.width = 65;
  spec.columns = {column};
  list.go_top();
  // HBROWSE gives the record picked or nothing; the dialog and the area are closed in both cases.
  if (auto recno = screen::HBROWSE(c.ui, list, spec)) {
    list.go_to(*recno);
    chosen = core::trim(list.text("DIRETOR"));
  }
  con.close_dialog();
  c.db.close_area(kLastYearFolders);
  return chosen;
}

}  // namespace

std::string origin_setting(FolderSource source, ImportMode official) {
  if (source == FolderSource::PreviousEdition) return "ROTAANTER";
  if (source == FolderSource::OfficialFiles && provisional(official)) return "DIRPROV";
  return "ROTAREANT";
}

bool has_cash_book_tables(const std::string& folder) { return OriginFolder::has_register(folder, "QLX", ""); }

std::optional<ImportFolders> PEGAOSDIR(ImportContext& c, FolderSource source, ImportMode official) {
  screen::Ui& ui = c.ui;
  screen::Console& con = ui.con;
  screen::Grid& grid = con.grid();
  const bool previous = source == FolderSource::PreviousEdition;
  std::vector<Field> fields = {
      {"Drive e a pasta   " + source_name(source, official), core::pad_right(default_origin(c, source, official), kFieldWidth)},
      {"Drive e a Pasta   VORMEL", core::pad_right(c.work_folder, kFieldWidth)}};
  if (previous)
    fields.push_back({"Local onde instalou o VORMEL15 ", core::pad_right(core::trim(c.config.text("DIRINST")), kFieldWidth)});

  screen::Rect rect = kDialog;
  // Two rows per field, label then input, plus the frame: two fields span rows 6 to 11, three span
  // 6 to 13.
  rect.bottom = rect.top + 2 * int(fields.size()) + 1;
  screen::Dialog& dialog = con.show_dialog(rect, "");
  dialog.colour = screen::ACHACOR(ui.colours.COR_TEL1);
  dialog.status.emplace();
  dialog.status->add("");
  con.draw_dialog(dialog);
  grid.box(rect, screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL2)));
  const screen::Attr label = screen::attr_of(screen::ACHACOR(ui.colours.COR_TEL1));
  auto spec_of = [&](size_t i) {
    // Field i's input sits one row under its label, at row top+2+2i.
    auto f = screen::FieldSpec::at(rect.top + 2 + 2 * int(i), rect.left + 1, &fields[i].value, "@S73", kFieldWidth);
    // Only the origin field of the previous edition leaves on F1, so the loop can offer last
    // year's folder list.
    if (previous && i == 0) f.also_leaves = [](Key k) { return k == Key(Key::F1); };
    return f;
  };
  for (size_t i = 0; i < fields.size(); ++i) {
    grid.write(rect.top + 1 + 2 * int(i), rect.left + 1, fields[i].label, label);
    screen::show_field(ui, spec_of(i));
  }
  auto typed = [&](size_t i) { return core::trim(std::get<std::string>(fields[i].value)); };
  // Uses the folder_of action when one is set, otherwise takes the text as it is; an empty
  // optional counts as no folder.
  auto folder_of = [&](const std::string& text) -> std::optional<std::string> {
    if (c.actions.folder_of) return c.actions.folder_of(text);
    return text;
  };
  auto ask_again = [&] { return screen::AVISOSN(ui, "Continua procurando?", 1).yes; };

  std::optional<ImportFolders> result;
  // i is the field being edited; reaching fields.size() means the operator went past the last
  // field and the folders are checked.
  size_t i = 0;
  for (;;) {
    if (i < fields.size()) {
      con.status_text(previous && i == 0 ? "Use a Tecla F1 para selecionar as pastas usadas em VORMEL15" : "");
      const Key k = screen::edit_field(ui, spec_of(i));
      // Esc on any field leaves the dialog with no result.
      if (k == Key(Key::Esc)) break;
      if (k == Key(Key::F1)) {
        // The install folder field, index 2, exists only for the previous edition; other sources
        // pass an empty text, which last_year_folder reports as not found.
        if (auto chosen = last_year_folder(c, previous ? typed(2) : std::string())) {
          fields[0].value = core::pad_right(*chosen, kFieldWidth);
          screen::show_field(ui, spec_of(0));
        }
        continue;
      }
      // Up or Shift+Tab goes back one field, staying on the first; any other leaving key advances,
      // and advancing past the last field confirms.
      if (k == Key(Key::Up) || k == Key(Key::Tab | Key::Shift)) i = i ? i - 1 : 0;
      else ++i;
      continue;
    }
    // Confirmed: the folders are checked.
    auto origin = typed(0).empty() ? std::nullopt : folder_of(typed(0));
    // A blank or unresolved origin sends the cursor back to it without a message.
    if (!origin) {
      i = 0;
      continue;
    }
    if (!core::VERDIR(*origin)) {
      screen::AVISOSN(ui, "Drive e/ou Pasta de Origem inexistente !!", 0);
      if (!ask_again()) break;
      i = 0;
      continue;
    }
    // For the previous edition the install folder must resolve to an existing folder; otherwise
    // the cursor goes to that field.
    if (previous && (typed(2).empty() || !core::VERDIR(folder_of(typed(2)).value_or("")))) {
      screen::AVISOSN(ui, std::string("Atencão! Pasta não existente."_cp), 0);
      i = 2;
      continue;
    }
    // Missing origin tables let the operator keep looking or give up, and giving up leaves with no
    // result.
    if ((previous && !OriginFolder::has_register(*origin)) ||
        (source == FolderSource::CashBook && !has_cash_book_tables(*origin))) {
      if (!ask_again()) break;
      i = 0;
      continue;
    }
    auto destination = typed(1).empty() ? std::nullopt : folder_of(typed(1));
    if (!destination) {
      i = 1;
      continue;
    }
    // A missing destination longer than two characters may be created through create_folder; texts
    // of two characters or fewer are only checked.
    if (destination->size() > 2 && !core::VERDIR(*destination) &&
        !(c.actions.create_folder && c.actions.create_folder(*destination))) {
      i = 1;
      continue;
    }
    // Catches short texts that skipped creation and any creation after which the folder still does
    // not exist.
    if (!core::VERDIR(*destination)) {
      i = 1;
      continue;
    }
    // Both are passed through BAR_DIR, matching the trailing "/" that ImportFolders documents.
    result = ImportFolders{core::BAR_DIR(*origin), core::BAR_DIR(*destination)};
    break;
  }
  con.status_text("");
  con.close_dialog();
  if (!result) return std::nullopt;
  // The folders are kept for the next time.
  const std::string kept = origin_setting(source, official);
  c.config.set_text(kept, core::BAR_FORA(result->origin));
  // The destination is not kept as the work folder here: it becomes the terminal's
  // folder only when clients were brought into it (AJUST_DIR).
  std::vector<std::string> stored = {kept};
  if (previous) {
    // The install folder is stored resolved when folder_of resolves it, otherwise as typed.
    c.config.set_text("DIRINST", core::BAR_FORA(folder_of(typed(2)).value_or(typed(2))));
    stored.push_back("DIRINST");
  }
  // Only the fields set here are passed on to be stored.
  if (c.actions.store_settings) c.actions.store_settings(stored);
  return result;
}

}  // namespace vormel::interchange
