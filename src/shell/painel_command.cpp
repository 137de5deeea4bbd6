/*
 * Backs the "painel" batch command. The folders come from --pasta, from --todas (the terminal 00
 * list) or from the default work folder, and a short-lived Database is used only to pick them.
 * dashboard::gather_season then reads those folders through the work_folder_ready callback into
 * one SeasonFigures. The figures are optionally dumped as NAME=value lines, rendered to HTML and
 * written atomically through write_page_whole. Finally a summary line is printed, and the exit
 * status reflects any folder problem or unread declaration.
 */
#include "shell/painel_command.h"

#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "dashboard/season_gather.h"
#include "dashboard/season_page.h"
#include "shell/backup_command.h"
#include "shell/calcula_command.h"
#include "storage/database.h"
#include "storage/error.h"
#include "storage/file.h"

namespace vormel::shell {

// --pasta may be repeated and takes several values per use. --saida is the only required option.
// --todas and --dados are plain flags.
const CommandSpec kPainelLine{
    .name = "painel",
    .options = {{.name = "--pasta", .takes = Takes::Several, .value_name = "PASTA", .repeatable = true},
                {.name = "--todas"},
                {.name = "--saida", .takes = Takes::One, .value_name = "ARQUIVO.html", .required = true},
                {.name = "--hoje", .takes = Takes::One, .value_name = "dd/mm/aaaa"},
                {.name = "--dados"}},
};

namespace {

// Money is always printed with two decimal places, e.g. 1234.5 becomes "1234.50".
std::string amount(const core::Money& m) { return m.to_decimal().to_string(2); }

const char* kind_name(dashboard::ChangeKind kind) {
  switch (kind) {
    case dashboard::ChangeKind::AssetOpeningDiffers: return "BEM";
    case dashboard::ChangeKind::SourceVanished: return "FONTE";
    case dashboard::ChangeKind::DependantChanged: return "DEPENDENTE";
  }
  // Reached only by a value outside the three listed kinds, which prints an empty TIPO.
  return "";
}

// A UTF-8 text between double quotes as a result line carries it.
std::string quoted_utf8(const std::string& utf8) { return quoted_text(core::cp850::from_utf8(utf8)); }

}  // namespace

// The page written whole or not at all: beside its target, flushed, renamed over it.
bool write_page_whole(const std::string& path, const std::string& html, std::ostream& err) {
  try {
    // The temporary file is named from the target path. renamed() below is reached only after
    // replace_file has succeeded, so a failure before that point never marks the temporary as
    // renamed.
    storage::TemporaryName temporary(storage::temporary_name(path));
    // A false return is reported here. A StorageError thrown by any of these steps is reported by
    // the catch below, and both paths return false.
    if (!storage::write_whole_file(temporary.path(), html, true)) {
      err << "vormel painel: não foi possível gravar " << path << "\n";
      return false;
    }
    storage::replace_file(temporary.path(), path);
    temporary.renamed();
    storage::sync_folder_of(path);
    return true;
  } catch (const storage::StorageError& e) {
    err << "vormel painel: " << e.what() << "\n";
    return false;
  }
}

void print_season_figures(std::ostream& out, const dashboard::SeasonFigures& figures) {
  for (const dashboard::ClientFigures& c : figures.clients) {
    out << "DECLARACAO PASTA=" << quoted_utf8(c.folder) << " CPF=" << c.cpf << " NOMECONTR=" << quoted_text(c.name)
        << " ESTATUS=" << c.status << " STATUS=" << quoted_text(c.status_name);
    // A computed client shows its model, balance and finding count; one that could not be computed
    // shows only its problem text.
    if (c.computed)
      out << " USAPADRAO=" << c.model << " IMPPGRE=" << amount(c.balance) << " PENDENCIAS=" << c.findings.size();
    else
      out << " PROBLEMA=" << quoted_utf8(c.problem);
    out << " TEM_USO=" << c.seconds_used << " VALOREC=" << amount(c.fee) << "\n";
    for (const dashboard::Finding& f : c.findings)
      out << "PENDENCIA CPF=" << c.cpf << " CODERR=" << f.code << " GRAVIDADE=" << f.severity
          << " TEXTO=" << quoted_text(f.text) << "\n";
  }
  for (const dashboard::UsageEntry& u : figures.usage)
    out << "USO CPF=" << u.cpf << " NOMEAG=" << quoted_text(u.operator_name) << " DATAUSO=" << core::DTOC(u.day)
        << " SEGUNDOS=" << u.seconds << "\n";
  for (const dashboard::ChangeToLook& m : figures.changes)
    out << "MUDANCA PASTA=" << quoted_utf8(m.folder) << " CPF=" << m.cpf << " TIPO=" << kind_name(m.kind)
        << " ANTERIOR=" << amount(m.last_year) << " ATUAL=" << amount(m.this_year) << " DETALHE=" << quoted_text(m.detail)
        << "\n";
  for (const dashboard::FolderProblem& p : figures.problems)
    out << "PROBLEMA PASTA=" << quoted_utf8(p.folder) << " TEXTO=" << quoted_utf8(p.text) << "\n";
}

int painel_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  // Both selection modes at once is a usage error: exit status 2, with the usage line.
  if (line.has("--pasta") && line.has("--todas")) {
    err << "vormel painel: use --pasta ou --todas, não os dois\n" << usage_line(kPainelLine) << "\n";
    return 2;
  }
  const std::string page = line.value("--saida");
  std::vector<std::string> folders = line.values("--pasta");
  {
    BatchReporter reporter(err, "painel");
    storage::Database db(reporter, {with_slash(run.program_folder), "", "00"});
    if (line.has("--todas")) {
      folders = listed_folders(db, "00");
      if (folders.empty()) {
        err << "vormel painel: a lista de pastas do terminal 00 está vazia\n";
        return 1;
      }
    } else if (folders.empty()) {
      // Without --pasta or --todas, the single default work folder is used.
      folders = {default_work_folder(db)};
    }
  }

  dashboard::GatherSettings settings;
  settings.program_folder = with_slash(run.program_folder);
  settings.today = run.clock.today();
  settings.err = &err;
  // Each folder is opened through work_folder_ready under the "painel" name, with the reason for
  // any refusal written to `why`.
  settings.open_folder = [](storage::Database& db, const std::string& folder, std::ostream& why) {
    return work_folder_ready(db, folder, "painel", why);
  };
  const dashboard::SeasonFigures figures = dashboard::gather_season(folders, settings);
  if (line.has("--dados")) print_season_figures(out, figures);

  // Folder problems make the status 1, and so does any client not computed. For example, with 3
  // clients, 1 of them not computed and no problems, the status is 1 and DECLARACOES=2.
  int status = figures.problems.empty() ? 0 : 1;
  size_t declarations = 0;
  for (const dashboard::ClientFigures& c : figures.clients) {
    if (c.computed) ++declarations;
    else status = 1;
  }
  // The page is written even when the status is already 1. A failed write returns 1 before the
  // summary line is printed.
  if (!write_page_whole(page, dashboard::season_page_html(figures), err)) return 1;
  out << "PAINEL=" << page << " DECLARACOES=" << declarations << " PASTAS=" << figures.folders.size() << "\n";
  return status;
}

}  // namespace vormel::shell
