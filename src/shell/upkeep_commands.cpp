/*
 * Batch commands that act on whole declarations: delete, recover, copy or move between folders,
 * change a CPF, and rebuild the tables. Each one builds a Database whose reporter writes to err,
 * prepares the work folder through folder_of, runs the matching WholeDeclarations operation and
 * prints one KEY=VALUE line per declaration or table on out. The status is 0 when everything was
 * done, 1 when something was refused or the folder could not be used, and 2 for the conflicting
 * options of transfere.
 */
#include "shell/upkeep_commands.h"

#include <ostream>

#include "core/cp850.h"
#include "core/text.h"
#include "shell/calcula_command.h"
#include "storage/database.h"
#include "storage/paths.h"
#include "upkeep/whole_declarations.h"

namespace vormel::shell {

namespace {

const OptionSpec kPasta{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"};
const OptionSpec kCpfs{.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true,
                       .kind = ValueKind::Cpf};

// The lines of an operation's declarations; status 1 when one was refused.
int print_results(std::ostream& out, const upkeep::OperationResult& r, const std::string& done_word) {
  for (const auto& d : r.declarations)
    out << "CPF=" << d.cpf << " SITUACAO=" << (d.outcome == upkeep::Outcome::Done ? done_word : "recusado")
        << " MOTIVO=" << quoted_text(d.reason) << "\n";
  return r.all_done() ? 0 : 1;
}

upkeep::Place place_of(const BatchContext& run) { return {with_slash(run.program_folder), run.terminal}; }

// The work folder of the command (--pasta or the default one), its pending operations
// completed on the way; "" when it cannot be used (said on err).
std::string folder_of(const ParsedLine& line, BatchContext& run, storage::Database& db, const std::string& name) {
  // The name only labels the messages; the folder used is the database's LOCARQ after
  // work_folder_ready has prepared it.
  if (!work_folder_ready(db, line.value("--pasta"), name, run.err)) return "";
  return db.folders.LOCARQ;
}

}  // namespace

// Every command names its note after the terminal (TERMINAL, 00 to 99): uses_terminal
// checks it is one.
const CommandSpec kExcluiLine{
    .name = "exclui",
    .options = {kPasta, {.name = "--so-rural"}, {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF",
                                                  .repeatable = true, .required = true, .kind = ValueKind::Cpf}},
    .uses_terminal = true,
};
// Here --cpf is optional, unlike exclui and transfere, where it is required.
const CommandSpec kRecuperaLine{.name = "recupera", .options = {kPasta, kCpfs}, .uses_terminal = true};
const CommandSpec kTransfereLine{
    .name = "transfere",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA", .required = true},
                {.name = "--para", .takes = Takes::One, .value_name = "PASTA", .required = true},
                {.name = "--move"},
                {.name = "--sobrepoe"},
                {.name = "--so-ir"},
                {.name = "--so-aar"},
                {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true, .required = true,
                 .kind = ValueKind::Cpf}},
    .uses_terminal = true,
};
const CommandSpec kMudaCpfLine{
    .name = "muda-cpf",
    .options = {kPasta, {.name = "--de", .takes = Takes::One, .value_name = "CPF", .required = true, .kind = ValueKind::Cpf},
                {.name = "--para", .takes = Takes::One, .value_name = "CPF", .required = true, .kind = ValueKind::Cpf}},
    .uses_terminal = true,
};
const CommandSpec kReindexaLine{.name = "reindexa", .options = {kPasta, {.name = "--compacta"}}, .uses_terminal = true};

int exclui_command(const ParsedLine& line, BatchContext& run) {
  BatchReporter reporter(run.err, "exclui");
  storage::Database db(reporter, {with_slash(run.program_folder), "", run.terminal});
  const std::string folder = folder_of(line, run, db, "exclui");
  if (folder.empty()) return 1;
  upkeep::WholeDeclarations ops(reporter, place_of(run));
  return print_results(run.out, ops.delete_declarations(folder, line.values("--cpf"), line.has("--so-rural")),
                       "excluido");
}

int recupera_command(const ParsedLine& line, BatchContext& run) {
  BatchReporter reporter(run.err, "recupera");
  storage::Database db(reporter, {with_slash(run.program_folder), "", run.terminal});
  const std::string folder = folder_of(line, run, db, "recupera");
  if (folder.empty()) return 1;
  upkeep::WholeDeclarations ops(reporter, place_of(run));
  std::vector<std::string> cpfs = line.values("--cpf");
  // Without --cpf, every deleted declaration of the folder is recovered; finding none is told on
  // err and still ends with status 0.
  if (cpfs.empty())
    for (const auto& d : ops.deleted_declarations(folder)) cpfs.push_back(d.cpf);
  if (cpfs.empty()) {
    run.err << "vormel recupera: Não há contribuinte para ser recuperado.\n";
    return 0;
  }
  return print_results(run.out, ops.recover(folder, cpfs), "recuperado");
}

int transfere_command(const ParsedLine& line, BatchContext& run) {
  if (line.has("--so-ir") && line.has("--so-aar")) {
    run.err << "vormel transfere: use --so-ir ou --so-aar, não os dois\n" << usage_line(kTransfereLine) << "\n";
    // Status 2 sets this usage error apart from refused operations, which give 1.
    return 2;
  }
  BatchReporter reporter(run.err, "transfere");
  storage::Database db(reporter, {with_slash(run.program_folder), "", run.terminal});
  const std::string from = folder_of(line, run, db, "transfere");
  if (from.empty()) return 1;
  // The destination is only checked to exist; it is not prepared as a work folder the way --pasta
  // is.
  const std::string to = with_slash(line.value("--para"));
  if (!storage::folder_exists(to)) {
    run.err << "vormel transfere: a pasta " << to << " não existe\n";
    return 1;
  }
  upkeep::WholeDeclarations ops(reporter, place_of(run));
  // Neither --so-ir nor --so-aar means the whole declaration goes.
  const upkeep::TransferOptions options{line.has("--move"), line.has("--sobrepoe"),
                                        line.has("--so-ir")    ? upkeep::TransferRange::IncomeTax
                                        : line.has("--so-aar") ? upkeep::TransferRange::RuralAnnex
                                                               : upkeep::TransferRange::Whole};
  return print_results(run.out, ops.transfer(from, to, line.values("--cpf"), options),
                       options.move ? "movido" : "copiado");
}

int muda_cpf_command(const ParsedLine& line, BatchContext& run) {
  BatchReporter reporter(run.err, "muda-cpf");
  storage::Database db(reporter, {with_slash(run.program_folder), "", run.terminal});
  const std::string folder = folder_of(line, run, db, "muda-cpf");
  if (folder.empty()) return 1;
  upkeep::WholeDeclarations ops(reporter, place_of(run));
  const upkeep::OperationResult r = ops.change_cpf(folder, line.value("--de"), line.value("--para"));
  // Each line names the target CPF from --para beside the old one.
  for (const auto& d : r.declarations)
    run.out << "CPF=" << d.cpf << " PARA=" << line.value("--para")
            << " SITUACAO=" << (d.outcome == upkeep::Outcome::Done ? "trocado" : "recusado")
            << " MOTIVO=" << quoted_text(d.reason) << "\n";
  return r.all_done() ? 0 : 1;
}

int reindexa_command(const ParsedLine& line, BatchContext& run) {
  BatchReporter reporter(run.err, "reindexa");
  storage::Database db(reporter, {with_slash(run.program_folder), "", run.terminal});
  const std::string folder = folder_of(line, run, db, "reindexa");
  if (folder.empty()) return 1;
  upkeep::WholeDeclarations ops(reporter, place_of(run));
  int status = 0;
  // The reindex results carry the table's name in their cpf field, which is printed as TABELA.
  for (const auto& t : ops.reindex(folder, line.has("--compacta"))) {
    const bool done = t.outcome == upkeep::Outcome::Done;
    run.out << "TABELA=" << t.cpf << " SITUACAO=" << (done ? "refeita" : "recusada") << " MOTIVO=" << quoted_text(t.reason)
            << "\n";
    if (!done) status = 1;
  }
  return status;
}

}  // namespace vormel::shell
