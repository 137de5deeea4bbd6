/*
 * The batch commands backup and restaura, each printing one result line per folder. backup settles
 * its folder list (those given, those of the terminal's list, or the default work folder), checks
 * the destination once and each folder as it comes, finishes any restore cut short there and then
 * makes the program's archive; once any archive was made, ULTBACK is stored. restaura checks its
 * origin and target and restores the program's archive into the target. Exit status is 2 for bad
 * arguments, 1 when a folder was not done, and 0 otherwise.
 */
#include "shell/backup_command.h"

#include <filesystem>
#include <ostream>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "shell/backup_archive.h"
#include "shell/backup_restore.h"
#include "shell/calcula_command.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "storage/database.h"
#include "storage/dbf_table.h"
#include "storage/error.h"
#include "storage/paths.h"

namespace vormel::shell {

namespace {

using namespace core::literals;

std::string s(std::string_view v) { return std::string(v); }

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  // Each line is trimmed and the lines are joined by single spaces, so {" a ", "b "} gives "a b".
  for (const auto& l : lines) out += (out.empty() ? "" : " ") + core::trim(l);
  return out;
}

// Failed, and any other outcome, is printed as ERRO.
const char* outcome_word(backup::Outcome o) {
  switch (o) {
    case backup::Outcome::Done: return "OK";
    case backup::Outcome::NoData: return "SEM_DADOS";
    case backup::Outcome::Refused: return "RECUSADO";
    default: return "ERRO";
  }
}

// Only Done prints the count and the archive's bytes; every other outcome prints the joined
// message as MOTIVO. A Result that was given only a message keeps its default Failed and prints
// ERRO.
void result_line(std::ostream& out, const std::string& folder, const backup::Result& r, const char* count_name) {
  out << "PASTA=" << quoted_text(folder) << " ARQUIVO=" << quoted_text(r.archive) << " RESULTADO=" << outcome_word(r.outcome);
  if (r.outcome == backup::Outcome::Done) out << " " << count_name << "=" << r.files << " BYTES=" << r.archive_size;
  else out << " MOTIVO=" << quoted_text(joined(r.message));
  out << "\n";
}

// ULTBACK of the terminal's settings, when the program folder has them: the start-up's
// reminder counts from the last archive made.
void store_last_backup(storage::Database& db, const std::string& terminal, core::Date today) {
  // Without CONFIG.DBF, or when CONFIGURA fails, no setting is written and nothing is thrown.
  if (!storage::file_exists(db.folders.ARQDEF, "CONFIG.DBF")) return;
  Globals g;
  g.NUSU = terminal;
  if (!CONFIGURA(db, g, today)) return;
  g.ULTBACK = today;
  // Only the ULTBACK field is written back, so the terminal's other settings stay as they are on
  // disk.
  write_config(db, g, {"ULTBACK"});
  db.close_all();
}

}  // namespace

std::vector<std::string> listed_folders(storage::Database& db, const std::string& terminal) {
  std::vector<std::string> folders;
  const auto path = storage::find_file(db.folders.ARQDEF, "DIRET" + terminal + ".DBF");
  if (!path) return folders;
  // Read without the list's open lock, as the default folder is: nothing is changed.
  const auto list = storage::Table::open(*path, true);
  const storage::Field* folder = list->field("DIRETOR");
  if (!folder) return folders;
  std::string record;
  // Reading stops at the first record number that read() cannot give.
  for (uint32_t n = 1; list->read(n, record); ++n) {
    if (storage::Table::is_deleted(record)) continue;
    const std::string f = core::trim(std::get<std::string>(list->get(*folder, record)));
    // Deleted rows, blank names and folders that no longer exist are left out.
    if (!f.empty() && storage::folder_exists(f)) folders.push_back(with_slash(f));
  }
  return folders;
}

std::string mirrored_folder(const std::string& destination, const std::string& folder) {
  std::string rest = folder;
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  return with_slash(destination) + rest;
}

const CommandSpec kBackupLine{
    .name = "backup",
    .options = {{.name = "--pasta", .takes = Takes::Several, .value_name = "PASTA", .repeatable = true},
                {.name = "--todas"},
                {.name = "--destino", .takes = Takes::One, .value_name = "PASTA", .required = true},
                {.name = "--hoje", .takes = Takes::One, .value_name = "dd/mm/aaaa"}},
    .uses_terminal = true,
};

int backup_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  // The two options cannot be used together; this is a usage error with exit 2, and nothing is
  // archived.
  if (line.has("--pasta") && line.has("--todas")) {
    err << "vormel backup: use --pasta ou --todas, não os dois\n" << usage_line(kBackupLine) << "\n";
    return 2;
  }
  BatchReporter reporter(err, "backup");
  storage::Database db(reporter, {with_slash(run.program_folder), "", run.terminal});
  // The destination is checked before any folder, so a bad one stops the whole command with exit
  // 2.
  const auto destination = backup::checked_folder(line.value("--destino"));
  if (!destination) {
    err << "vormel backup: pasta de destino inválida: " << line.value("--destino") << "\n";
    return 2;
  }
  // One folder goes into the destination itself; a list of them each into its own path
  // there, as the compression of all folders onto another drive does.
  std::vector<std::string> folders = line.values("--pasta");
  if (line.has("--todas")) folders = listed_folders(db, run.terminal);
  else if (folders.empty()) folders = {default_work_folder(db)};
  // --todas mirrors even when its list holds a single folder; a lone --pasta or the default folder
  // is archived straight into the destination.
  const bool mirrored = folders.size() > 1 || line.has("--todas");
  // Only --todas can leave the list empty here, since both other branches give at least one
  // folder.
  if (folders.empty()) {
    err << "vormel backup: a lista de pastas do terminal " << run.terminal << " está vazia\n";
    return 1;
  }

  int status = 0;
  bool any_made = false;
  for (const std::string& given : folders) {
    const auto origin = backup::checked_folder(given);
    backup::Result r;
    // r keeps its default Failed outcome, so the line reads ERRO and the command will end with
    // status 1.
    if (!origin || !storage::folder_exists(*origin)) {
      r.message = {"a pasta " + given + s(" não existe"_cp)};
      result_line(out, given, r, "TABELAS");
      status = 1;
      continue;
    }
    const std::string target = mirrored ? mirrored_folder(*destination, *origin) : *destination;
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (ec) {
      r.message = {s("Problemas na criação da pasta "_cp) + target};
      r.archive = target + backup::archive_name(backup::Contents::Program);
    } else if (*origin == target) {
      r.message = {s("ATENÇÃO! As pastas origem e destino não podem ser iguais"_cp)};
      r.archive = target + backup::archive_name(backup::Contents::Program);
    } else {
      // A restore cut short in the folder is finished first: its archive is of whole tables.
      db.folders.LOCARQ = *origin;
      std::string why;
      const auto interrupted = backup::finish_interrupted_restore(*origin, &why);
      // Only Busy and Failed stop this folder; any other result of the finished restore lets the
      // archive be made.
      if (interrupted == backup::Interrupted::Busy || interrupted == backup::Interrupted::Failed) {
        r.outcome = backup::Outcome::Refused;
        r.message = {why.empty() ? s("uma restauração interrompida não pôde ser terminada"_cp) : why};
        r.archive = target + backup::archive_name(backup::Contents::Program);
      } else {
        r = backup::make_archive(*origin, target, backup::Contents::Program, backup::Archiver{});
      }
    }
    result_line(out, *origin, r, "TABELAS");
    // NoData neither counts as an archive made nor changes the exit status.
    if (r.outcome == backup::Outcome::Done) any_made = true;
    else if (r.outcome != backup::Outcome::NoData) status = 1;
  }
  // A storage error while storing ULTBACK is reported but leaves the exit status as the archives
  // set it.
  if (any_made) {
    try {
      store_last_backup(db, run.terminal, run.clock.today());
    } catch (const storage::StorageError& e) {
      err << "vormel backup: " << e.what() << "\n";
    }
  }
  return status;
}

const CommandSpec kRestauraLine{
    .name = "restaura",
    .options = {{.name = "--origem", .takes = Takes::One, .value_name = "PASTA", .required = true},
                {.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"}},
};

int restaura_command(const ParsedLine& line, BatchContext& run) {
  std::ostream& out = run.out;
  std::ostream& err = run.err;
  BatchReporter reporter(err, "restaura");
  storage::Database db(reporter, {with_slash(run.program_folder), "", "00"});
  const auto origin = backup::checked_folder(line.value("--origem"));
  if (!origin) {
    err << "vormel restaura: pasta de origem inválida: " << line.value("--origem") << "\n";
    return 2;
  }
  // With no --pasta, the default work folder is the target.
  const auto target = backup::checked_folder(line.has("--pasta") ? line.value("--pasta") : default_work_folder(db));
  backup::Result r;
  if (!target || !storage::folder_exists(*target)) {
    r.message = {"a pasta " + line.value("--pasta") + s(" não existe"_cp)};
    result_line(out, line.value("--pasta"), r, "ARQUIVOS");
    return 1;
  }
  // Restoring a folder from its own archive is refused with exit 1 before the archiver is ever
  // run.
  if (*target == *origin) {
    r.message = {s("ATENÇÃO! As pastas origem e destino não podem ser iguais"_cp)};
    result_line(out, *target, r, "ARQUIVOS");
    return 1;
  }
  // The restored tables' index files are gone; the first open of each builds them.
  r = backup::restore_archive(*origin, *target, backup::Contents::Program, backup::Archiver{});
  result_line(out, *target, r, "ARQUIVOS");
  // Any outcome but Done exits 1, NoData included, unlike backup.
  return r.outcome == backup::Outcome::Done ? 0 : 1;
}

}  // namespace vormel::shell
