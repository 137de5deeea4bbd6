// Command 54: the season's dashboard of every folder of the terminal's list, written as one
// page in the program folder and handed to the office's browser; on a terminal without
// one the user is told where the page is.
#include <sstream>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "dashboard/season_gather.h"
#include "dashboard/season_page.h"
#include "shell/application.h"
#include "shell/calcula_command.h"
#include "shell/desktop_open.h"
#include "shell/painel_command.h"
#include "shell/whole_operations.h"
#include "shell/work_folders.h"
#include "storage/paths.h"

namespace vormel::shell {

using namespace core::literals;

namespace {
std::string s(std::string_view v) { return std::string(v); }
// Area of the terminal's folder list.
constexpr int kFolderList = 50;
}  // namespace

// The current folder comes first. Then each listed folder that is not blank, holds IMP0916.DBF and
// is not already taken by same_folder is added. The list is opened when closed and its record put
// back afterwards.
std::vector<std::string> Application::listed_work_folders() {
  std::vector<std::string> folders{core::BAR_DIR(db_.folders.LOCARQ)};
  if (db_.area(kFolderList).used() || db_.ABERTURA(kFolderList)) {
    storage::WorkArea& list = db_.area(kFolderList);
    const uint32_t at = list.recno();
    for (list.go_top(); !list.eof(); list.skip()) {
      const std::string folder = core::BAR_DIR(core::trim(list.text("DIRETOR")));
      if (core::trim(list.text("DIRETOR")).empty() || !storage::file_exists(folder, "IMP0916.DBF")) continue;
      bool known = false;
      // same_folder is used instead of plain string equality, so the work folder is not added
      // twice.
      for (const auto& f : folders) known = known || same_folder(f, folder);
      if (!known) folders.push_back(folder);
    }
    if (at != 0) list.go_to(at);
  }
  return folders;
}

void Application::season_dashboard() {
  const std::vector<std::string> folders = listed_work_folders();
  // For example, ARQDEF "/v/" and NUSU "03" give "/v/PAINEL03.HTML".
  const std::string page = g_.ARQDEF + "PAINEL" + g_.NUSU + ".HTML";
  std::ostringstream problems;
  dashboard::SeasonFigures figures;
  bool written = false;
  std::string failure;
  // Gathering and writing run while the tables are released; the write's reason is converted to
  // CP850 so the box can show it.
  with_tables_released(db_, [&] {
    con_.status_text(s("Montando o painel da temporada..."_cp));
    dashboard::GatherSettings settings;
    settings.program_folder = g_.ARQDEF;
    settings.today = con_.clock().today();
    settings.err = &problems;
    settings.open_folder = [](storage::Database& db, const std::string& folder, std::ostream& why) {
      return work_folder_ready(db, folder, "painel", why);
    };
    figures = dashboard::gather_season(folders, settings);
    std::ostringstream why;
    written = write_page_whole(page, dashboard::season_page_html(figures), why);
    failure = core::cp850::from_utf8(why.str());
    con_.status_text("");
    return 0;
  });
  if (!written) {
    screen::AVISOSN(ui_, std::vector<std::string>{s("Não foi possível gravar o painel da temporada:"_cp),
                                                  core::trim(failure)},
                    0);
    return;
  }
  std::vector<std::string> told;
  // Either the gathered figures or text sent to the problems stream triggers the warning.
  if (!figures.problems.empty() || !problems.str().empty())
    told.push_back(s("Há pastas ou declarações que não puderam ser lidas: o painel as mostra."_cp));
  const auto browser = configured_browser();
  // When the browser opens the page, only the warning is shown, if there is one; otherwise the
  // page's path is put in front of it.
  if (browser && open_with(*browser, page)) {
    if (!told.empty()) screen::AVISOSN(ui_, told, 0);
    return;
  }
  told.insert(told.begin(), {s("Painel da temporada gravado em"_cp), page});
  screen::AVISOSN(ui_, told, 0);
}

}  // namespace vormel::shell
